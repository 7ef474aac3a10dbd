// The note editor, its capture and its printable pages, driven as the scene's buttons drive them.

#include "export/notes/note_ui.h"
#include "engine/io/device.h"
#include "engine/io/picture_codecs.h"
#include "engine/platform/window.h"
#include "engine/render/components/render_system.h"
#include "export/notes/note_controller.h"
#include "export/notes/note_export.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Note;
using namespace Morvane::Note::UI;

// Encodes a plain one-colour picture as real JPEG data. The size matters to callers: the export
// tests tell screenshots apart by the width of the decoded texture.
std::vector<std::uint8_t> Jpeg(int width = 8, int height = 6) {
    const std::string bytes = EncodeJpeg(Picture(width, height, Channels::Rgb, {90, 120, 200, 255}), 80);
    return {bytes.begin(), bytes.end()};
}

// Builds a small editor scene out of templates written to the content folder. The templates and
// variables are written before LoadScene because the scene refers to them by path. The tests then
// call the components directly and look at three things that must agree: the note's page list, the
// view's index and thumbnails, and the page view's rows and pins.
class NoteEditor : public EngineTest {
protected:
    NoteEditor() {
        // With this variable true, a delete request takes effect at once. The view, the rows and
        // the popup name the same asset, so changing its value switches them together.
        WriteContent("data/Now.json", R"({"type": "BooleanVariable", "defaultValue": true})");
        WriteContent("data/Capturing.json", R"({"type": "BooleanVariable"})");
        WriteContent("templates/row.json", R"({"name": "Row", "rect": {"size": [200, 40]}, "components": [
            {"type": "MorvaneNotePageItemUI", "indexText": "./Number:RichLabel", "inputText": "./Field:InputField",
             "destroyNow": "data/Now"}],
          "children": [{"name": "Number", "rect": {"size": [20, 20]}, "components": [{"type": "RichLabel"}]},
                       {"name": "Field", "rect": {"size": [100, 20]}, "components": [{"type": "InputField", "textComponent": "./Text:Label"}],
                        "children": [{"name": "Text", "rect": {"size": [100, 20]}, "components": [{"type": "Label"}]}]}]})");
        WriteContent("templates/pin.json", R"({"name": "Pin", "rect": {"size": [20, 20]}, "components": [
            {"type": "Circle"}, {"type": "MorvaneNotePageItemPinUI", "indexText": "./Number:RichLabel"}],
          "children": [{"name": "Number", "rect": {"size": [20, 20]}, "components": [{"type": "RichLabel"}]}]})");
        WriteContent("templates/thumb.json", R"({"name": "Thumb", "rect": {"size": [40, 30]}, "components": [
            {"type": "Image"}, {"type": "Toggle"},
            {"type": "MorvaneNotePreviewPageItemUI", "togglePreview": ".:Toggle", "previewImage": "./Picture:RawImage"}],
          "children": [{"name": "Picture", "rect": {"size": [40, 30]}, "components": [{"type": "RawImage"}]}]})");
        // The picture "Shot" is 400 x 300 units and is also the parent of the pins, so a pin's
        // stored fraction can be checked against the picture's own corners. The popup starts
        // inactive, which lets a test read its active state as "a question is open".
        LoadScene(R"([{"name": "Ui", "components": [{"type": "Canvas"}], "children": [
          {"name": "View", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
           "components": [{"type": "MorvaneNoteUI", "pageUi": "./Page:MorvaneNotePageUI", "destroyNow": "data/Now",
             "noteDestroyPopup": "../Popup:NoteDestroyPopup", "pageCountText": "./Count:RichLabel",
             "btnPrevious": "./Previous:Button", "btnNext": "./Next:Button", "modelPreviewUi": "templates/thumb",
             "previewParent": "./Strip"}],
           "children": [
             {"name": "Page", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [800, 600]},
              "components": [{"type": "MorvaneNotePageUI", "rawImage": "./Shot:RawImage", "extraImageParent": "./Extras",
                "itemsParent": "./Rows", "pinsParent": "./Shot", "modelItem": "templates/row", "modelPin": "templates/pin"}],
              "children": [
                {"name": "Shot", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [100, 50], "size": [400, 300]},
                 "components": [{"type": "RawImage"}]},
                {"name": "Extras", "rect": {"size": [100, 100]}}, {"name": "Rows", "rect": {"size": [200, 300]}}]},
             {"name": "Count", "rect": {"size": [100, 20]}, "components": [{"type": "RichLabel"}]},
             {"name": "Previous", "rect": {"size": [20, 20]}, "components": [{"type": "Image"}, {"type": "Button"}]},
             {"name": "Next", "rect": {"size": [20, 20]}, "components": [{"type": "Image"}, {"type": "Button"}]},
             {"name": "Strip", "rect": {"size": [400, 40]}}]},
          {"name": "Popup", "active": false, "components": [{"type": "NoteDestroyPopup", "destroyNow": "data/Now"}]}]}])");
        // Both pointers are borrowed from the loaded scene and can be taken only once LoadScene
        // has built these objects.
        view = &At<MorvaneNoteUI>("/Ui/View");
        pageView = &At<MorvaneNotePageUI>("/Ui/View/Page");
    }

    // Makes pages with a screenshot and a one-based description but without items. A count of 0
    // gives an empty note, not a null one.
    std::shared_ptr<Note> NoteOf(int pages) {
        auto note = std::make_shared<Note>();
        for (int i = 0; i < pages; ++i) {
            auto page = std::make_shared<Page>();
            page->jpgImage = Jpeg();
            page->description = "page " + std::to_string(i + 1);
            note->pages.push_back(page);
        }
        return note;
    }

    // The text contains rich-text markup around the page number, which is why callers search for a
    // fragment that includes the closing tags.
    std::string Header() { return At<Morvane::Note::UI::MorvaneNoteUI>("/Ui/View").pageCountText->Text(); }
    // Makes deletions go through the popup. This relies on LoadAsset handing out the same variable
    // that the scene's components hold; a separate copy would leave them deleting at once.
    void AskFirst() { LoadAsset<Morvane::DataType::BooleanVariable>("data/Now")->SetValue(false); }

    MorvaneNoteUI* view = nullptr;
    MorvaneNotePageUI* pageView = nullptr;
};

