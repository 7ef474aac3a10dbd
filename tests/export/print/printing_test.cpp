// Prints, template printers, previews and screenshots, rendered by the real renderer into a window nobody sees.

#include "../../ui/ui_root_fixture.h"
#include "app/shell/plugins.h"
#include "engine/io/folders.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/components/render_system.h"
#include "export/print/camera_preview.h"
#include "export/print/camera_print.h"
#include "export/print/pdf_printers.h"
#include "export/print/print_time.h"
#include "export/print/runtime_screenshot.h"
#include "media/documents/document_behaviour.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;
using namespace Morvane::Pdf;
using testing::HasSubstr;

// Takes the place of the web link plugin and only notes each address. Sharing a document ends in
// one opened link here, so the tests read the size of the list as the number of shares.
struct LinkRecorder : MorvanePlugins::IMorvaneWebLinkPlugin {
    void Open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

/// A provider of fixed values, added at run time.
struct FixedKeys : IPdfKeyProvider {
    std::map<std::string, PdfKeyValue> values;
    bool HasKey(const std::string& key) override { return values.contains(key); }
    PdfKeyValue GetKey(const std::string& key) override { return values.at(key); }
};

// Sets up what a printing test needs: a headless window with the renderer on it, folders of the
// test's own, a recorder for opened links and a stopped clock. The derived fixtures add their
// scenes in their constructors, which run after this one, so the root from MakeRoot is there for
// them.
class Printing : public UiRootTest {
protected:
    Printing() {
        // The window is static and opened by the first test that needs it; later tests reuse it,
        // while the screen, folders and recorder are made anew for each one.
        if (!window) window = OpenWindow({.title = "tests", .size = {320, 180}, .headless = true});
        ProvideService<Screen>(std::shared_ptr<Screen>(MakeSimulatedScreen(*window, {.size = {320, 180}}).release()));
        RenderSystem::Start(*window);
        Folders& folders = Service<Folders>();
        folders.packaged = folder / "packaged";
        folders.temporary = folder / "temporary";
        std::filesystem::create_directories(folders.packaged / "fonts");
        // The font is copied, not read from where it lies, so that a test can delete the copy to
        // make a conversion fail and leave the source file alone.
        std::filesystem::copy_file(MORVANE_PDF_TEST_FONT, folders.packaged / "fonts" / "Roboto-Medium.ttf");
        links = std::make_shared<LinkRecorder>();
        MorvanePlugins::MorvaneWebLinkPlugin::Register(links, 100);
        // File names carry the time, so the clock stands still at 14:05:09 on 3 March 2025. The
        // template printer then writes 20250303_14h05m into its names, and the camera print and
        // the screenshot 20250303_140509.
        PrintTime::now = [] {
            return DateTime(2025, 3, 3, std::chrono::hours(14) + std::chrono::minutes(5) + std::chrono::seconds(9));
        };
        MakeRoot();
    }
    ~Printing() override {
        // The plugin registration and the clock function outlive the fixture, so both are undone
        // here. Otherwise a later test would still reach this recorder and the stopped time.
        MorvanePlugins::MorvaneWebLinkPlugin::Unregister(links);
        PrintTime::now = [] { return DateTime::Now(); };
    }

    /// Whether every dialog has gone once the fades are over.
    bool DialogsGone() {
        // The wait lets a closing fade finish, since a window that is still fading counts as
        // visible. An empty queue alone is not enough: the current window must be hidden as well.
        RunFor(0.6);
        return DialogService().QueuedCount() == 0 && !DialogService().CurrentWindow().IsVisible();
    }

    /// The visitor is told that no PDF came out; the dialog is closed then, as the visitor would.
    bool ToldNotWritten() {
        // Call this before DialogsGone: it closes the message, which would otherwise keep
        // DialogsGone false. With no visible window, or one with another title, it closes nothing
        // and returns false.
        RunFor(0.6);
        auto& dialogs = DialogService();
        if (!dialogs.CurrentWindow().IsVisible() || dialogs.Title() != "The PDF was not written") return false;
        dialogs.CloseWindow(dialogs.CurrentWindow());
        return true;
    }

