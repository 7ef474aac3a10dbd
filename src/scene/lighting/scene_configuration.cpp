/*
 * Carries a scene's menu settings from the scene that declares them to the menu that shows them.
 * The importer waits until it is active, copies the first configuration it finds, and Refresh then
 * writes that copy to the menu's cameras, toggles, images and sun controller. Entries are paired
 * by exact name, and the first match counts when names repeat.
 */
#include "scene/lighting/scene_configuration.h"

#include "engine/core/log.h"

namespace Morvane {

void SceneCommandsMenu::Describe(Engine::TypeBuilder<SceneCommandsMenu>& type) {
    type.Field("name", &SceneCommandsMenu::name).Field("state", &SceneCommandsMenu::state);
}

void SceneCameraPosition::Describe(Engine::TypeBuilder<SceneCameraPosition>& type) {
    type.Field("name", &SceneCameraPosition::name).Field("cameraTr", &SceneCameraPosition::cameraTr);
}

void SceneConfigurationData::Describe(Engine::TypeBuilder<SceneConfigurationData>& type) {
    type.Field("commands", &SceneConfigurationData::commands)
        .Field("cameras", &SceneConfigurationData::cameras)
        .Field("minimap", &SceneConfigurationData::minimap)
        .Field("sunTimeController", &SceneConfigurationData::sunTimeController);
}

void SceneConfiguration::Describe(Engine::TypeBuilder<SceneConfiguration>& type) {
    type.Field("sceneConfigurationData", &SceneConfiguration::sceneConfigurationData);
}

void ImportSceneConfiguration::SceneCommandsMenuToggle::Describe(Engine::TypeBuilder<SceneCommandsMenuToggle>& type) {
    type.Field("name", &SceneCommandsMenuToggle::name).Field("toggle", &SceneCommandsMenuToggle::toggle);
}

void ImportSceneConfiguration::Describe(Engine::TypeBuilder<ImportSceneConfiguration>& type) {
    type.Field("sceneCommandsMenuToggles", &ImportSceneConfiguration::sceneCommandsMenuToggles)
        .Field("camerasTr", &ImportSceneConfiguration::camerasTr)
        .Field("minimapImages", &ImportSceneConfiguration::minimapImages)
        .Field("sunLabel", &ImportSceneConfiguration::sunLabel)
        .Field("sunSlider", &ImportSceneConfiguration::sunSlider)
        .Operation("Refresh", &ImportSceneConfiguration::Refresh);
}

void ImportSceneConfiguration::OnStart() {
    StartRoutine(Import());
}

// Runs as a routine because the search has to wait until this behaviour is active and enabled.
// With no configuration loaded it ends there, and the menu keeps the state it was authored with.
Engine::Routine ImportSceneConfiguration::Import() {
    co_await Engine::Until([this] { return IsActiveAndEnabled(); });
    const auto* found = Engine::FindInScenes<SceneConfiguration>();
    if (!found) co_return;
    // Refresh reads this copy, so calling Refresh again reapplies the same data without searching
    // the scenes a second time.
    sceneConfigurationData = found->sceneConfigurationData;
    Refresh();
}

void ImportSceneConfiguration::Refresh() {
    const SceneConfigurationData& data = sceneConfigurationData;
    for (const SceneCameraPosition& camera : camerasTr) {
        const auto pose = std::ranges::find(data.cameras, camera.name, &SceneCameraPosition::name);
        // A camera without a matching pose, or with an empty transform on either side, stays where
        // it is.
        if (pose == data.cameras.end() || !pose->cameraTr || !camera.cameraTr) continue;
        camera.cameraTr->SetPosition(pose->cameraTr->Position());
        camera.cameraTr->SetRotation(pose->cameraTr->Rotation());
    }
    for (const SceneCommandsMenuToggle& entry : sceneCommandsMenuToggles) {
        if (!entry.toggle) continue;
        const auto command = std::ranges::find(data.commands, entry.name, &SceneCommandsMenu::name);
        // A command that the scene does not list is hidden, just as if it were listed as DISABLE.
        if (command == data.commands.end()) {
            entry.toggle->Owner().SetActive(false);
            continue;
        }
        entry.toggle->Owner().SetActive(command->state != SceneCommandsMenuState::DISABLE);
        // ENABLE shows the toggle but leaves its on state alone; ENABLE_ACTIVE also switches it
        // on.
        if (command->state == SceneCommandsMenuState::ENABLE_ACTIVE) {
            Engine::Log::Info("{} is enable and active !", command->name);
            entry.toggle->SetIsOn(true);
        }
    }
    for (const auto& image : minimapImages) {
        if (!image) continue;
        // The sprite is assigned even when the scene has no minimap, so an earlier picture does
        // not stay behind.
        image->SetSprite(data.minimap);
        image->SetVerticesDirty();
    }
    if (data.sunTimeController) data.sunTimeController->SetController(sunSlider.Get(), sunLabel.Get());
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::SceneConfiguration, Morvane::ImportSceneConfiguration);
