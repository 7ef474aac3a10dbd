// Graphics and labels as the screen shows them.

#include <fstream>

#include "engine/core/files.h"
#include "engine/io/picture_codecs.h"
#include "engine/render/components/render_system.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_events.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

/// Whether each channel of a mean colour (0 to 255) is within `tolerance` of the expected one.
MATCHER_P2(NearColor, expected, tolerance, "") {
    const Vec4 difference = glm::abs(arg - Vec4(expected));
    *result_listener << "which is (" << arg.x << ", " << arg.y << ", " << arg.z << ", " << arg.w << ")";
    return difference.x <= tolerance && difference.y <= tolerance && difference.z <= tolerance &&
           difference.w <= tolerance;
}

class UiDrawing : public EngineTest {
protected:
    UiDrawing() {
        if (!window) window = OpenWindow({.title = "tests", .size = {320, 200}, .headless = true});
        window->SetSize({320, 200});
        system = &RenderSystem::Start(*window);
        system->environment.sky.enabled = false;
        system->environment.toneMapping = false;
    }

    Picture Draw() {
        RunFrames(1);
        return system->CaptureNow();
    }

    static Vec4 Mean(const Picture& picture, int x, int y, int width, int height) {
        Vec4 sum(0);
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                const Pixel p = picture.At(column, row);
                sum += Vec4(p.r, p.g, p.b, p.a);
            }
        }
        return sum / static_cast<float>(width * height);
    }

    /// How many pixels of a region differ from the background by more than half.
    static int Inked(const Picture& picture, Rect area) {
        int count = 0;
        for (int row = static_cast<int>(area.y); row < static_cast<int>(area.YMax()); ++row) {
            for (int column = static_cast<int>(area.x); column < static_cast<int>(area.XMax()); ++column) {
                if (picture.At(column, row).r > 128) ++count;
            }
        }
        return count;
    }

    /// The name of the graphic that pointers find there, or nothing.
    static std::string HitAt(Vec2 screen) {
        const auto hit = Service<PointerEvents>().Raycast(screen);
        return hit ? hit->graphic->Name() : "";
    }

    static void Keep(const Picture& picture, std::string_view name) {
        const auto folder = BuildDir() / "tests" / "pictures" / "ui";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (std::string(name) + ".png"), std::ios::binary) << EncodePng(picture);
    }

    static inline std::unique_ptr<Window> window;
    RenderSystem* system = nullptr;
};

TEST_F(UiDrawing, AnOverlayCanvasDrawsItsGraphicsInTreeOrderOverTheScene) {
    LoadScene(R"([
        {"name": "Camera", "components": [{"type": "Camera", "clear": "SolidColor", "background": [0, 0, 0.5, 1]}]},
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Back", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [10, 10],
                                      "size": [100, 60]},
             "components": [{"type": "Image", "color": "#FF0000"}]},
            {"name": "Front", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [60, 40],
                                       "size": [100, 60]},
             "components": [{"type": "Image", "color": "#00FF0080"}]},
            {"name": "Faded", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "position": [-10, -10],
                                       "size": [80, 40]},
             "components": [{"type": "CanvasGroup", "alpha": 0.5}, {"type": "Image", "color": "#FFFFFF"}]},
            {"name": "Grey", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [10, -10],
                                      "size": [40, 40]},
             "components": [{"type": "Image", "color": "#808080"}]},
            {"name": "Dot", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "position": [-10, 10],
                                     "size": [60, 60]},
             "components": [{"type": "Circle", "color": "#FFFF00", "fillPercent": 50}]}]}])");
    const Picture picture = Draw();
    Keep(picture, "overlay");
    EXPECT_THAT(Mean(picture, 15, 15, 30, 20), NearColor(Vec4(255, 0, 0, 255), 2)) << "the back image";
    EXPECT_THAT(Mean(picture, 15, 160, 30, 30), NearColor(Vec4(128, 128, 128, 255), 2)) << "a colour is drawn as given";
    EXPECT_THAT(Mean(picture, 70, 50, 30, 10), NearColor(Vec4(128, 128, 0, 255), 3)) << "half green over red";
    EXPECT_THAT(Mean(picture, 240, 160, 20, 10).x, testing::FloatNear(128, 3)) << "a white image at half alpha";
    // Half a disc, counter-clockwise from the left: its lower half is filled, the upper is not.
    EXPECT_THAT(Mean(picture, 270, 25, 10, 8), NearColor(Vec4(255, 255, 0, 255), 2));
    EXPECT_THAT(Mean(picture, 270, 48, 10, 8), NearColor(Vec4(0, 0, 128, 255), 2));

    // A fade changes the alpha alone: the canvas builds nothing again.
    auto& canvas = At<Canvas>("/Hud");
    const int builds = canvas.BuildCount();
    At<CanvasGroup>("/Hud/Faded").SetAlpha(1);
    const Picture faded = Draw();
    EXPECT_EQ(canvas.BuildCount(), builds);
    EXPECT_THAT(Mean(faded, 240, 160, 20, 10).x, testing::FloatNear(255, 2));
}

