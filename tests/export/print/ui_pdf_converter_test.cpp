// UI pages into PDF files, read back by outside tools as a client's reader would.

#include <fstream>
#include <regex>

#include "engine/core/files.h"
#include "engine/io/folders.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "export/print/ui_pdf_converter.h"
#include "support/engine_test.h"
#include "ui/widgets/round_image.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;
using Morvane::Pdf::EngineUiPdfConverter;

/// A rendering of pdftoppm, rows from the top.
Picture ReadPpm(const std::filesystem::path& file) {
    // Binary mode keeps pixel bytes that look like line ends from being translated on platforms
    // that do so.
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, top = 0;
    in >> magic >> width >> height >> top;
    // Exactly one whitespace byte separates the header from the pixels. Skipping whitespace in
    // general would also swallow first pixels whose bytes happen to be 0x20 or 0x0A.
    in.get();
    Picture picture(width, height, Channels::Rgb);
    // Rows are stored in the order read, so y counts downwards here: a point 15 above the lower
    // edge of a 200 high page is at y 200 - 15.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            char rgb[3];
            in.read(rgb, 3);
            // A char may be signed, so a byte of 238 can arrive as -18; the cast turns it back
            // into 238. The format has no alpha, hence the fixed 255.
            picture.At(x, y) = {static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                                static_cast<std::uint8_t>(rgb[2]), 255};
        }
    }
    return picture;
}

// Holds one page with a case for each check: it is inactive, stands away from the canvas corner,
// has a fractional size, and contains text, a half-transparent shape, a hidden label and a circle.
class Converter : public EngineTest {
protected:
    Converter() {
        Folders& folders = Service<Folders>();
        folders.packaged = folder / "packaged";
        folders.temporary = folder / "temporary";
        std::filesystem::create_directories(folders.packaged / "fonts");
        // The packaged folder belongs to the test, so a test can point it elsewhere or go without
        // it.
        std::filesystem::copy_file(MORVANE_PDF_TEST_FONT, folders.packaged / "fonts" / "Roboto-Medium.ttf");
        // A page somewhere on the screen, its pivot at its lower left corner, and what it prints.
        LoadScene(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Page", "active": false,
           "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [70, 30], "size": [300.6, 200.9]},
           "components": [{"type": "Image", "color": "#EEEEEE"}],
           "children": [
             {"name": "Remark", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [10, 120], "size": [200, 60]},
              "components": [{"type": "Label", "text": "Séjour côté jardin, parquet chêne", "fontSize": 15,
                              "font": "fonts/Roboto-Medium.ttf"}]},
             {"name": "Mark", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [0, 0], "size": [40, 30]},
              "components": [{"type": "Image", "color": "#FF000080"}]},
             {"name": "Hidden", "active": false, "rect": {"size": [10, 10]},
              "components": [{"type": "Label", "text": "never printed", "font": "fonts/Roboto-Medium.ttf"}]},
             {"name": "Dot", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [250, 150], "size": [20, 20]},
              "components": [{"type": "Circle"}]}]},
          {"name": "Converter", "components": [{"type": "EngineUiPdfConverter", "targets": ["/Canvas/Page"],
            "useTargetPageAsRoot": true, "engineToDot": 1, "documentName": "Notes",
            "fontList": ["fonts/Roboto-Medium.ttf"]}]}]}])");
        converter = &At<EngineUiPdfConverter>("/Canvas/Converter");
    }

    /// Runs a conversion to its end and gives what it called back with.
    std::optional<std::string> Convert(const std::string& name) {
        // Stays empty if the callback is never called, which is how the tests tell a failed
        // conversion from a written file.
        std::optional<std::string> done;
        converter->StartRoutine(converter->Convert(name, [&](const std::string& path) { done = path; }));
        // The callback writes to a local variable, so the conversion has to be over before this
        // function returns.
        EXPECT_TRUE(RunUntil([&] { return !converter->IsConverting(); }));
        return done;
    }

    EngineUiPdfConverter* converter = nullptr;
};