TEST_F(NoteEditor, DeletingPagesKeepsThePageShownOrMovesToItsNeighbour) {
    auto note = NoteOf(4);
    view->SetCurrentNote(note);
    view->SetCurrentPage(3);
    // Holding the page itself, not its index, lets the test tell "same page at a new index" from
    // "same index, other page".
    const auto shown = note->pages[3];
    // Page 1 lies before the page shown, so the index has to drop from 3 to 2 for the same page to
    // stay in view. Leaving it at 3 would point past the three pages that remain.
    view->DeletePage(1);
    EXPECT_EQ(view->CurrentPage(), 2);
    EXPECT_EQ(pageView->CurrentPage(), shown);
    // The header counts from one: index 2 of 3 pages reads "Page 3" and "/3". As this is the last
    // page, Next is disabled while Previous stays usable.
    EXPECT_THAT(Header(), testing::HasSubstr(">Page 3</font></size>/3"));
    EXPECT_FALSE(At<Button>("/Ui/View/Next").IsInteractable());
    EXPECT_TRUE(At<Button>("/Ui/View/Previous").IsInteractable());
    EXPECT_EQ(view->Previews().size(), 3u);

    view->SetCurrentPage(0);
    // Index 0 has no page before it, so the index stays and the following page slides into its
    // place.
    view->DeleteCurrentPage();  // the first page: the new first page is shown
    EXPECT_EQ(view->CurrentPage(), 0);
    EXPECT_EQ(pageView->CurrentPage(), note->pages[0]);

    view->DeletePage(7);
    view->DeletePage(-1);
    EXPECT_EQ(view->PageCount(), 2) << "indexes outside the pages are ignored";

    // Two pages are left here, and after the second call there are none. The index then becomes
    // -1, which the one-based header turns into "Page 0" of 0.
    view->DeletePage(0);
    view->DeletePage(0);
    EXPECT_EQ(view->CurrentPage(), -1);
    EXPECT_EQ(pageView->CurrentPage(), nullptr);
    EXPECT_THAT(Header(), testing::HasSubstr(">Page 0</font></size>/0"));
    view->DeleteCurrentPage();  // -1 on an empty note
    EXPECT_EQ(view->PageCount(), 0);
}