TEST_F(UiDrawing, ANewCanvasIsLaidOutAtTheScreensSizeInItsFirstPicture) {
    // A layout of a canvas that has not yet been fitted to the screen would place the row for a rectangle of the
    // canvas's default size, and the first picture would show it so.
    LoadScene(R"([
        {"name": "Camera", "components": [{"type": "Camera", "clear": "SolidColor", "background": [0, 0, 0, 1]}]},
        {"name": "Hud", "components": [{"type": "Canvas", "scaleFactor": 2}], "children": [
            {"name": "Page", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
             "components": [{"type": "VerticalLayout", "padding": {"left": 10, "right": 10, "top": 10, "bottom": 10},
                             "childForceExpandHeight": false}],
             "children": [{"name": "Row", "rect": {},
                           "components": [{"type": "Image", "color": "#FFFFFF"},
                                          {"type": "LayoutElement", "preferredHeight": 30}]}]}]}])");
    const Picture picture = Draw();
    EXPECT_EQ(At<UiRect>("/Hud/Page/Row").Size(), Vec2(160 - 20, 30));
    EXPECT_THAT(Mean(picture, 280, 130, 10, 20), NearColor(Vec4(255, 255, 255, 255), 2)) << "the row's right end";
    EXPECT_THAT(Mean(picture, 280, 30, 10, 20), NearColor(Vec4(0, 0, 0, 255), 2)) << "below the row";
}

TEST_F(UiDrawing, CameraAndWorldCanvasesDrawWhereTheirCameraSeesThem) {
    LoadScene(R"([
        {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "clear": "SolidColor", "background": [0, 0, 0, 1]}]},
        {"name": "Screen", "components": [{"type": "Canvas", "mode": "Camera", "camera": "/Camera", "planeDistance": 5}],
         "children": [{"name": "Corner", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [40, 40]},
                       "components": [{"type": "Image", "color": "#FF0000"}]}]},
        {"name": "Sign", "rect": {"size": [2, 2]}, "components": [{"type": "Canvas", "mode": "World"}],
         "children": [{"name": "Face", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                       "components": [{"type": "Image", "color": "#00FF00"}]}]}])");
    const Picture picture = Draw();
    Keep(picture, "camera_and_world");
    // The camera canvas fills the view: its corner image is 40 of the screen's 200 pixels high.
    EXPECT_THAT(Mean(picture, 2, 2, 36, 36), NearColor(Vec4(255, 0, 0, 255), 2));
    EXPECT_THAT(Mean(picture, 44, 44, 10, 10), NearColor(Vec4(0, 0, 0, 255), 2));
    // The sign, 2 metres wide at 10 metres, stands in the middle.
    EXPECT_THAT(Mean(picture, 155, 95, 10, 10), NearColor(Vec4(0, 255, 0, 255), 2));

    // Pointers find both through their cameras.
    EXPECT_EQ(HitAt({20, 20}), "Corner");
    EXPECT_EQ(HitAt({160, 100}), "Face");
    EXPECT_EQ(HitAt({100, 150}), "");
}