// The file is judged by other programs: qpdf for its structure, pdftotext for text and positions,
// pdfinfo for the page size and pdftoppm for the drawn shapes.
TEST_F(Converter, WritesRealTextAndShapesWherePageElementsStand) {
    const auto path = Convert("notes.pdf");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, (Service<Folders>().temporary / "notes.pdf").string());
    EXPECT_EQ(converter->CurrentPdfFile(), *path);
    EXPECT_FALSE(ObjectAt("/Canvas/Page").IsActive()) << "an inactive page is inactive again";

    // qpdf gives a status other than 0 for warnings as well as for errors, so 0 means that it
    // found nothing to report.
    EXPECT_EQ(RunCommand("qpdf --check " + *path).status, 0);
    const CommandResult text = RunCommand("pdftotext -layout " + *path + " -");
    EXPECT_THAT(text.output, testing::HasSubstr("Séjour côté jardin"));
    EXPECT_THAT(text.output, testing::Not(testing::HasSubstr("never printed")));
    // Whole points: 300.6 x 200.9 gives 300 x 200.
    EXPECT_THAT(RunCommand("pdfinfo " + *path).output, testing::ContainsRegex("Page size: +300 x 200 pts"));

    // The first word's box, from the top left of the page: the label's box starts at x 10 and its top at 200 - 180.
    const std::string boxes = RunCommand("pdftotext -bbox " + *path + " -").output;
    std::smatch word;
    // The part [^>]* cannot leave the tag, so the two numbers belong to the word Séjour itself and
    // not to an earlier word.
    ASSERT_TRUE(std::regex_search(boxes, word, std::regex(R"re(xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>Séjour)re")));
    // The page's place on the canvas must not count: with its offset of 70 the word would start
    // near 80. The tolerances leave room for the space that the font puts around its letters.
    EXPECT_NEAR(std::stof(word[1]), 10, 2);
    EXPECT_NEAR(std::stof(word[2]), 20, 4);

    // The half-transparent mark prints opaque red from the page's own lower left corner; the page's own grey
    // background is not printed.
    ASSERT_EQ(RunCommand("pdftoppm -r 72 -singlefile " + *path + " " + (folder / "page").string()).status, 0);
    const Picture page = ReadPpm(folder / "page.ppm");
    ASSERT_EQ(page.Height(), 200);
    // The mark covers 40 x 30 from the lower left corner, so a point 20 across and 15 up is its
    // middle. Blended with white at half strength it would be pink, not pure red.
    EXPECT_EQ(page.At(20, 200 - 15), (Pixel{255, 0, 0, 255}));
    // Forty points up is just above the mark, where only the page's background could show; it
    // would be #EEEEEE if it were printed.
    EXPECT_EQ(page.At(20, 200 - 40), (Pixel{255, 255, 255, 255}));
}

TEST_F(Converter, ACharacterThatTheFontLacksIsDrawnAsItsMissingGlyphAndTold) {
    // The font has the Vietnamese letters but not the Chinese character, so the same text tries
    // both a supported and a lacking glyph.
    At<Label>("/Canvas/Page/Remark").SetText("Tiếng Việt 中");
    const auto path = Convert("notes.pdf");
    // A lacking glyph gives a warning only: the file is still written and the callback called.
    ASSERT_TRUE(path);
    EXPECT_THAT(RunCommand("pdftotext " + *path + " -").output, testing::HasSubstr("Tiếng Việt"));
    EXPECT_THAT(TakeWarnings(), testing::Contains(testing::AllOf(
                                    testing::HasSubstr("notes.pdf"), testing::HasSubstr("Roboto-Medium"),
                                    testing::HasSubstr("\"中\" (U+4E2D); they are drawn as its missing-glyph shape"))));
}

TEST_F(Converter, AFailedConversionWritesNothingCallsNothingAndPutsEverythingBack) {
    // A good conversion comes first, so that there is a current file for the failed one to leave
    // in place.
    ASSERT_TRUE(Convert("first.pdf"));
    converter->fontList.clear();  // "Roboto-Medium" is then neither registered nor a standard font
    auto& root = ObjectAt("/Canvas").Require<UiRect>();
    // The converter is set to use its target page as root. A root other than the page shows
    // whether the earlier value is put back after the failure.
    converter->rootPdf = &root;
    EXPECT_FALSE(Convert("second.pdf"));
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("second.pdf was not written")));
    EXPECT_FALSE(std::filesystem::exists(Service<Folders>().temporary / "second.pdf"));
    EXPECT_EQ(converter->rootPdf.Get(), &root);
    EXPECT_FALSE(ObjectAt("/Canvas/Page").IsActive());
    EXPECT_THAT(converter->CurrentPdfFile(), testing::EndsWith("first.pdf")) << "still the last one written";
}

