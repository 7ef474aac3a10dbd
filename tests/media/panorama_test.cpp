/*
 * Checks the 360-degree picture viewer in two stages. The first tests feed plain data to address
 * parsing, variant grouping, the face cache and the settings parser, and need no scene. The later
 * ones share a fixture that writes picture folders, indexes them and loads a small scene around an
 * App360Loader. They drive it through the view variable or a marker, run frames until loading is
 * over, then read the result from the two cubes, the labels and the variant variable. The order
 * matters: files before index, index before scene, and a finished load before any check of the
 * faces.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/assets/assets.h"
#include "engine/core/files.h"
#include "engine/core/maths/rotation.h"
#include "engine/io/picture_codecs.h"
#include "engine/platform/window.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/render_system.h"
#include "engine/text/localisation.h"
#include "maps/poi/poi_overlay.h"
#include "media/panorama/panorama_viewer.h"
#include "media_test.h"
#include "navigation/cameras/look_cameras.h"
#include "support/paths.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Backslashes count as slashes and empty parts between dots are dropped, so "..Hall..Day" gives
// folder "Hall" and variant "Day". With one part after the folder, that part is the variant; with
// two, the first is the key and the second the variant. Further parts are ignored, as "more"
// shows.
TEST(PanoramaAddress, FolderVariantAndKeyComeFromTheDots) {
    struct Case {
        std::string address, folder;
        std::optional<std::string> key, variant;
    };
    for (const Case& c : {Case{"360/Hall", "360/Hall", {}, {}}, Case{"360\\Hall.Night", "360/Hall", {}, "Night"},
                          Case{"360/Hall.k.Night.more", "360/Hall", "k", "Night"}, Case{"..Hall..Day", "Hall", {}, "Day"},
                          Case{"", "", {}, {}}}) {
        const Panorama::Address parsed = Panorama::ParseAddress(c.address);
        EXPECT_EQ(parsed.folder, c.folder) << c.address;
        EXPECT_EQ(parsed.key, c.key) << c.address;
        EXPECT_EQ(parsed.variant, c.variant) << c.address;
    }
    // ParentOf cuts at the slash; a path without one is its own parent, so a caller that climbs
    // upwards must not wait for an empty result.
    EXPECT_EQ(Panorama::ParentOf("360/Hall"), "360");
    EXPECT_EQ(Panorama::ParentOf("Hall"), "Hall");
}

// The five folder names fall under three bases. The first variant in the given order becomes the
// default path, so the order of the index decides what opens when no variant is asked for. The
// keyed "Hall.x.Day" adds no second "Day" to the hall. A base with a variant but no plain folder,
// like the garden, still gets a default, while a plain folder is its own default and lists no
// variants.
TEST(PanoramaVariants, SiblingFoldersMakeABaseWithItsVariantsInIndexOrder) {
    const Panorama::VariantTable table =
        Panorama::FolderData("360/Hall", {"Hall.Day", "Hall.Night", "Roof", "Hall.x.Day", "Garden.Day"});
    ASSERT_EQ(table.size(), 3U);
    const Panorama::VariantEntry& hall = table.at("360/Hall");
    EXPECT_EQ(hall.defaultPath, "360/Hall.Day");
    EXPECT_THAT(hall.variants, ElementsAre(std::pair<std::string, std::string>{"Day", "360/Hall.Day"},
                                           std::pair<std::string, std::string>{"Night", "360/Hall.Night"}));
    EXPECT_EQ(table.at("360/Roof").defaultPath, "360/Roof");
    EXPECT_THAT(table.at("360/Roof").variants, IsEmpty());
    EXPECT_EQ(table.at("360/Garden").defaultPath, "360/Garden.Day");
}

// Age is counted from the time of adding, not of use. Three views of six faces fill the 18 places;
// the six faces of a fourth then push out exactly those of v0, although v0/0 was looked up just
// before. Adding a key that is already there moves it to the front without growing the cache.
TEST(PanoramaCache, TheOldestEntriesLeaveFirstWhateverWasUsed) {
    Panorama::NewestFirstCache<int> cache;
    cache.capacity = 18;
    for (int view = 0; view < 3; ++view) {
        for (int face = 0; face < 6; ++face) cache.Add(fmt::format("v{}/{}", view, face), view);
    }
    EXPECT_TRUE(cache.Find("v0/0"));  // a lookup moves nothing
    for (int face = 0; face < 6; ++face) cache.Add(fmt::format("v3/{}", face), 3);
    EXPECT_EQ(cache.Size(), 18U);
    EXPECT_FALSE(cache.Has("v0/0"));
    EXPECT_FALSE(cache.Has("v0/5"));
    EXPECT_TRUE(cache.Has("v1/0"));
    cache.Add("v1/0", 9);  // added again, it is the newest
    EXPECT_EQ(cache.Entries().front().first, "v1/0");
    EXPECT_EQ(cache.Size(), 18U);
}

// A partial record is valid: xAxisMin is taken from the text while xAxisMax stays at 180, focalMin
// at 30 and the gyro on. A text that is no JSON object gives no record and one warning, never an
// exception, which is why a view with a bad info file can still be handled.
TEST(PanoramaInfo, MissingKeysKeepTheirDefaultsAndOtherTextsGiveNoRecord) {
    Engine::Runtime runtime;
    // The capture has to exist before the first Parse, since the last check counts the warnings
    // that it collected: one for each of the three refused texts, and none for the good one.
    Engine::Log::Capture log{Engine::Log::Capture::Printing::Stops};
    const auto info = Info360::Parse(R"({"name": {"entries": [{"language": "fr", "text": "Le hall"}]},
        "startOffset": {"x": 10, "y": 90, "z": 0}, "focalDefault": 60, "limitXAxis": true, "xAxisMin": -40,
        "pointsOfInterest": [{"position": {"x": -5, "y": 30}, "distance": 3, "link": "360/Roof", "linkType": 3}]})",
                                     "info.json");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name.GetText("fr"), "Le hall");
    EXPECT_EQ(info->startOffset, Engine::Vec3(10, 90, 0));
    EXPECT_EQ(info->xAxisMin, -40);
    EXPECT_EQ(info->xAxisMax, 180);
    EXPECT_EQ(info->focalMin, 30);
    EXPECT_TRUE(info->useGyro);
    ASSERT_EQ(info->pointsOfInterest.size(), 1U);
    EXPECT_EQ(info->pointsOfInterest[0].linkType, Info360::Poi::LinkType::view360);
    EXPECT_EQ(info->pointsOfInterest[0].position, Engine::Vec2(-5, 30));
    for (const std::string text : {"[1, 2]", "{broken", ""}) EXPECT_FALSE(Info360::Parse(text, "info.json")) << text;
    EXPECT_EQ(log.Take(Engine::Log::Level::Warning).size(), 3U);
}

// The button sits two levels below the root, so code that looks for it has to search the children
// and not just the marker itself.
constexpr std::string_view kMarker = R"({"name": "Marker", "children": [{"name": "Pin", "children": [
    {"name": "Go", "rect": {}, "components": [{"type": "Button"}]}]}]})";

// Packaged views, variables and templates on disk, with a viewer scene that reads them. The views
// differ on purpose: the day hall has settings, minimap and markers, the night hall only a name,
// the roof no settings and five faces, the tags two markers without a button, and the probe faces
// painted by direction. Tests may change the variables freely, since the constructor runs anew for
// each test.
class PanoramaTest : public Testing::MediaTest {
protected:
    PanoramaTest() {
        WriteContent("shaders/panorama_face.glsl",
                     Engine::ReadFile(Testing::SourceDir() / "content/sample-packs/residence/shaders/panorama_face.glsl"));
        WriteContent("templates/marker.json", kMarker);
        WriteContent("data/View.json", R"({"type": "StringVariable"})");
        WriteContent("data/Variant.json", R"({"type": "StringVariable"})");
        // "Floor1" is both a term here and the layer of the day hall. The minimap label can show
        // "Rez-de-chaussée" only when the table is loaded and French is chosen.
        Engine::Service<Engine::Localisation>().LoadTable(
            "Views", R"({"languages": [{"code": "fr", "name": "Français"}], "terms": {"Floor1": {"fr": "Rez-de-chaussée"}}})",
            "a test");
        Engine::Service<Engine::Localisation>().SetLanguage("fr");
        // The second marker names a template that is never written, so that one bad marker can be
        // seen to leave the first one standing.
        WriteView("360/Hall.Day", R"({"name": {"entries": [{"language": "fr", "text": "Le hall, de jour"}]},
            "layer": "Floor1", "startOffset": {"x": 10, "y": 90, "z": 0},
            "pointsOfInterest": [{"position": {"x": 0, "y": 45}, "distance": 4,
                                  "poiResourcePath": "templates/marker", "link": "360/Roof", "linkType": 3},
                                 {"poiResourcePath": "templates/missing", "link": "x", "linkType": 0}]})",
                  true);
        WriteView("360/Hall.Night", R"({"name": {"entries": [{"language": "fr", "text": "Le hall, de nuit"}]}})", false);
        WriteView("360/Roof", "", false);
        // Removed before the index is written, so the index lacks this face too. The top is the
        // last face in loading order, index 5, which the tests read with Faces().back().
        std::filesystem::remove(folder / "packaged/360/Roof/Cube360_top.jpg");
        // This marker has an overlay component but no button, so its link has to be followed
        // through the overlay's own event.
        WriteContent("templates/tag.json", R"({"name": "Tag", "children": [{"name": "Pin", "components": [{"type": "PointOfInterestOverlay2"}]}]})");
        WriteContent("templates/note.json", R"({"name": "Note", "children": [{"name": "Pin", "children": [
            {"name": "Rich", "rect": {}, "components": [{"type": "RichLabel"}]}, {"name": "Plain", "rect": {}, "components": [{"type": "Label"}]}]}]})");
        WriteView("360/Tags", R"({"pointsOfInterest": [{"poiResourcePath": "templates/tag", "link": "360/Roof", "linkType": 3},
                                                      {"poiResourcePath": "templates/note", "link": "Le salon", "linkType": 4}]})",
                  false);
        WriteProbe();
        // Must come after the last file is written and before the scene loads: a view that is not
        // in the index counts as unknown, as the last test shows.
        IndexPackagedData();
        // The paths that start with "./" are resolved from the viewer's own object, so renaming a
        // child here means changing the matching field as well.
        LoadScene(R"([{"name": "Viewer", "components": [{"type": "App360Loader", "source": "PackagedData",
            "stringVariable": "data/View", "currentVariantVariable": "data/Variant", "poiState": true,
            "titleGo": "./Title", "titleLabel": "./Title", "minimapParent": "./Minimap", "minimapImage": "./Minimap",
            "minimapLayer": "./Minimap/Floor/Label", "cameraLook": "./Rig", "canvas360": "./Hud"}],
          "children": [{"name": "Rig", "components": [{"type": "Camera", "nearPlane": 0.1}, {"type": "TransformGesture"}, {"type": "CameraLookBehaviour"}, {"type": "CameraZoomBehaviour"}]},
                       {"name": "Hud", "rect": {}, "components": [{"type": "Canvas"}]},
                       {"name": "Title", "rect": {}, "components": [{"type": "Label"}]},
                       {"name": "Minimap", "rect": {}, "components": [{"type": "Image"}], "children": [
                         {"name": "Floor", "rect": {}, "children": [{"name": "Label", "rect": {}, "components": [{"type": "Label"}]}]}]}]}])");
        viewer = &At<App360Loader>("/Viewer");
        // The test holds the same variable assets that the scene names, so setting a value here
        // reaches the viewer, and what the viewer writes can be read back.
        view = Engine::LoadAsset<Morvane::DataType::StringVariable>("data/View");
        variant = Engine::LoadAsset<Morvane::DataType::StringVariable>("data/Variant");
    }

    /// The colour of a direction in the probe view: each channel one axis, from -1 at 0 to 1 at 255.
    static Engine::Pixel ColourOf(Engine::Vec3 d) {
        // Normalising first keeps the channels within 0 to 255 and makes the length of the
        // direction irrelevant. Straight ahead, (0, 0, 1), becomes (128, 128, 255), because 127.5
        // rounds up; straight back has blue 0.
        d = glm::normalize(d);
        const auto channel = [](float c) { return static_cast<std::uint8_t>(std::lround(127.5f + 127.5f * c)); };
        return Engine::Pixel{channel(d.x), channel(d.y), channel(d.z), 255};
    }

    /// A view whose faces are painted as a camera at the centre, turned as each face and 90 degrees wide, would see
    /// a world whose colour is its direction: the way the views are taken.
    void WriteProbe() {
        // Pitch, yaw and roll in degrees, in the order of kFaceFiles: back, bottom, front, left,
        // right, top. The loop uses one index for both lists, so a change in the order of either
        // paints the wrong sides.
        constexpr std::array<Engine::Vec3, 6> kTurns = {Engine::Vec3{0, 180, 0}, {90, 0, 0}, {0, 0, 0},
                                                        {0, -90, 0},             {0, 90, 0}, {-90, 0, 0}};
        constexpr int kSide = 64;
        for (std::size_t face = 0; face < 6; ++face) {
            Engine::Picture picture(kSide, kSide, Engine::Channels::Rgb);
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    // The ray through the centre of the pixel, on a plane at distance 1. Its edges
                    // at -1 and 1 give the 90 degrees. With 64 pixels, x = 0 gives -0.984 and x =
                    // 63 gives 0.984, so neighbouring faces meet without sharing a pixel. Row 0
                    // has the lowest y.
                    const Engine::Vec3 seen{2 * (x + 0.5f) / kSide - 1, 2 * (y + 0.5f) / kSide - 1, 1};
                    picture.At(x, y) = ColourOf(Engine::FromEuler(kTurns[face]) * seen);
                }
            }
            folder.Write(fmt::format("packaged/360/Probe/{}.jpg", Cube360Behaviour::kFaceFiles[face]),
                         Engine::EncodeJpeg(picture, 95));
        }
    }

    // Writes the six faces as small one-colour pictures, since only their names and presence
    // matter to the tests that use them. An empty info text writes no info.json at all, which is
    // not the same as an empty file. The minimap is 30 wide, and the first viewer test looks for
    // that width.
    void WriteView(const std::string& path, std::string_view info, bool minimap) {
        for (const std::string_view face : Cube360Behaviour::kFaceFiles) {
            WritePicture(fmt::format("packaged/{}/{}.jpg", path, face), 8, 8);
        }
        if (!info.empty()) folder.Write(fmt::format("packaged/{}/info.json", path), info);
        if (minimap) WritePicture(fmt::format("packaged/{}/Minimap.png", path), 30, 20);
    }

    /// Sets the address as a gallery item does, and waits until the view is shown.
    void Show(const std::string& address) {
        view->Set(address);
        // An ASSERT in a helper leaves only the helper, so after a timeout the calling test goes
        // on and its own checks fail too. RoutinesIdle stands last because it runs frames, which
        // is useful only when both cubes look idle.
        ASSERT_TRUE(RunUntil([&] { return !viewer->cubeFront->IsLoading() && !viewer->cubeBack->IsLoading() && RoutinesIdle(); }));
    }
    // Runs frames before it answers. Right after the address is set no load may have begun, and
    // both cubes would still look idle from the view before; a load that starts in these frames
    // makes the answer false.
    bool RoutinesIdle() { RunFrames(); return !viewer->cubeFront->IsLoading(); }
    /// The cube that shows a whole view, once neither is loading.
    Cube360Behaviour* ShownCube() const {
        if (viewer->cubeFront->IsLoading() || viewer->cubeBack->IsLoading()) return nullptr;
        for (Cube360Behaviour* cube : {viewer->cubeFront.Get(), viewer->cubeBack.Get()}) {
            // Full opacity alone is not enough, because a blank cube also has alpha 1. Face 5 is
            // the last to load, so its picture stands for a whole view; a view that lacks its top,
            // like the roof, does not qualify.
            if (cube->Alpha() == 1 && cube->Face(5)->SharedMaterial()->GetTexture("_MainTex")) return cube;
        }
        return nullptr;
    }

    /// The names of the pictures on the shown cube's faces, in loading order.
    std::vector<std::string> Faces() const {
        // Reads cubeBack, which holds the view's pictures once the load on cubeFront is over, so
        // it must be called after Show. The names are file names without the extension and are
        // alike for all views: they tell which faces are filled, not which view they belong to.
        std::vector<std::string> names;
        for (std::size_t i = 0; i < 6; ++i) {
            const auto texture = viewer->cubeBack->Face(i)->SharedMaterial()->GetTexture("_MainTex");
            names.push_back(texture ? texture->Name() : "none");
        }
        return names;
    }

    App360Loader* viewer = nullptr;
    Engine::Asset<Morvane::DataType::StringVariable> view, variant;
};

// The address has no variant and the variable none yet, so the first one in the index, "Day", is
// opened and written to the variable. Current360 keeps the address as asked for, without the
// variant.
TEST_F(PanoramaTest, AViewOpensInItsDefaultVariantWithItsSettingsTitleMinimapAndMarkers) {
    Show("360/Hall");
    EXPECT_EQ(viewer->Current360(), "360/Hall");
    EXPECT_EQ(variant->Value(), "Day");
    EXPECT_THAT(Faces(), ElementsAre("Cube360_back", "Cube360_bottom", "Cube360_front", "Cube360_left",
                                     "Cube360_right", "Cube360_top"));
    EXPECT_EQ(viewer->cubeBack->Alpha(), 1);
    EXPECT_EQ(viewer->cubeBack->Owner().LocalScale(), Engine::Vec3(1.1f));
    EXPECT_TRUE(ObjectAt("/Viewer/Title").IsActiveInHierarchy());
    EXPECT_EQ(At<Engine::Label>("/Viewer/Title").Text(), "Le hall, de jour");
    EXPECT_TRUE(ObjectAt("/Viewer/Minimap").IsActiveInHierarchy());
    EXPECT_EQ(At<Engine::Image>("/Viewer/Minimap").sprite->texture->Width(), 30);
    EXPECT_EQ(At<Engine::Label>("/Viewer/Minimap/Floor/Label").Text(), "Rez-de-chaussée");
    // The start offset turns the cube and starts the look camera at the pitch, negated.
    const Engine::Vec3 forward = viewer->cubeBack->Owner().Rotation() * Engine::Axes::Forward;
    EXPECT_NEAR(forward.x, 1, 1e-5);
    // The yaw of 90 sits in the cube alone, so the camera's x stays 0; adding it here as well
    // would turn the visitor twice. The pitch of 10 arrives as -10 in y.
    EXPECT_EQ(At<Morvane::CameraLookBehaviour>("/Viewer/Rig").currentRotation, Engine::Vec2(0, -10));
    // One marker: the one whose template is missing is skipped.
    ASSERT_EQ(viewer->displayedPoi.size(), 1U);
    EXPECT_THAT(TakeWarnings(), testing::Contains(testing::HasSubstr("templates/missing")));
}

// A variant in the address wins and is written to the variable. An address without one takes the
// variable's value if the view has that variant, and a view without variants leaves the variable
// alone, so the choice survives a visit to the roof.
TEST_F(PanoramaTest, AMarkerLeadsToAnotherViewWhichKeepsTheVariantAndHasNoSettingsOfItsOwn) {
    Show("360/Hall.Night");
    EXPECT_EQ(variant->Value(), "Night") << "The switcher must show the variant of the address.";
    EXPECT_EQ(At<Engine::Label>("/Viewer/Title").Text(), "Le hall, de nuit");
    EXPECT_FALSE(ObjectAt("/Viewer/Minimap").IsActiveInHierarchy());

    Show("360/Hall.Day");
    ASSERT_EQ(viewer->displayedPoi.size(), 1U);
    // Valid only until the next view is shown, which empties displayedPoi; nothing below the press
    // may use it.
    Engine::SceneObject& marker = *viewer->displayedPoi[0];
    marker.FindInChildren<Engine::Button>()->Press();
    // Waits for the address first: just after the press the front cube may still be idle, and the
    // loading flag alone would end the wait too early.
    ASSERT_TRUE(RunUntil([&] { return viewer->Current360() == "360/Roof" && !viewer->cubeFront->IsLoading(); }));
    RunFrames(2);
    EXPECT_EQ(view->Value(), "360/Roof");
    // The roof has no info file: no title, no minimap, no markers, and the face it lacks shows nothing.
    EXPECT_FALSE(ObjectAt("/Viewer/Title").IsActiveInHierarchy());
    EXPECT_FALSE(ObjectAt("/Viewer/Minimap").IsActiveInHierarchy());
    EXPECT_THAT(viewer->displayedPoi, IsEmpty());
    EXPECT_EQ(Faces().back(), "none");
    EXPECT_EQ(variant->Value(), "Day");

    // Back to the hall, the chosen variant holds.
    variant->Set("Night");
    // Asks for the hall without a variant while the variable says "Night". The night title shows
    // that the stored choice goes before the default, which would be "Day".
    Show("360/Hall");
    EXPECT_EQ(At<Engine::Label>("/Viewer/Title").Text(), "Le hall, de nuit");
    TakeWarnings();
}

TEST_F(PanoramaTest, AMarkerWithoutAButtonLinksThroughItsLabelAndATextMarkerFillsItsPlainLabel) {
    Show("360/Tags");
    ASSERT_TRUE(RunUntil([&] { return ShownCube() != nullptr && viewer->displayedPoi.size() == 2; }));
    // The search includes inactive objects, so the overlay is found whether or not its object is
    // active at this moment.
    auto& overlay = *viewer->displayedPoi[0]->FindInChildren<PointOfInterestOverlay2>(Engine::Inactive::Include);
    EXPECT_EQ(overlay.mPoiCanvasParent.Get(), ObjectAt("/Viewer/Hud").Get<Engine::UiRect>()) << "the label goes on the view's canvas";
    EXPECT_EQ(viewer->displayedPoi[1]->Find("Pin/Plain")->Require<Engine::Label>().Text(), "Le salon");
    // The text goes to the plain label only; the rich label in the same template stays empty.
    EXPECT_EQ(viewer->displayedPoi[1]->Find("Pin/Rich")->Require<Engine::RichLabel>().Text(), "");
    // The link is followed even though the value raised is false, so the event itself counts and
    // not the state it carries.
    overlay.onPoiToggleClick.Raise(false);
    ASSERT_TRUE(RunUntil([&] { return viewer->Current360() == "360/Roof" && !viewer->cubeFront->IsLoading(); }));
    TakeWarnings();
}

// Faces load in order, so once face 5 has a picture all six slots have been gone through. The roof
// has no picture for that slot and must clear it, or the ceiling of the hall would hang over the
// roof.
TEST_F(PanoramaTest, AnInterruptedLoadLeavesNoPictureOfItsViewOnAFaceThatTheNextLacks) {
    view->Set("360/Hall.Day");
    Cube360Behaviour& loading = *viewer->cubeFront;
    // Waiting for the last slot matters: interrupted earlier, it would be empty anyway and the
    // check for "none" would pass without proving anything.
    ASSERT_TRUE(RunUntil([&] { return loading.Face(5)->SharedMaterial()->GetTexture("_MainTex") != nullptr; }));
    ASSERT_TRUE(loading.IsLoading());  // fading in, when the visitor moves on
    Show("360/Roof");
    EXPECT_EQ(Faces().back(), "none");
    EXPECT_EQ(Faces().front(), "Cube360_back");
    TakeWarnings();
}

TEST_F(PanoramaTest, GoingBackAndForthLeavesTheTexturesAsTheyWere) {
    Show("360/Hall.Day");
    Show("360/Roof");
    RunFrames(3);
    // The baseline is taken after both views were shown. The 25 rounds below show 6 + 5 faces
    // each, 275 in all, so even a small leak per round would soon pass the margin of 6.
    const std::size_t before = Engine::LiveAssets<Engine::Texture>().size();
    for (int i = 0; i < 25; ++i) {
        Show("360/Hall.Night");
        Show("360/Roof");
    }
    RunFrames(3);
    EXPECT_LE(Engine::LiveAssets<Engine::Texture>().size(), before + 6);  // the night's faces stay in the cache
    // Switched off and emptied, the cache may no longer keep the night's six faces, so the margin
    // falls away and the count must return to the baseline.
    viewer->useCache = false;
    viewer->cachedTexture.Clear();
    for (int i = 0; i < 10; ++i) {
        Show("360/Hall.Night");
        Show("360/Roof");
    }
    RunFrames(3);
    EXPECT_LE(Engine::LiveAssets<Engine::Texture>().size(), before);
    TakeWarnings();
}

TEST_F(PanoramaTest, EveryFaceShowsItsOwnSideOfTheViewTheRightWayRound) {
    // Seen through the viewer, every point of the screen shows the colour of the direction that it looks in; a face
    // swapped or mirrored shows another.
    static const auto window = Engine::OpenWindow({.title = "tests", .size = {96, 96}, .headless = true});
    Engine::RenderSystem::Start(*window);
    // Woken again, so that its camera and faces are drawn by the renderer that started after them.
    ObjectAt("/Viewer").SetActive(false);
    ObjectAt("/Viewer").SetActive(true);
    Show("360/Probe");
    ASSERT_TRUE(RunUntil([&] { return ShownCube() != nullptr; }));
    auto& look = At<Morvane::CameraLookBehaviour>("/Viewer/Rig");
    const auto& camera = At<Engine::Camera>("/Viewer/Rig");
    // Four level looks for the sides, two at 80 degrees up and down for the top and bottom, and
    // (135, 35), close to a corner where three faces meet and a wrong seam would show.
    for (const Engine::Vec2& turn : {Engine::Vec2{0, 0}, {90, 0}, {180, 0}, {-90, 0}, {30, 80}, {-60, -80}, {135, 35}}) {
        look.currentRotation = turn;
        RunFrames(2);
        const Engine::Picture screen = Engine::RenderSystem::Find()->CaptureNow();
        // The centre and four points that do not mirror each other, so a flipped face cannot match
        // by symmetry.
        for (const Engine::Vec2& at : {Engine::Vec2{0.5f, 0.5f}, {0.2f, 0.3f}, {0.8f, 0.25f}, {0.3f, 0.85f}, {0.75f, 0.7f}}) {
            const Engine::Pixel shown = screen.At(static_cast<int>(at.x * screen.Width()), static_cast<int>(at.y * screen.Height()));
            const Engine::Pixel wanted = ColourOf(camera.ViewportPointToRay(at).direction);
            const int off = std::max({std::abs(shown.r - wanted.r), std::abs(shown.g - wanted.g), std::abs(shown.b - wanted.b)});
            // The margin, out of 255, takes up JPEG loss, filtering and rounding. Real mistakes
            // are far larger: front and back exchanged would give blue 0 instead of 255 at the
            // centre.
            EXPECT_LT(off, 24) << "looking " << turn.x << ", " << turn.y << " at " << at.x << ", " << at.y;
        }
    }
}

// The hall is shown first, so its pictures have to be taken off both cubes. The address is set
// directly instead of through Show, because nothing is loaded for it: the blank must be there
// after plain frames.
TEST_F(PanoramaTest, AnAddressThatTheIndexLacksGivesABlankCube) {
    Show("360/Hall.Day");
    view->Set("360/Nowhere");
    RunFrames();
    EXPECT_EQ(viewer->cubeFront->Alpha(), 1);
    EXPECT_EQ(viewer->cubeBack->Alpha(), 1);
    EXPECT_THAT(Faces(), testing::Each("none"));
    TakeWarnings();
}

}  // namespace