TEST_F(UiDrawing, CanvasesDrawnByTwoEyesShowInEachHalfWithTheirParallax) {
    // Two eyes 0.2 m apart share the screen; a camera between them takes the pointers. The gaze canvas stands 2 m
    // ahead of it, with its dot a fifth of its height above the middle; the sign stands 4 m ahead.
    LoadScene(R"([
        {"name": "Left", "position": [-0.1, 0, 0],
         "components": [{"type": "Camera", "viewport": [0, 0, 0.5, 1], "clear": "SolidColor", "background": [0, 0, 0, 1]}]},
        {"name": "Right", "position": [0.1, 0, 0],
         "components": [{"type": "Camera", "viewport": [0.5, 0, 0.5, 1], "clear": "SolidColor", "background": [0, 0, 0, 1]}]},
        {"name": "Middle", "components": [{"type": "Camera", "enabled": false}]},
        {"name": "Gaze", "components": [{"type": "Canvas", "mode": "Camera", "camera": "/Middle", "planeDistance": 2,
                                         "drawnBy": ["/Left", "/Right"]}],
         "children": [{"name": "Dot", "rect": {"position": [0, 40], "size": [20, 20]},
                       "components": [{"type": "Image", "color": "#FF0000"}]}]},
        {"name": "Sign", "position": [0, 0, 4], "rect": {"size": [0.2, 0.2]},
         "components": [{"type": "Canvas", "mode": "World", "drawnBy": ["/Left", "/Right"]}],
         "children": [{"name": "Face", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                       "components": [{"type": "Image", "color": "#00FF00"}]}]}])");
    const Picture picture = Draw();
    Keep(picture, "two_eyes");
    // Where a colour's pixels centre in one half of the screen, and how many there are.
    auto centre = [&](int fromColumn, bool red) {
        Vec2 sum(0);
        int count = 0;
        for (int row = 0; row < 200; ++row) {
            for (int column = fromColumn; column < fromColumn + 160; ++column) {
                const Pixel p = picture.At(column, row);
                if ((red ? p.r : p.g) > 128 && (red ? p.g : p.r) < 64) {
                    sum += Vec2(column, row) + 0.5f;
                    ++count;
                }
            }
        }
        return std::pair{count ? sum / static_cast<float>(count) : Vec2(-1), count};
    };
    // A point straight ahead of the middle at distance d is 0.1 m right of the left eye and left of the right eye:
    // 0.1 / (0.8 d tan 30°) of a half's half width.
    struct Case {
        bool red;
        float distance;
        float row;
        const char* what;
    };
    for (const Case& c : {Case{true, 2, 140, "the gaze canvas"}, Case{false, 4, 100, "the sign"}}) {
        const float shift = 0.1f / (0.8f * c.distance * std::tan(glm::radians(30.0f))) * 80;
        const auto [left, leftCount] = centre(0, c.red);
        const auto [right, rightCount] = centre(160, c.red);
        EXPECT_GT(leftCount, 50) << c.what;
        EXPECT_NEAR(leftCount, rightCount, leftCount / 10) << c.what << " is as large in both eyes";
        EXPECT_NEAR(left.x, 80 + shift, 1) << c.what << " in the left half";
        EXPECT_NEAR(right.x, 240 - shift, 1) << c.what << " in the right half";
        EXPECT_NEAR(left.y, c.row, 1) << c.what;
        EXPECT_NEAR(right.y, c.row, 1) << c.what;
    }
    // Nothing is drawn across the middle line, where the middle camera would have put it.
    EXPECT_THAT(Mean(picture, 150, 90, 20, 20), NearColor(Vec4(0, 0, 0, 255), 2));
    // Pointers still find the gaze canvas through the middle camera.
    EXPECT_EQ(HitAt({160, 140}), "Dot");
}