    static inline std::unique_ptr<Window> window;
    std::shared_ptr<LinkRecorder> links;
};

TEST(PrintNames, DateAndTimeTokensAreReplacedOnce) {
    const DateTime morning(2025, 3, 3, std::chrono::hours(9) + std::chrono::minutes(7));
    // Hours and minutes are padded to two digits, so 9:07 becomes 09h07m.
    EXPECT_EQ(MorvanePdfPrinter::FileName("Sheet_<Date>_<Time>.pdf", morning), "Sheet_20250303_09h07m.pdf");
    // Both of two adjoining tokens are replaced, not just the first one found.
    EXPECT_EQ(MorvanePdfPrinter::FileName("<Time><Time>", morning), "09h07m09h07m");
    EXPECT_EQ(MorvanePdfPrinter::FileName("plain.pdf", morning), "plain.pdf");
}

TEST_F(Printing, ProvidersFillTheBindingsTheLastProviderWinningAndWrongTypesSkipped) {
    // Each child is one case: a plain match, a key nobody provides, an inactive object, a picture
    // with a fitter, a key whose value has the wrong type, and a binding on the wrong kind of
    // label.
    Make(R"({"name": "Template", "rect": {"size": [200, 100]}, "components": [{"type": "Canvas"}], "children": [
        {"name": "Title", "rect": {"size": [100, 20]}, "components": [{"type": "Label", "text": "kept"}, {"type": "PdfUiTextBinding", "m_key": "TITLE"}]},
        {"name": "Other", "rect": {"size": [100, 20]}, "components": [{"type": "Label", "text": "own"}, {"type": "PdfUiTextBinding", "m_key": "NONE"}]},
        {"name": "Hidden", "active": false, "rect": {"size": [100, 20]}, "components": [{"type": "RichLabel"}, {"type": "PdfRichTextBinding", "m_key": "TITLE"}]},
        {"name": "Picture", "rect": {"size": [100, 50]}, "components": [{"type": "RawImage"}, {"type": "AspectFitter", "aspectMode": "HeightControlsWidth"},
                                                                          {"type": "PdfRawImageBinding", "m_key": "PICTURE"}]},
        {"name": "Wrong", "rect": {"size": [100, 50]}, "components": [{"type": "RawImage"}, {"type": "PdfRawImageBinding", "m_key": "TITLE"}]},
        {"name": "Mixed", "rect": {"size": [100, 20]}, "components": [{"type": "RichLabel", "text": "rich"}, {"type": "PdfUiTextBinding", "m_key": "TITLE"}]},
        {"name": "Keys", "components": [{"type": "MultiPdfProviderBehaviour", "textKeys": [{"key": "TITLE", "value": "Résidence"}]}]}]})");
    FixedKeys runtime;
    // TITLE is also provided by the Keys object. Providers are applied in list order, so the one
    // passed first here is overwritten by the later one.
    runtime.values["TITLE"] = std::string("from code");
    // The size is chosen for its ratio: 2048 / 1024 = 2, which the fitter beside the image must
    // take over when the texture is bound.
    runtime.values["PICTURE"] = MakeAsset<Texture>("wide", [](Texture& t) { t.SetPixels(Picture(2048, 1024)); });
    SceneObject& root = ObjectAt("/Template");
    // Which objects take part is settled when the bindings are gathered, not in ProcessProviders.
    // Skipping inactive ones leaves Hidden out until the second pass gathers again with Include.
    auto bindings = root.FindAllInChildren<AbstractBasePdfKeyBinding>(Inactive::Skip);
    MorvanePdfPrinter::ProcessProviders(bindings, {&runtime, &At<MultiPdfProviderBehaviour>("/Template/Keys")});
    EXPECT_EQ(At<Label>("/Template/Title").Text(), "Résidence") << "the designer's provider comes last";
    EXPECT_EQ(At<Label>("/Template/Other").Text(), "own");
    EXPECT_EQ(At<RichLabel>("/Template/Hidden").Text(), "") << "inactive, and not asked for";
    EXPECT_FLOAT_EQ(At<AspectFitter>("/Template/Picture").aspectRatio, 2);
    // TITLE holds a string where a texture is needed. The binding reports it and leaves the image
    // empty, and the other bindings are still filled.
    EXPECT_FALSE(At<RawImage>("/Template/Wrong").texture);
    EXPECT_EQ(At<RichLabel>("/Template/Mixed").Text(), "rich") << "a plain-text binding on a rich label";
    const auto errors = TakeErrors();
    EXPECT_THAT(errors, testing::Contains(HasSubstr("not a texture")));
    EXPECT_THAT(errors, testing::Contains(HasSubstr("[PdfUiTextBinding] /Template/Mixed has no plain text label")));

    bindings = root.FindAllInChildren<AbstractBasePdfKeyBinding>(Inactive::Include);
    // With the designer's provider left out, nothing overwrites the value set in code, so TITLE
    // now reads "from code".
    MorvanePdfPrinter::ProcessProviders(bindings, {&runtime});
    EXPECT_EQ(At<RichLabel>("/Template/Hidden").Text(), "from code");
    // Wrong and Mixed are among the bindings of this pass too, so their errors come up again and
    // are taken out of the log here.
    TakeErrors();
}