TEST_F(NoteEditor, AConfirmationAnsweredAfterThePagesChangedDeletesNothingOutside) {
    AskFirst();
    view->SetCurrentNote(NoteOf(3));
    // With confirmation on, DeletePage opens the popup and returns with the note unchanged. The
    // removal happens inside Confirm, and Cancel drops the request.
    view->DeletePage(2);
    EXPECT_TRUE(ObjectAt("/Ui/Popup").IsActive());
    EXPECT_EQ(view->PageCount(), 3) << "not before the answer";
    At<NoteDestroyPopup>("/Ui/Popup").Cancel();
    EXPECT_EQ(view->PageCount(), 3);
    EXPECT_FALSE(ObjectAt("/Ui/Popup").IsActive());

    view->DeletePage(2);
    // Changes the list behind the view's back. The pending request is for index 2, but two pages
    // remain, so Confirm has to compare the index with the present count instead of trusting the
    // one checked when the question was asked.
    view->CurrentNote()->pages.pop_back();  // the page went meanwhile
    At<NoteDestroyPopup>("/Ui/Popup").Confirm();
    EXPECT_EQ(view->PageCount(), 2);

    // Index 1 is valid again, which shows that the refused confirmation did not block later ones.
    view->DeletePage(1);
    At<NoteDestroyPopup>("/Ui/Popup").Confirm();
    EXPECT_EQ(view->PageCount(), 1);
}

TEST_F(NoteEditor, ANewNoteBringsItsOwnThumbnailsWhoseButtonsDeleteItsOwnPages) {
    view->SetCurrentNote(NoteOf(3));
    auto other = NoteOf(2);
    view->SetCurrentNote(other);
    // Two thumbnails, not five: those of the first note have to go before those of the new note
    // are made.
    ASSERT_EQ(view->Previews().size(), 2u);
    EXPECT_EQ(pageView->CurrentPage(), other->pages[0]);
    const auto second = other->pages[1];
    // A thumbnail deletes by its own position in the current note. Had one from the earlier note
    // stayed at the front, this call would not reach the new note's first page.
    view->Previews()[0]->DeletePage();
    EXPECT_EQ(other->pages.size(), 1u);
    EXPECT_EQ(other->pages[0], second);

    // A null note is accepted and clears the editor, thumbnails and page view included.
    view->SetCurrentNote(nullptr);
    EXPECT_TRUE(view->Previews().empty());
    EXPECT_EQ(pageView->CurrentPage(), nullptr);
}