TEST_F(UiDrawing, MasksClipTheirChildrenToARectangleOrAShape) {
    LoadScene(R"([
        {"name": "Camera", "components": [{"type": "Camera", "clear": "SolidColor", "background": [0, 0, 0, 1]}]},
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Avatar", "rect": {"position": [-80, 0], "size": [100, 100]},
             "components": [{"type": "Circle", "color": "#202020"}, {"type": "ShapeMask", "showMaskGraphic": false}],
             "children": [{"name": "Photo", "rect": {"size": [140, 140]}, "components": [{"type": "Image", "color": "#FFFFFF"}]}]},
            {"name": "Window", "rect": {"position": [80, 0], "size": [100, 100]}, "components": [{"type": "RectMask"}],
             "children": [{"name": "View", "rect": {"size": [140, 60]}, "components": [{"type": "Image", "color": "#FFFFFF"}]}]}]}])");
    const Picture picture = Draw();
    Keep(picture, "masks");
    // The photo shows inside the disc only; its square corners and the dark disc itself do not.
    EXPECT_THAT(Mean(picture, 70, 90, 20, 20), NearColor(Vec4(255, 255, 255, 255), 2));
    EXPECT_THAT(Mean(picture, 33, 53, 6, 6), NearColor(Vec4(0, 0, 0, 255), 2));
    EXPECT_THAT(Mean(picture, 12, 90, 6, 20), NearColor(Vec4(0, 0, 0, 255), 2));
    // The view is cut at the window's edges: 100 of its 140 pixels show.
    EXPECT_THAT(Mean(picture, 192, 95, 96, 10), NearColor(Vec4(255, 255, 255, 255), 2));
    EXPECT_THAT(Mean(picture, 172, 95, 16, 10), NearColor(Vec4(0, 0, 0, 255), 2));

    EXPECT_EQ(HitAt({80, 100}), "Photo");
    EXPECT_EQ(HitAt({37, 57}), "") << "outside the disc, the photo is not hit";
}

TEST_F(UiDrawing, ShapeMasksClipToOutlinesWithHolesAndNestWithinEachOther) {
    LoadScene(R"([
        {"name": "Camera", "components": [{"type": "Camera", "clear": "SolidColor", "background": [0, 0, 0, 1]}]},
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Ring", "rect": {"position": [-80, 0], "size": [100, 100]},
             "components": [{"type": "Circle", "fill": false, "thickness": 20, "color": "#202020"},
                            {"type": "ShapeMask", "showMaskGraphic": false}],
             "children": [{"name": "Photo", "rect": {"size": [140, 140]}, "components": [{"type": "Image", "color": "#FFFFFF"}]}]},
            {"name": "Disc", "rect": {"position": [80, 0], "size": [100, 100]},
             "components": [{"type": "Circle", "color": "#202020"}, {"type": "ShapeMask", "showMaskGraphic": false}],
             "children": [
                {"name": "Square", "rect": {"position": [40, 0], "size": [60, 60]},
                 "components": [{"type": "Image", "color": "#0000FF"}, {"type": "ShapeMask"}],
                 "children": [{"name": "Inner", "rect": {"position": [0, 20], "size": [140, 20]},
                               "components": [{"type": "Image", "color": "#FFFFFF"}]}]}]},
            {"name": "After", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [20, 20]},
             "components": [{"type": "Image", "color": "#FF0000"}]}]}])");
    const Picture picture = Draw();
    Keep(picture, "shape_masks");
    // The ring's hole keeps the photo out, where the outline's hull would let it in.
    EXPECT_THAT(Mean(picture, 75, 95, 10, 10), NearColor(Vec4(0, 0, 0, 255), 2));
    EXPECT_THAT(Mean(picture, 115, 97, 6, 6), NearColor(Vec4(255, 255, 255, 255), 2));
    EXPECT_THAT(Mean(picture, 12, 12, 6, 6), NearColor(Vec4(0, 0, 0, 255), 2));
    // Inside the disc, the square shows; past the disc's edge, neither the square nor what it holds.
    EXPECT_THAT(Mean(picture, 256, 90, 8, 6), NearColor(Vec4(0, 0, 255, 255), 2));
    EXPECT_THAT(Mean(picture, 256, 117, 8, 6), NearColor(Vec4(255, 255, 255, 255), 2));
    EXPECT_THAT(Mean(picture, 300, 90, 6, 6), NearColor(Vec4(0, 0, 0, 255), 2));
    EXPECT_THAT(Mean(picture, 300, 117, 6, 6), NearColor(Vec4(0, 0, 0, 255), 2));
    // The inner strip runs beyond the square on the left, inside the disc: the square clips it there.
    EXPECT_THAT(Mean(picture, 225, 117, 10, 6), NearColor(Vec4(0, 0, 0, 255), 2));
    // What follows the masks draws whole.
    EXPECT_THAT(Mean(picture, 2, 182, 16, 16), NearColor(Vec4(255, 0, 0, 255), 2));

    EXPECT_EQ(HitAt({260, 118}), "Inner");
    EXPECT_EQ(HitAt({300, 118}), "") << "outside the disc, nothing below it is hit";
}

