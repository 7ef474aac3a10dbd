#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "scene/lighting/sun_time_controller.h"

namespace Morvane {

/// How a menu command stands in a scene: shown and switched on, shown as it was, or hidden.
enum class SceneCommandsMenuState { ENABLE_ACTIVE = 0, ENABLE = 1, DISABLE = 2 };

struct SceneCommandsMenu {
    static void Describe(Engine::TypeBuilder<SceneCommandsMenu>& type);
    std::string name;
    SceneCommandsMenuState state = SceneCommandsMenuState::ENABLE_ACTIVE;
};

/// A named camera pose: the world position and rotation of a transform.
struct SceneCameraPosition {
    static void Describe(Engine::TypeBuilder<SceneCameraPosition>& type);
    std::string name;
    Engine::Handle<Engine::SceneObject> cameraTr;
};

/// What a product scene tells the shared menu: its commands, camera poses, minimap and sun.
struct SceneConfigurationData {
    static void Describe(Engine::TypeBuilder<SceneConfigurationData>& type);
    std::vector<SceneCommandsMenu> commands;
    std::vector<SceneCameraPosition> cameras;
    Engine::Asset<Engine::Sprite> minimap;  ///< May be none.
    Engine::Handle<SunTimeController> sunTimeController;
};

/// Declares, in a product scene, what the menu offers for it.
class SceneConfiguration : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SceneConfiguration>& type);
    SceneConfigurationData sceneConfigurationData;
};

/// On the menu side: when it starts, finds the configuration among the loaded scenes and applies it to the menu's
/// cameras, command toggles, minimap images and sun slider. It runs once and does not follow later loads; a
/// product therefore loads its menu scene last.
class ImportSceneConfiguration : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ImportSceneConfiguration>& type);

    struct SceneCommandsMenuToggle {
        static void Describe(Engine::TypeBuilder<SceneCommandsMenuToggle>& type);
        std::string name;
        Engine::Handle<Engine::Toggle> toggle;
    };

    std::vector<SceneCommandsMenuToggle> sceneCommandsMenuToggles;
    std::vector<SceneCameraPosition> camerasTr;  ///< The menu's cameras, each named after the pose it takes.
    std::vector<Engine::Handle<Engine::Image>> minimapImages;
    Engine::Handle<Engine::Label> sunLabel;
    Engine::Handle<Engine::Slider> sunSlider;
    SceneConfigurationData sceneConfigurationData;

    void Refresh();

private:
    void OnStart() override;
    Engine::Routine Import();
};

}  // namespace Morvane