// Adds a printer whose template is a content file of its own, with its key provider, sharing and
// done event wired up by path in the scene.
class Printers : public Printing {
protected:
    Printers() {
        // The converter sits on the template's root and targets ".", so each instance of the
        // template converts itself as the page.
        WriteContent("templates/sheet.json", R"({"name": "Sheet", "rect": {"pivot": [0, 0], "size": [300, 200]},
          "components": [{"type": "EngineUiPdfConverter", "targets": ["."], "useTargetPageAsRoot": true, "engineToDot": 1,
                          "fontList": ["fonts/Roboto-Medium.ttf"]}],
          "children": [{"name": "Title", "rect": {"size": [200, 30]},
            "components": [{"type": "Label", "font": "fonts/Roboto-Medium.ttf"}, {"type": "PdfUiTextBinding", "m_key": "TITLE"}]}]})");
        // The printer's done event sets this variable to 1, which lets a test see the event
        // without any code of its own in the scene.
        WriteContent("data/Done.json", R"({"type": "IntVariable"})");
        Make(R"({"name": "Prints", "components": [{"type": "Canvas"}], "children": [
          {"name": "Share", "components": [{"type": "VornDocumentBehaviour"}]},
          {"name": "Keys", "components": [{"type": "MultiPdfProviderBehaviour", "textKeys": [{"key": "TITLE", "value": "Fiche"}]}]},
          {"name": "Printer", "rect": {"size": [300, 200]}, "components": [{"type": "MorvanePdfPrinterWithPreview",
            "pdfTemplate": "templates/sheet", "pdfName": "Fiche_<Date>_<Time>.pdf", "actionPostGeneration": "Preview",
            "abstractKeyProviders": ["../Keys:MultiPdfProviderBehaviour"], "documentBehaviour": "../Share:VornDocumentBehaviour",
            "onPdfGenerationDone": [{"target": "data/Done", "call": "SetValue", "with": 1}]}]}]})");
        printer = &At<MorvanePdfPrinterWithPreview>("/Prints/Printer");
        done = LoadAsset<DataType::IntVariable>("data/Done");
    }
    // Reads and clears in one step, so each call covers the time since the last. The event sets 1
    // and does not add, so 1 means that it fired at least once, and 0 that it did not fire.
    int Done() {
        const int count = done->Value();
        done->SetValue(0);
        return count;
    }

    MorvanePdfPrinterWithPreview* printer = nullptr;
    Asset<DataType::IntVariable> done;
};