TEST_F(UiDrawing, RightToLeftTextReadsFromTheRightAmongLeftToRightText) {
    WriteContent("fonts/Hebrew.ttf", ReadFile(MORVANE_HEBREW_FONT));
    const Asset<Font> font = LoadAsset<Font>("fonts/Hebrew.ttf");
    ASSERT_TRUE(font);
    // The bytes that the glyphs show, from left to right.
    auto shown = [&](std::string text, float width = 0) {
        const TextRun run{std::move(text), {.font = font.Get(), .size = 20}};
        TextLayout layout = SetText(std::span(&run, 1), {.width = width});
        // Lines are 24 units apart, and a glyph's middle lies well within its line.
        auto line = [](const PlacedGlyph& glyph) { return std::floor(-(glyph.min.y + glyph.size.y / 2) / 24); };
        std::ranges::sort(layout.glyphs, [&](const PlacedGlyph& a, const PlacedGlyph& b) {
            return line(a) != line(b) ? line(a) < line(b) : a.min.x < b.min.x;
        });
        std::vector<int> sources;
        for (const PlacedGlyph& glyph : layout.glyphs) sources.push_back(glyph.source);
        return sources;
    };
    // Hebrew letters take two bytes each: alef at 4, bet at 6, gimel at 8.
    EXPECT_THAT(shown("abc אבג"), testing::ElementsAre(0, 1, 2, 8, 6, 4));
    // A paragraph that starts in Hebrew puts its first word on the right, the Latin word still reading rightwards.
    EXPECT_THAT(shown("אב xy"), testing::ElementsAre(5, 6, 2, 0));
    // Wrapped, each line is turned round on its own: the first words stay on the first line.
    EXPECT_THAT(shown("אב גד", 30), testing::ElementsAre(2, 0, 7, 5));

    LoadScene(R"([
        {"name": "Camera", "components": [{"type": "Camera", "clear": "SolidColor", "background": [0, 0, 0, 1]}]},
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Greeting", "rect": {"size": [300, 40]},
             "components": [{"type": "Label", "text": "Shalom שלום", "font": "fonts/Hebrew.ttf", "fontSize": 24,
                             "alignment": "MiddleCenter"}]}]}])");
    Keep(Draw(), "right_to_left");
}