TEST_F(NoteEditor, PinsAreNumberedInOrderAndStayOnThePicture) {
    auto note = NoteOf(1);
    view->SetCurrentNote(note);
    for (int i = 0; i < 3; ++i) pageView->AddNewItem();
    ASSERT_EQ(pageView->Pins().size(), 3u);
    // Removing the middle one of three moves the third to index 1, so its pin and its row must
    // both be relabelled from "3" to "2". Index 5 is outside the list and changes nothing.
    pageView->DeleteItem(1);
    pageView->DeleteItem(5);
    ASSERT_EQ(pageView->Pins().size(), 2u);
    EXPECT_EQ(pageView->Pins()[1]->indexText->Text(), "2");
    EXPECT_EQ(pageView->Rows()[1]->indexText->Text(), "2");

    // Drops inside the picture, and beyond two of its edges, as fractions of its 400 x 300 units.
    MorvaneNotePageItemPinUI& pin = *pageView->Pins()[0];
    // Corners 0 and 2 are opposite ones, so their difference is the picture's size in world units.
    // The check for 400 confirms that the canvas does not scale the picture, on which the expected
    // distances below rest.
    const auto corners = At<UiRect>("/Ui/View/Page/Shot").WorldCorners();
    const Vec2 origin(corners[0]);
    const Vec2 size = Vec2(corners[2]) - origin;
    ASSERT_NEAR(size.x, 400, 0.01);
    // Each axis is limited to 0..1 on its own: (-0.2, 1.3) is stored as (0, 1), and (2, -0.1) as
    // (1, 0). A drop inside the picture is stored unchanged.
    const struct {
        Vec2 at, stored;
    } drops[] = {{{0.25f, 0.75f}, {0.25f, 0.75f}}, {{-0.2f, 1.3f}, {0, 1}}, {{2, -0.1f}, {1, 0}}};
    for (const auto& drop : drops) {
        PointerEventData data;
        // For the first drop this is origin + (100, 225), since 400 * 0.25 = 100 and 300 * 0.75 =
        // 225.
        data.position = origin + size * drop.at;
        // No begin or move event comes first, so the position of the drop has to be enough to
        // settle the coordinates.
        pin.OnEndDrag(data);
        EXPECT_NEAR(note->pages[0]->items[0]->coordX, drop.stored.x, 1e-5);
        EXPECT_NEAR(note->pages[0]->items[0]->coordY, drop.stored.y, 1e-5);
        // The pin must also move to the limited place. After the drop at (2, -0.1) it stands at
        // origin + (400, 0), on the picture's edge, and not where the pointer was released.
        const Vec2 placed(pin.Owner().Position());
        EXPECT_NEAR(placed.x, origin.x + size.x * drop.stored.x, 0.01);
        EXPECT_NEAR(placed.y, origin.y + size.y * drop.stored.y, 0.01);
    }
}

TEST_F(NoteEditor, TheCaptureFlagFallsHoweverTheCaptureEnds) {
    Service<Device>().SetBatchMode(true);
    auto& controller = Make(R"({"name": "Notes", "components": [{"type": "MorvaneNoteController",
        "noteUI": "/Ui/View:MorvaneNoteUI", "captureBooleanBinding": "data/Capturing", "pageNode": "/Ui/View",
        "autoAddItemToNewPage": true}]})")
                           .Require<MorvaneNoteController>();
    auto capturing = LoadAsset<Morvane::DataType::BooleanVariable>("data/Capturing");
    // The flag rises within the call, before a frame has run, so whatever is bound to it can react
    // ahead of the capture itself.
    controller.TakeScreenShot();
    EXPECT_TRUE(capturing->Value());
    // Deactivating the controller ends the capture before it completes. The flag has to be lowered
    // on this path too, or it would stay true with no capture left to reset it.
    controller.Owner().SetActive(false);
    EXPECT_FALSE(capturing->Value()) << "cut short";

    // The controller must be active again before the second capture, which runs over several
    // frames and is left to end by itself.
    controller.Owner().SetActive(true);
    controller.TakeScreenShot();
    ASSERT_TRUE(RunUntil([&] { return !controller.IsCapturing(); }));
    EXPECT_FALSE(capturing->Value());
    // The scene has no camera, so the capture ends without a picture. No half-made page may be
    // added, yet the flag still falls.
    EXPECT_EQ(view->PageCount(), 0) << "no camera, no page";
}