TEST_F(Printers, APreviewStaysUntilSharedAndAReplacedGenerationLeavesNothingBehind) {
    printer->Generate();
    // A few frames let the first generation get under way, so that the next call has something
    // running to replace.
    RunFrames(3);
    printer->Generate();  // replaces the first, which is then over
    // Being replaced also ends a generation, so the first one's event has fired although the
    // second is still running.
    EXPECT_EQ(Done(), 1);
    // The file appears before the preview is settled, hence the two extra frames before the state
    // is looked at.
    ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(folder / "temporary" / "Fiche_20250303_14h05m.pdf"); }));
    RunFrames(2);
    EXPECT_TRUE(printer->IsGenerating()) << "previewing";
    ASSERT_NE(printer->Instance(), nullptr);
    EXPECT_EQ(printer->Instance()->Find("Title")->Require<Label>().Text(), "Fiche");
    // The instances hang under the printer. A second child would be the template of the replaced
    // generation, left behind.
    EXPECT_EQ(ObjectAt("/Prints/Printer").ChildCount(), 1) << "one template only";
    EXPECT_TRUE(DialogsGone()) << "the wait dialogs are gone";

    // Sharing is what ends a preview: the generation stops, the done event fires, the instance
    // goes and the link opens.
    printer->Share();
    RunFrames(2);
    EXPECT_FALSE(printer->IsGenerating());
    EXPECT_EQ(Done(), 1);
    EXPECT_EQ(ObjectAt("/Prints/Printer").ChildCount(), 0);
    // One link in all shows that the replaced generation shared nothing.
    ASSERT_EQ(links->opened.size(), 1u);
    EXPECT_THAT(links->opened[0], HasSubstr("Fiche_20250303_14h05m.pdf"));
    // The generation is already over, so cancelling now must not fire the done event a second
    // time.
    printer->CancelPreview();
    EXPECT_EQ(Done(), 0) << "once per generation";
}

TEST_F(Printers, AFailedConversionSharesNothingAndEndsTheGeneration) {
    // Without its font the converter cannot write the file, which is the failure wanted here.
    std::filesystem::remove(folder / "packaged" / "fonts" / "Roboto-Medium.ttf");
    // Sharing is set to happen by itself, so the empty link list below shows that the failure held
    // it back, not that nobody asked for it.
    printer->actionPostGeneration = ActionPostGeneration::AutoShare;
    printer->Generate();
    ASSERT_TRUE(RunUntil([&] { return !printer->IsGenerating(); }));
    // The done event marks the end of a generation, not its success, so it fires after a failure
    // too.
    EXPECT_EQ(Done(), 1);
    EXPECT_TRUE(links->opened.empty());
    EXPECT_TRUE(ToldNotWritten());
    EXPECT_TRUE(DialogsGone());
    // The instance is gone only after another frame, so the children are counted after it.
    RunFrames(1);
    EXPECT_EQ(ObjectAt("/Prints/Printer").ChildCount(), 0);
    EXPECT_THAT(TakeErrors(), testing::Contains(HasSubstr("was not written")));
    for (const auto& line : log.Take(Log::Level::Info)) EXPECT_THAT(line, Not(HasSubstr("PDF DONE")));
}

