// The menu takes what a product scene declares: its commands, camera poses, minimap and sun.

#include "scene/lighting/scene_configuration.h"
#include "engine/io/picture_codecs.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane;

// Builds a product scene with a SceneConfiguration and a menu with an ImportSceneConfiguration as
// two separate trees, runs two frames and reads the menu's widgets to see what crossed over. The
// two sides share no references: commands and cameras are paired by name. The product is made
// before the menu, so the configuration exists when the import looks for it. The second test makes
// the menu alone and expects it to stay as it was.
class SceneConfigurationImport : public EngineTest {};

TEST_F(SceneConfigurationImport, TheMenuTakesTheScenesCommandsPosesMinimapAndSun) {
    // The menu's picture has to be a real sprite, otherwise the later check for an empty sprite
    // would pass without anything having been cleared.
    WriteContent("pictures/old.png", EncodePng(Picture(2, 2)));
    WriteContent("pictures/old_sprite.json", R"({"type": "Sprite", "texture": "pictures/old.png"})");
    // Two cameras share the name Front but point at different objects, (1, 2, 3) and (9, 9, 9), so
    // the position that arrives tells which entry won. No minimap is declared.
    Make(R"({"name": "Product", "children": [
        {"name": "Front", "position": [1, 2, 3], "rotation": [0, 90, 0]},
        {"name": "Other", "position": [9, 9, 9]},
        {"name": "Sun", "components": [{"type": "SunTimeController"}]}],
      "components": [{"type": "SceneConfiguration", "sceneConfigurationData": {
        "commands": [{"name": "Floors", "state": "ENABLE_ACTIVE"}, {"name": "Palette", "state": "ENABLE"},
                     {"name": "Section", "state": "DISABLE"}],
        "cameras": [{"name": "Front", "cameraTr": "./Front"}, {"name": "Front", "cameraTr": "./Other"}],
        "sunTimeController": "./Sun"}}]})");
    Make(R"({"name": "Menu", "children": [
        {"name": "Floors", "components": [{"type": "Toggle"}]}, {"name": "Palette", "components": [{"type": "Toggle"}]},
        {"name": "Section", "components": [{"type": "Toggle"}]}, {"name": "Notes", "components": [{"type": "Toggle"}]},
        {"name": "Map", "components": [{"type": "Image", "sprite": "pictures/old_sprite"}]},
        {"name": "Camera"}, {"name": "Slider", "components": [{"type": "Slider"}]},
        {"name": "Time", "components": [{"type": "Label", "text": "—"}]}],
      "components": [{"type": "ImportSceneConfiguration",
        "sceneCommandsMenuToggles": [{"name": "Floors", "toggle": "./Floors"}, {"name": "Palette", "toggle": "./Palette"},
            {"name": "Section", "toggle": "./Section"}, {"name": "Notes", "toggle": "./Notes"}],
        "camerasTr": [{"name": "Front", "cameraTr": "./Camera"}], "minimapImages": ["./Map"],
        "sunLabel": "./Time", "sunSlider": "./Slider"}]})");
    RunFrames(2);

    EXPECT_TRUE(At<Toggle>("/Menu/Floors").IsOn());
    EXPECT_TRUE(ObjectAt("/Menu/Palette").IsActive());
    EXPECT_FALSE(At<Toggle>("/Menu/Palette").IsOn()) << "shown as it was";
    EXPECT_FALSE(ObjectAt("/Menu/Section").IsActive());
    EXPECT_FALSE(ObjectAt("/Menu/Notes").IsActive()) << "a command the scene does not name is hidden";
    EXPECT_TRUE(NearlyEqual(ObjectAt("/Menu/Camera").Position(), Vec3(1, 2, 3), 1e-5f)) << "the first pose of the name";
    EXPECT_FALSE(At<Image>("/Menu/Map").sprite) << "no minimap clears the picture";

    // The label starts as a dash and the slider has not been touched, so this text can only come
    // from the import.
    EXPECT_EQ(At<Label>("/Menu/Time").Text(), "14:00") << "the sun's hour from the start";
    At<Slider>("/Menu/Slider").SetValue(1);
    EXPECT_EQ(At<Label>("/Menu/Time").Text(), "21:00");
}

TEST_F(SceneConfigurationImport, WithoutAConfigurationNothingChanges) {
    Make(R"({"name": "Menu", "children": [{"name": "Floors", "components": [{"type": "Toggle"}]}],
      "components": [{"type": "ImportSceneConfiguration", "sceneCommandsMenuToggles": [{"name": "Floors", "toggle": "./Floors"}]}]})");
    RunFrames(2);
    // An absent configuration is not the same as an empty command list, which would hide Floors
    // just as Notes is hidden above.
    EXPECT_TRUE(ObjectAt("/Menu/Floors").IsActive());
}

}  // namespace
}  // namespace Testing