TEST_F(NoteEditor, ACaptureWithoutADisplayTakesTheTaggedCameraAndTheExtraPictures) {
    // Static, so that the window outlives this test: the render system is started on it and must
    // not be left with a destroyed window.
    static std::unique_ptr<Window> window = OpenWindow({.title = "tests", .size = {64, 36}, .headless = true});
    RenderSystem::Start(*window);
    Service<Device>().SetBatchMode(true);
    Make(
        R"({"name": "Stream", "tag": "StreamCamera", "components": [{"type": "Camera", "depth": -5, "clear": "SolidColor"}]})");
    Make(R"({"name": "Top", "components": [{"type": "Camera", "depth": 3}]})");
    // This camera is disabled, so it takes no part in normal drawing; the extra component renders
    // it for the capture at its own size of 32 x 16.
    Make(R"({"name": "Map", "components": [{"type": "Camera", "enabled": false}, {"type": "MorvaneNoteCameraMapExtra",
        "targetCamera": ".:Camera", "width": 32, "height": 16}]})");
    auto& controller = Make(R"({"name": "Notes", "components": [{"type": "MorvaneNoteController",
        "noteUI": "/Ui/View:MorvaneNoteUI", "captureBooleanBinding": "data/Capturing", "pageNode": "/Ui/View",
        "autoAddItemToNewPage": true}]})")
                           .Require<MorvaneNoteController>();
    controller.TakeScreenShot();
    ASSERT_TRUE(RunUntil([&] { return !controller.IsCapturing(); }));
    ASSERT_EQ(view->PageCount(), 1);
    const Page& page = *view->CurrentNote()->pages[0];
    ASSERT_EQ(page.extraJpgImage.size(), 1u);
    // Decoding the stored bytes proves that they are a complete picture, and the width of 32 ties
    // it to the map component, not to the 64-wide window.
    const DecodedPicture extra =
        DecodePicture({reinterpret_cast<const char*>(page.extraJpgImage[0].data()), page.extraJpgImage[0].size()});
    EXPECT_EQ(extra.picture.Width(), 32);
    // autoAddItemToNewPage gives the new page one item, which keeps the default coordinate of 0.5.
    ASSERT_EQ(page.items.size(), 1u) << "a pin at the middle";
    EXPECT_FLOAT_EQ(page.items[0]->coordX, 0.5f);
    EXPECT_TRUE(ObjectAt("/Ui/View").IsActive()) << "the note view opens on the new page";
}

// Builds a print canvas whose sizes make the page breaks predictable, and an exporter that lays
// the current note out on it over several frames. Tests set a note, call Export and run frames
// until IsExporting turns false before they read the page views. The converter's targets and the
// active state of "Job" stand for what leaves the exporter.
class NoteExport : public EngineTest {
protected:
    NoteExport() {
        // The preferred height of 70 decides how many rows fit on a page, so the expected row
        // numbers change with it.
        WriteContent("templates/row.json", R"({"name": "Row", "rect": {"size": [200, 70]}, "components": [
            {"type": "LayoutElement", "preferredHeight": 70},
            {"type": "MorvaneNoteExportItemUI", "itemNumberLabel": "./Number:RichLabel", "itemLabel": "./Text:RichLabel"}],
          "children": [{"name": "Number", "rect": {"size": [20, 20]}, "components": [{"type": "RichLabel"}]},
                       {"name": "Text", "rect": {"size": [150, 20]}, "components": [{"type": "RichLabel"}]}]})");
        WriteContent("templates/pin.json", R"({"name": "Pin", "rect": {"size": [10, 10]},
          "children": [{"name": "Number", "components": [{"type": "RichLabel"}]}]})");
        // Page views start at alpha 0 and the exporter raises the one being shown. The row list
        // hangs from the top of a page 600 units high and grows with its rows, which is what the
        // page break is measured on.
        WriteContent("templates/page.json", R"({"name": "PageView", "rect": {"pivot": [0, 0], "size": [400, 600]},
          "components": [{"type": "CanvasGroup", "alpha": 0},
            {"type": "MorvaneNoteExportPageUI", "itemParent": "./Rows", "itemTemplate": "templates/row",
             "rawImage": "./Shot:RawImage", "noNoteParent": "./None", "itemPinTemplate": "templates/pin"}],
          "children": [{"name": "Shot", "rect": {"size": [160, 90]}, "components": [{"type": "RawImage"}]},
            {"name": "None", "rect": {"size": [10, 10]}},
            {"name": "Rows", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [200, 0]},
             "components": [{"type": "VerticalLayout", "childForceExpandHeight": false},
                            {"type": "SizeFitter", "verticalFit": "PreferredSize"}]}]})");
        // "Job" starts inactive because the exporter starts a share by activating it.
        LoadScene(R"([{"name": "Ui", "components": [{"type": "Canvas"}], "children": [
            {"name": "View", "components": [{"type": "MorvaneNoteUI"}]},
            {"name": "Print", "children": [{"name": "Pages", "rect": {"size": [400, 600]}},
              {"name": "Count", "components": [{"type": "RichLabel"}]},
              {"name": "Plus", "rect": {"size": [10, 10]}, "components": [{"type": "Image"}, {"type": "Button"}]},
              {"name": "Minus", "rect": {"size": [10, 10]}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
            {"name": "Empty", "active": false}]},
          {"name": "Converter", "components": [{"type": "EngineUiPdfConverter"}]},
          {"name": "Job", "active": false},
          {"name": "Notes", "components": [
            {"type": "MorvaneNoteController", "noteUI": "/Ui/View:MorvaneNoteUI", "captureBooleanBinding": {"type": "BooleanVariable"}},
            {"type": "MorvaneNoteExport", "pdfNoteExportCanvasGo": "/Ui/Print", "pageParent": "/Ui/Print/Pages",
             "pageTemplate": "templates/page", "engineUiPdfConverter": "/Converter:EngineUiPdfConverter", "pdfScriptGo": "/Job",
             "emptyNoteGo": "/Ui/Empty", "pageCountLabel": "/Ui/Print/Count:RichLabel",
             "pagePlusBtn": "/Ui/Print/Plus:Button", "pageMinusBtn": "/Ui/Print/Minus:Button"}]}])");
        exporter = &At<MorvaneNoteExport>("/Notes");
    }

    /// A note of one page with that many pins.
    void Note(int pins) {
        auto page = std::make_shared<Page>();
        page->jpgImage = Jpeg(16, 9);
        for (int i = 0; i < pins; ++i) {
            auto item = std::make_shared<PageItem>();
            // The third item has no text, which the printed row has to replace with a placeholder.
            item->description = i == 2 ? "" : "Remarque " + std::to_string(i + 1);
            page->items.push_back(item);
        }
        // Inside this fixture the plain name Note means the method, so the type needs its full
        // path.
        auto note = std::make_shared<Morvane::Note::Note>();
        note->pages.push_back(page);
        At<MorvaneNoteUI>("/Ui/View").SetCurrentNote(note);
    }

    // Returns the labels in printed order. The page index is not checked, so callers first assert
    // how many page views exist.
    std::vector<std::string> Numbers(int page) {
        std::vector<std::string> numbers;
        for (const auto& row : exporter->Pages()[page]->Items()) numbers.push_back(row.item->itemNumberLabel->Text());
        return numbers;
    }

    MorvaneNoteExport* exporter = nullptr;
};