// Sets up a box five units in front of a camera and a sheet with a slot for that camera's picture.
// The print component starts disabled, because enabling it starts a print by itself.
class CameraPrints : public Printing {
protected:
    CameraPrints() {
        Make(R"({"name": "Scene", "children": [
          {"name": "Box", "position": [0, 0, 5], "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer"}]},
          {"name": "View", "components": [{"type": "Camera", "enabled": false, "clear": "SolidColor", "background": "#336699"}]}]})");
        Make(R"({"name": "Sheet", "components": [{"type": "Canvas"}], "children": [
          {"name": "Page", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [300, 200]},
           "children": [{"name": "Slot", "rect": {"size": [250.6, 100.2]}, "components": [{"type": "RawImage"}]},
                        {"name": "Title", "rect": {"size": [200, 30]}, "components": [{"type": "Label", "text": "Vues", "font": "fonts/Roboto-Medium.ttf"}]}]},
          {"name": "Share", "components": [{"type": "VornDocumentBehaviour"}]},
          {"name": "Converter", "components": [{"type": "EngineUiPdfConverter", "targets": ["../Page"], "useTargetPageAsRoot": true,
            "engineToDot": 1, "fontList": ["fonts/Roboto-Medium.ttf"]}]},
          {"name": "Print", "components": [{"type": "CameraPrintRT", "enabled": false, "printBaseName": "Sheet",
            "printCam": "/Scene/View:Camera", "renderTexPrintSize": [64, 48], "autoShareAfterPrint": true,
            "sceneCameras": [{"camRT": "/Scene/View:Camera", "imgContainer": "../Page/Slot:RawImage"}],
            "pdfConvert": "../Converter:EngineUiPdfConverter", "docSharer": "../Share:VornDocumentBehaviour",
            "closeAction": [{"target": "../Page", "call": "SetActive", "with": false}]}]}]})");
        print = &At<CameraPrintRT>("/Sheet/Print");
    }
    CameraPrintRT* print = nullptr;
};

TEST_F(CameraPrints, APrintWritesItsPictureAndPdfSharesThePdfAndGivesEverythingBack) {
    print->Print();
    // A few frames in, the print is still running and holds what it borrowed, so the slot's
    // texture and the render target can be looked at before they are given back.
    RunFrames(4);
    const RawImage& slot = At<RawImage>("/Sheet/Page/Slot");
    ASSERT_TRUE(slot.texture);
    ASSERT_TRUE(print->sceneCameras[0].rt);
    // The slot is 250.6 x 100.2: cut to 250 x 100, then times 4, gives 1000 x 400. Scaling before
    // cutting would give 1002 x 400.
    EXPECT_EQ(print->sceneCameras[0].rt->size, IVec2(1000, 400)) << "each side cut to whole units, then scaled";
    ASSERT_TRUE(RunUntil([&] { return !print->IsPrinting(); }));
    EXPECT_THAT(print->CurrentPrintPath(), testing::EndsWith("Sheet_20250303_140509.jpg"));
    EXPECT_TRUE(std::filesystem::exists(print->CurrentPrintPath()));
    ASSERT_EQ(links->opened.size(), 1u);
    EXPECT_THAT(links->opened[0], HasSubstr("Sheet_20250303_140509.pdf"));
    EXPECT_FALSE(At<Camera>("/Scene/View").target) << "the camera draws to the screen again";
    EXPECT_FALSE(slot.texture);
    EXPECT_TRUE(DialogsGone());

    // Saving: into a folder under its own name, or as a chosen file; the success event only after a move.
    const std::filesystem::path kept = folder / "kept";
    std::filesystem::create_directories(kept);
    // A folder as the target keeps the picture's own name. The picture is moved, not copied, which
    // the second save below relies on.
    print->OnSaveDialogSuccess({kept});
    EXPECT_TRUE(std::filesystem::exists(kept / "Sheet_20250303_140509.jpg"));
    // The close action switches the page off, so an inactive page is the sign that the success
    // event fired.
    EXPECT_FALSE(ObjectAt("/Sheet/Page").IsActive());
    ObjectAt("/Sheet/Page").SetActive(true);
    // The first save moved the picture away, so there is no source file now. The error is logged
    // and the close action does not run, which leaves the page active.
    print->OnSaveDialogSuccess({kept / "again.jpg"});
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(HasSubstr("No Print to save (file does not exits)")));
    EXPECT_TRUE(ObjectAt("/Sheet/Page").IsActive());
}