TEST_F(UiDrawing, AWorldLabelShowsThroughTheScreensCameraAndKeepsItsGlyphsInsideTheirAtlas) {
    // A tag in the scene, as a measure's length: no camera is the main one, so the one on the screen shows it.
    LoadScene(R"([
        {"name": "Eye", "position": [0, 0, -2],
         "components": [{"type": "Camera", "clear": "SolidColor", "background": [0, 0, 0, 1]}]},
        {"name": "Walker", "active": false, "tag": "MainCamera", "position": [0, 0, 0.05],
         "components": [{"type": "Camera", "clear": "SolidColor", "background": [0, 0, 0, 1]}]},
        {"name": "Tag", "rect": {"size": [120, 40]}, "scale": 0.01, "components": [{"type": "Canvas", "mode": "World"}],
         "children": [{"name": "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                       "components": [{"type": "Label", "text": "2.5 m", "fontSize": 20, "alignment": "MiddleCenter",
                                       "wrap": false}]}]}])");
    const Picture picture = Draw();
    Keep(picture, "world_label");
    EXPECT_GT(Inked(picture, {100, 80, 120, 40}), 40) << "the length reads in the middle of the view";

    auto insideAtlas = [](const TextLayout& laid) {
        for (const PlacedGlyph& glyph : laid.glyphs) {
            if (glyph.uvMin.x < 0 || glyph.uvMin.y < 0 || glyph.uvMax.x > 1 || glyph.uvMax.y > 1) return false;
        }
        return !laid.glyphs.empty();
    };
    auto& label = At<Label>("/Tag/Text");
    EXPECT_TRUE(insideAtlas(label.Layout()));

    // The walker's camera, tagged main while it was off, comes on with the tag just behind it: the label is drawn
    // for it at the density of its near plane, not at thousands of pixels a glyph.
    ObjectAt("/Walker").SetActive(true);
    Draw();
    EXPECT_LT(At<Canvas>("/Tag").PixelsPerUnit(), 8);
    EXPECT_TRUE(insideAtlas(label.Layout()));

    // However large text stands on the screen, its glyphs are drawn at a size that fits.
    const TextLayout huge = Engine::SetText(std::vector<TextRun>{{"Wm", {.size = 20}, 0}}, {.pixelsPerUnit = 600});
    EXPECT_TRUE(insideAtlas(huge));
    EXPECT_NEAR(huge.size.y, LinePitch(20), 1) << "in the same units as at any density";
}

TEST_F(UiDrawing, LabelsAreSharpAtEveryScaleAndWrapInTheirWidth) {
    LoadScene(R"([
        {"name": "Camera", "components": [{"type": "Camera", "clear": "SolidColor", "background": [0, 0, 0, 1]}]},
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Small", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [4, -4],
                                       "size": [300, 20]},
             "components": [{"type": "Label", "text": "Hamburgefonstiv 0123", "fontSize": 12}]},
            {"name": "Large", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [4, -24],
                                       "size": [150, 120]},
             "scale": 1.5,
             "components": [{"type": "Label", "text": "Wrapped into lines at spaces", "fontSize": 20}]},
            {"name": "Rich", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [4, 4],
                                      "size": [312, 30]},
             "components": [{"type": "RichLabel", "fontSize": 16,
                             "text": "<b>Bold</b> <i>italic</i> <color=#FF4040>red</color> <size=150%>big</size>"}]}]}])");
    const Picture picture = Draw();
    Keep(picture, "labels");
    auto& large = At<Label>("/Hud/Large");
    EXPECT_EQ(large.Layout().lines, 2);
    EXPECT_EQ(large.Layout().size.y, 2 * 24);
    EXPECT_GT(Inked(picture, {4, 180, 150, 16}), 100) << "the small label draws";

    // Sharp text has pixels of full ink: at every scale the stems cover whole pixels.
    int full = 0;
    for (int row = 80; row < 170; ++row) {
        for (int column = 4; column < 230; ++column) full += picture.At(column, row).r > 250;
    }
    EXPECT_GT(full, 300);

    auto& rich = At<RichLabel>("/Hud/Rich");
    EXPECT_EQ(rich.PlainText(), "Bold italic red big");
    rich.SetText("Read the <link=\"terms\">terms</link> first");
    const float wordStart = Engine::SetText(std::vector<TextRun>{{"Read the ", {.size = 16}, 0}}, {}).size.x;
    EXPECT_EQ(rich.LinkAt({4 + wordStart + 10, 20}), "terms");
    EXPECT_EQ(rich.LinkAt({4 + wordStart - 10, 20}), "");
    EXPECT_GT(Mean(picture, 4, 4, 312, 30).x, Mean(picture, 4, 4, 312, 30).y) << "the red word";
}