TEST_F(NoteExport, RowsThatDoNotFitGoOnAContinuationPageWithTheSameScreenshot) {
    Note(12);
    // The scene leaves this canvas active; the exporter hides it until there is something to show.
    EXPECT_FALSE(ObjectAt("/Ui/Print").IsActive());
    exporter->Export();
    ASSERT_TRUE(RunUntil([&] { return !exporter->IsExporting(); }));
    ASSERT_EQ(exporter->Pages().size(), 2u);
    // Eight rows take 8 * 70 = 560 of the 600 units; a ninth would need 630, so it opens a second
    // page view.
    EXPECT_EQ(Numbers(0), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // The numbers run on from the first page view, so they still match the pins on the repeated
    // screenshot.
    EXPECT_EQ(Numbers(1), (std::vector<std::string>{"9", "10", "11", "12"}));
    EXPECT_EQ(exporter->Pages()[0]->Items()[2].item->itemLabel->Text(), "Vide");
    EXPECT_EQ(exporter->Pages()[1]->rawImage->texture->Width(), 16);
    // The converter receives one target for each page view, so a single note page yields two here.
    EXPECT_EQ(At<Morvane::Pdf::EngineUiPdfConverter>("/Converter").targets.size(), 2u);
    EXPECT_EQ(exporter->Index(), 0);
    EXPECT_FALSE(At<Button>("/Ui/Print/Minus").IsInteractable());
    EXPECT_TRUE(At<Button>("/Ui/Print/Plus").IsInteractable());
    exporter->SetIndex(5);
    EXPECT_EQ(exporter->Index(), 0) << "outside the page views";
    // Moves from index 0 to 1. The label counts from one, and the views are switched by alpha
    // alone, so the hidden one stays in place for the converter.
    exporter->OnButtonPlus();
    EXPECT_EQ(At<RichLabel>("/Ui/Print/Count").Text(), "Page 2/2");
    EXPECT_FLOAT_EQ(exporter->Pages()[0]->Owner().Require<CanvasGroup>().Alpha(), 0);
    EXPECT_FLOAT_EQ(exporter->Pages()[1]->Owner().Require<CanvasGroup>().Alpha(), 1);
}

TEST_F(NoteExport, ASecondExportStartsFromNothing) {
    Note(3);
    exporter->Export();
    // Two frames let the first export get under way, so that the second has unfinished work to
    // clear.
    RunFrames(2);
    exporter->Export();  // while the first still runs
    ASSERT_TRUE(RunUntil([&] { return !exporter->IsExporting(); }));
    ASSERT_EQ(exporter->Pages().size(), 1u);
    // Counting the children as well as Pages() shows that the abandoned view has left the scene
    // too; the single target shows the same for the converter.
    EXPECT_EQ(ObjectAt("/Ui/Print/Pages").ChildCount(), 1);
    EXPECT_EQ(At<Morvane::Pdf::EngineUiPdfConverter>("/Converter").targets.size(), 1u);
    EXPECT_EQ(Numbers(0).size(), 3u);

    // A note without pages is settled inside Export, with no frames to wait for: the earlier views
    // go, the "empty" object is shown and the index becomes -1.
    At<MorvaneNoteUI>("/Ui/View").SetCurrentNote(std::make_shared<Morvane::Note::Note>());
    exporter->Export();
    EXPECT_TRUE(ObjectAt("/Ui/Empty").IsActive());
    EXPECT_TRUE(exporter->Pages().empty());
    EXPECT_EQ(exporter->Index(), -1);
}

TEST_F(NoteExport, ShareWaitsForThePagesAndPagesChangedOnTheWayBreakNothing) {
    exporter->SharePDF();
    EXPECT_FALSE(ObjectAt("/Job").IsActive()) << "nothing laid out, nothing shared";
    EXPECT_THAT(TakeWarnings(), testing::Contains(testing::HasSubstr("Nothing to share")));

    Note(2);
    const auto note = At<MorvaneNoteUI>("/Ui/View").CurrentNote();
    auto second = std::make_shared<Page>();
    second->jpgImage = Jpeg(16, 9);
    note->pages.push_back(second);
    exporter->Export();
    // One frame starts the export and leaves it unfinished, so the edits below reach a list that
    // is still being worked through.
    RunFrames(1);
    // While the first page is laid out, the visitor takes the second away and adds another, and taps Share.
    auto third = std::make_shared<Page>();
    third->jpgImage = Jpeg(8, 8);
    // The count stays at two, but index 1 now holds another page. An exporter that kept an
    // iterator or a reference into the vector across frames would be left dangling by this erase.
    note->pages.erase(note->pages.begin() + 1);
    note->pages.push_back(third);
    exporter->SharePDF();
    EXPECT_FALSE(ObjectAt("/Job").IsActive()) << "not before the pages are with the converter";
    // A reference, not a copy, so the later check sees what the converter holds at the moment the
    // job starts.
    const auto& targets = At<Morvane::Pdf::EngineUiPdfConverter>("/Converter").targets;
    ASSERT_TRUE(RunUntil([&] { return ObjectAt("/Job").IsActive(); }));
    EXPECT_EQ(targets.size(), 2u) << "the share starts with every page handed over";
    ASSERT_EQ(exporter->Pages().size(), 2u);
    // The removed page's screenshot was 16 wide and the added one is 8, so the width tells which
    // of them was laid out.
    EXPECT_EQ(exporter->Pages()[1]->rawImage->texture->Width(), 8) << "the page added on the way";
    ASSERT_TRUE(RunUntil([&] { return !exporter->IsExporting(); }));
}

}  // namespace
}  // namespace Testing