TEST_F(CameraPrints, AFailedOrInterruptedPrintClosesItsDialogAndSharesNothing) {
    std::filesystem::remove(folder / "packaged" / "fonts" / "Roboto-Medium.ttf");
    print->Print();
    ASSERT_TRUE(RunUntil([&] { return !print->IsPrinting(); }));
    EXPECT_TRUE(links->opened.empty());
    // The message must be seen and closed before DialogsGone is asked, as it stays open until
    // then.
    EXPECT_TRUE(ToldNotWritten());
    EXPECT_TRUE(DialogsGone());
    EXPECT_THAT(TakeErrors(), testing::Contains(HasSubstr("was not written")));

    print->Print();
    RunFrames(2);
    // The component is disabled in the scene, so it must first be enabled for the disabling to be
    // a change that stops the print.
    print->SetEnabled(true);
    print->SetEnabled(false);  // a print of its own starts when enabled; disabling stops it
    EXPECT_FALSE(print->IsPrinting());
    RunFrames(1);
    EXPECT_TRUE(DialogsGone());
    EXPECT_FALSE(At<Camera>("/Scene/View").target);
    // An interrupted print leaves no path behind, so nothing can be taken for a finished picture.
    EXPECT_TRUE(print->CurrentPrintPath().empty());
    EXPECT_TRUE(links->opened.empty());
}

// Preview renders its targets on a layer of its own and must then restore theirs; this also covers
// framing, empty bounds, grids and an unsupported asset type.
TEST_F(CameraPrints, PreviewsFrameTheirObjectsAndPutEveryLayerBack) {
    auto& box = ObjectAt("/Scene/Box");
    auto& twin = Make(
        R"({"name": "Twin", "layer": 3, "components": [{"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer"}]})",
        &box);
    // The box is listed twice, and the twin is both listed and a child of the box. If a repeated
    // object's layer were recorded again after the change, the preview's layer would be put back
    // instead of its own.
    const std::vector<Handle<SceneObject>> targets{&box, &box, &twin};
    Camera& camera = MorvaneCamPreview::CreatePreviewCamera({&box}, 60, Vec3(0), 1024, 1024, Colors::White,
                                                            CameraClear::SolidColor, 1);
    // The cube reaches 0.5 from its centre. At half of 60 degrees that needs 0.5 / tan 30° =
    // 0.866, and another 0.5 brings the near face into view, so the camera stands about 1.366
    // away.
    EXPECT_NEAR(glm::distance(camera.Owner().Position(), Vec3(0, 0, 5)), 0.5f / std::tan(glm::radians(30.f)) + 0.5f,
                1e-3)
        << "half-size 0.5 seen at 60 degrees";
    // CreatePreviewCamera leaves its camera in the scene, so the caller has to destroy it.
    DestroyNow(camera.Owner());
    const Asset<Texture> preview = MorvaneCamPreview::Preview(targets, 40, Vec3(20, 30, 0), 64, 32, 1, true, 31, 1);
    EXPECT_EQ(preview->Width(), 64);
    EXPECT_EQ(box.Layer(), 0);
    EXPECT_EQ(twin.Layer(), 3) << "recorded once, so it gets its own layer back";
    // An object with nothing to render gives bounds of zero size at the origin.
    const Bounds none = MorvaneCamPreview::GetObjectsBounds({&ObjectAt("/Scene/View")}, Mat4(1));
    EXPECT_EQ(none, (Bounds{Vec3(0), Vec3(0)}));

    // Three views in rows of two: the first row at the top, the cell after the last left empty.
    const Asset<Texture> grid =
        MorvaneCamPreview::Preview({&box}, {Vec4(0, 0, 0, 40), Vec4(0, 90, 0, 40), Vec4(30, 0, 0, 40)}, 2, 64, 32,
                                   Color(1, 0, 0, 1), CameraClear::SolidColor, 1, true, 31, 0.5f);
    ASSERT_EQ(grid->Width(), 64);
    // Two cells of 32 share the width of 64, and y counts from the bottom. So (1, 30) is in the
    // upper left cell and (62, 1) in the lower right one; both lie near the edge, clear of the box
    // in the middle.
    EXPECT_EQ(grid->Pixels().At(1, 30), (Pixel{255, 0, 0, 255})) << "first cell, top left";
    EXPECT_EQ(grid->Pixels().At(62, 1), (Pixel{0, 0, 0, 0})) << "no fourth view";
    EXPECT_EQ(grid->Pixels().At(1, 1), (Pixel{255, 0, 0, 255})) << "third cell, bottom left";

    EXPECT_FALSE(MorvaneCamPreview::Preview(Asset<Material>(), 1, 16, 16));
    EXPECT_THAT(TakeErrors(), testing::ElementsAre("preview type not supported"));
}