TEST_F(Converter, WherePackagedDataAreReachedByAddressTheFontsAreFetched) {
    Folders& folders = Service<Folders>();
    // The folder is now an address and not a path, so the font cannot be opened there directly and
    // is fetched into the temporary folder first.
    folders.packaged = "file://" + (folder / "packaged").string();
    ASSERT_TRUE(Convert("fetched.pdf"));
    EXPECT_TRUE(std::filesystem::exists(folders.temporary / "fonts" / "Roboto-Medium.ttf")) << "kept in the copy";

    // A fetch that fails leaves no copy of its own: the font is missing and the PDF is not written.
    std::filesystem::remove(folders.temporary / "fonts" / "Roboto-Medium.ttf");
    folders.packaged = "file://" + (folder / "nowhere").string();
    EXPECT_FALSE(Convert("unfetched.pdf"));
    // Two errors are wanted: one for the fetch, which gives the cause, and one for the file that
    // was not written as a result.
    EXPECT_THAT(TakeErrors(), testing::AllOf(testing::Contains(testing::HasSubstr("Font Fetch Error : ")),
                                             testing::Contains(testing::HasSubstr("unfetched.pdf was not written"))));
}

TEST_F(Converter, APdfThatTheDiskRefusesIsSaidSoInWordsThatNameTheCause) {
    using Kind = RefusingFolder::Kind;
    for (const auto& [kind, says] : {std::pair{Kind::Full, "The disk is full"}, std::pair{Kind::ReadOnly, "cannot be written"}}) {
        const RefusingFolder refusing(kind);
        // Skipping leaves the whole test, so a kind that comes later in the list is not tried
        // either.
        if (!refusing.Available()) GTEST_SKIP() << "no small or read-only file system can be made here";
        Service<Folders>().temporary = refusing.Path();
        EXPECT_FALSE(Convert("notes.pdf"));
        // Exactly one error is allowed, and it must hold both the file's name and the cause.
        EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::AllOf(testing::HasSubstr("notes.pdf was not written"),
                                                                      testing::HasSubstr(says))));
        TakeWarnings();  // the font, read where it ships
        EXPECT_FALSE(std::filesystem::exists(refusing / "notes.pdf"));
        // The call returns how many unfinished files it removed. Zero means that the failed write
        // had already cleared up after itself.
        EXPECT_EQ(Engine::RemoveUnfinishedWrites(refusing.Path()), 0) << "nothing half-written is left";
    }
}

TEST_F(Converter, RoundedCornersFollowTheirModeAndTheRoomTheyHave) {
    struct Case {
        const char* fields;
        Vec2 size;
        // The order is upper left, upper right, lower right, lower left, clockwise from the upper
        // left.
        Pdf::RoundCorners radii;
    };
    // On 100 x 40, round gives half the short side, 20. Top keeps its 30, as the square corners
    // below leave room in the height, while right has two corners sharing 40 and gets 20 each. In
    // free mode a corner is bounded by the side less its neighbour's asked radius: 100 - 120 = -20
    // for the upper left, 40 - 0 = 40 for the upper right and 40 - 120 = -80 for the lower right.
    const Case cases[] = {
        {R"("m_Mode": "round")", {100, 40}, {20, 20, 20, 20}},
        {R"("m_Mode": "onlyOneEdge", "m_OneEdgeMode": "top", "m_Radius": 30)", {100, 40}, {30, 30, 0, 0}},
        {R"("m_Mode": "onlyOneEdge", "m_OneEdgeMode": "right", "m_Radius": 30)", {100, 40}, {0, 20, 20, 0}},
        {R"("m_Mode": "uniform", "m_Radius": 50)", {100, 40}, {20, 20, 20, 20}},
        // Neighbours that leave no room give a negative bound, which the lower bound does not override.
        {R"("m_Mode": "free", "m_RadiusUL": 10, "m_RadiusUR": 120, "m_RadiusLR": 0, "m_RadiusLL": 0)",
         {100, 40},
         {-20, 40, -80, 0}},
        {R"("m_Mode": "round")", {0, 40}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Doubled braces are literal ones to fmt; the single pairs take the width, the height and
        // the fields of the case.
        auto& object = Make(fmt::format(R"({{"name": "Round", "rect": {{"size": [{}, {}]}},
            "components": [{{"type": "UIRoundImage", {}}}]}})",
                                        c.size.x, c.size.y, c.fields),
                            &ObjectAt("/Canvas"));
        const auto radii = EngineUiPdfConverter::GetUIRoundImageSetting(object.Require<UIRoundImage>());
        EXPECT_EQ(std::tie(radii.upperLeft, radii.upperRight, radii.lowerRight, radii.lowerLeft),
                  std::tie(c.radii.upperLeft, c.radii.upperRight, c.radii.lowerRight, c.radii.lowerLeft))
            << c.fields;
    }
}

}  // namespace
}  // namespace Testing