TEST_F(UiDrawing, AGlyphLargerThanAnAtlasStaysBlankAndTheTextBesideItDraws) {
    LoadScene(R"([
        {"name": "Camera", "components": [{"type": "Camera", "clear": "SolidColor", "background": [0, 0, 0, 1]}]},
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Huge", "rect": {"size": [3000, 2000]},
             "components": [{"type": "Label", "text": "MW", "fontSize": 1600, "wrap": false}]},
            {"name": "Small", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [4, -4],
                                       "size": [300, 20]},
             "components": [{"type": "Label", "text": "Hamburgefonstiv 0123", "fontSize": 12}]}]}])");
    EXPECT_GT(At<Label>("/Hud/Huge").PreferredSize(0), 1000) << "it still takes its room";
    const Picture picture = Draw();
    EXPECT_GT(Inked(picture, {4, 180, 150, 16}), 100);
}

TEST_F(UiDrawing, AnOpaquePanelOverTheWholeScreenSparesTheCamerasUnderIt) {
    struct Case {
        const char* panel;
        bool spares;
    };
    const Case cases[] = {
        {R"("rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, "components": [{"type": "Image"}])", true},
        {R"("rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-2, 0]}, "components": [{"type": "Image"}])",
         false},
        {R"("rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            "components": [{"type": "Image", "color": "#FFFFFFFE"}])", false},
        {R"("rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            "components": [{"type": "CanvasGroup", "alpha": 0.99}, {"type": "Image"}])", false},
        {R"("rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            "components": [{"type": "Image", "color": "#000000"}, {"type": "RectMask", "padding": [0, 0, 4, 0]}],
            "children": [{"name": "Inside", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                          "components": [{"type": "Image"}]}])", false},
    };
    WriteContent("materials/Red.json", R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": "#FF0000"}})");
    for (const Case& each : cases) {
        LoadScene(fmt::format(R"([
            {{"name": "Camera", "position": [0, 0, -3],
              "components": [{{"type": "Camera", "clear": "SolidColor", "background": [0, 0, 1, 1]}}]}},
            {{"name": "Box", "components": [{{"type": "MeshFilter", "mesh": "shapes/Cube"}},
                                           {{"type": "MeshRenderer", "materials": ["materials/Red"]}}]}},
            {{"name": "Hud", "components": [{{"type": "Canvas"}}], "children": [{{"name": "Panel", {}}}]}}])",
                              each.panel));
        SCOPED_TRACE(each.panel);
        Draw();
        SceneObject& box = ObjectAt("/Box");
        const std::int64_t drawn = system->ViewsDrawn();
        for (int frame = 0; frame < 3; ++frame) {
            box.SetPosition({0.1f * static_cast<float>(frame + 1), 0, 0});
            Draw();
        }
        EXPECT_EQ(system->ViewsDrawn(), each.spares ? drawn : drawn + 3);
        // Once the panel goes, the view is drawn again as the scene stands now.
        const std::int64_t before = system->ViewsDrawn();
        ObjectAt("/Hud/Panel").SetActive(false);
        Draw();
        EXPECT_EQ(system->ViewsDrawn(), each.spares ? before + 1 : before);
    }
}

}  // namespace
}  // namespace Testing