// A screenshot borrows the main camera's target and switches the frame on while it runs. Both must
// be given back, whether it finishes or is cut short.
TEST_F(CameraPrints, AScreenshotIsFramedSavedAndSharedOneAtATime) {
    Make(
        R"({"name": "Frame", "active": false, "components": [{"type": "Camera", "enabled": false, "clear": "SolidColor", "cullingMask": []}],
        "children": [{"name": "Canvas", "components": [{"type": "Canvas", "mode": "Camera", "camera": "..:Camera", "planeDistance": 1}],
          "children": [{"name": "Render", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, "components": [{"type": "RawImage"}]}]}]})");
    Make(R"({"name": "Main", "components": [{"type": "Camera", "depth": 2}]})");
    auto& shot = Make(R"({"name": "Shot", "components": [{"type": "RuntimeScreenshot", "screenName": "Capture",
        "screenCam": "/Frame:Camera", "rImage": "/Frame/Canvas/Render:RawImage", "documentShare": "/Sheet/Share:VornDocumentBehaviour"}]})")
                     .Require<RuntimeScreenshot>();
    const struct {
        IVec2 screen, saved;
    } sizes[] = {{{1920, 1080}, {2048, 1152}}, {{2560, 1600}, {2048, 1280}}, {{1280, 720}, {2048, 1152}}};
    // The width becomes 2048 and the height follows the screen's ratio: 2048 x 1080 / 1920 = 1152
    // and 2048 x 1600 / 2560 = 1280. A screen smaller than that is scaled up, as 1280 x 720 shows.
    for (const auto& size : sizes) EXPECT_EQ(shot.CaptureSize(size.screen), size.saved);
    // The cameras of View and Frame are disabled, so Main is the one to be captured.
    EXPECT_EQ(RuntimeScreenshot::GetTargetCamera(), &At<Camera>("/Main"));

    shot.TakeScreenshot();
    RunFrames(2);
    shot.TakeScreenshot();  // ignored while the first runs
    ASSERT_TRUE(RunUntil([&] { return !shot.IsTakingScreenshot(); }));
    EXPECT_THAT(shot.LastPath(), testing::EndsWith("Capture_20250303_140509.png"));
    // The second call came while the first was running; had it been queued or run, there would be
    // two links.
    EXPECT_EQ(links->opened.size(), 1u);
    EXPECT_FALSE(ObjectAt("/Frame").IsActive());
    EXPECT_FALSE(At<Camera>("/Main").target);

    shot.TakeScreenshot();
    // One frame lets the capture begin, so that there is something to undo when its owner is
    // switched off.
    RunFrames(1);
    shot.Owner().SetActive(false);  // cut short: the camera gets its own target back
    EXPECT_FALSE(At<Camera>("/Main").target);
    EXPECT_FALSE(ObjectAt("/Frame").IsActive());
}

}  // namespace
}  // namespace Testing
