/*
 * Puts six face textures onto materials of one renderer, either over several frames with a loading
 * panel or all at once. Both ways walk the face file list by index, pass each texture through
 * TakeFace, and use FaceMaterial to turn the same index into a material. A bad slot or a failed
 * face is skipped without stopping the others. Disabling the object clears the slots again.
 */
#include "media/panorama/load_360.h"

#include <array>
#include <functional>

#include "app/shell/scene_loader.h"
#include "engine/core/assets/assets.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/scene/world.h"
#include "engine/render/components/material.h"
#include "engine/render/components/texture.h"
#include "engine/text/localisation.h"
#include "media/panorama/panorama_viewer.h"

void Load360::Describe(Engine::TypeBuilder<Load360>& type) {
    type.Field("targetRenderer", &Load360::targetRenderer)
        .Field("materialIdBack", &Load360::materialIdBack)
        .Field("materialIdBottom", &Load360::materialIdBottom)
        .Field("materialIdFront", &Load360::materialIdFront)
        .Field("materialIdLeft", &Load360::materialIdLeft)
        .Field("materialIdRight", &Load360::materialIdRight)
        .Field("materialIdTop", &Load360::materialIdTop)
        .Field("showLoadingUi", &Load360::showLoadingUi)
        .Field("useTranslation", &Load360::useTranslation)
        .Field("loadingText", &Load360::loadingText)
        .Property("loading", &Load360::Loading)
        .Operation("LoadFromRessources", &Load360::LoadFromRessources)
        .Operation("LoadFromRessourcesSynchrone", &Load360::LoadFromRessourcesSynchrone)
        .Operation("UnLoad360", &Load360::UnLoad360);
}

namespace {

/// The loaded face, or none with a warning. A face is clamped at its edges: repeated, it would show the opposite
/// edge's pixels along the seams of the cube.
Engine::Asset<Engine::Texture> TakeFace(const std::string& file,
                                        const std::function<Engine::Asset<Engine::Texture>()>& load) {
    // The load runs inside this try, so an exception it throws costs one face and the caller's
    // loop goes on.
    try {
        Engine::Asset<Engine::Texture> texture = load();
        if (!texture) {
            Engine::Log::Warning("The 360° face {} is missing.", file);
            return {};
        }
        texture->wrap = Engine::TextureWrap::Clamp;
        return texture;
    } catch (const std::exception& error) {
        Engine::Log::Warning("The 360° face {} cannot be loaded: {}", file, error.what());
        return {};
    }
}

}  // namespace

// The index must be below 6, as `at` throws beyond that. Slots may coincide: with every id left at
// 0, all faces write to material 0 and the last one set stays.
Engine::Material* Load360::FaceMaterial(std::size_t face) const {
    if (!targetRenderer) return nullptr;
    // In the order of Cube360Behaviour::kFaceFiles: back, bottom, front, left, right, top.
    const std::array<int, 6> ids = {materialIdBack, materialIdBottom, materialIdFront,
                                    materialIdLeft, materialIdRight,  materialIdTop};
    const auto& materials = targetRenderer->SharedMaterials();
    const int id = ids.at(face);
    // The negative test comes first because the cast would turn -1 into a huge number. With 4
    // materials, ids 0 to 3 pass and 4 gives null.
    if (id < 0 || static_cast<std::size_t>(id) >= materials.size()) return nullptr;
    return materials[static_cast<std::size_t>(id)].Get();
}

void Load360::LoadFromRessources(const std::string& path) {
    StartRoutine(LoadRoutine(path));
}

// The path is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the first wait.
Engine::Routine Load360::LoadRoutine(std::string path) {
    ++running;
    bool panelUp = false;
    // Runs on a normal end, on an exception and when the suspended routine is destroyed, so the
    // count always comes back down. `panelUp` is declared earlier and therefore outlives the guard
    // that refers to it.
    const Engine::ScopeGuard ended([this, &panelUp] {
        --running;
        // Cut short by a deactivation, the load would otherwise leave the full-screen panel up for good.
        if (!panelUp) return;
        if (Morvane::LoadingPanel* panel = Engine::FindService<Morvane::LoadingPanel>()) panel->HidePanel(true);
    });
    if (showLoadingUi) {
        Morvane::LoadingPanel& panel = Morvane::Panel();
        panel.ShowPanel(Morvane::LoadingPanel::LoadingType::determined, true);
        panelUp = true;
        panel.SetInfo(useTranslation ? Engine::Service<Engine::Localisation>().Translate(loadingText) : loadingText);
        panel.SetProgress(0);
    }
    float progress = 0;
    for (std::size_t face = 0; face < Cube360Behaviour::kFaceFiles.size(); ++face) {
        const std::string file = path + "/" + std::string(Cube360Behaviour::kFaceFiles[face]);
        Engine::Task<Engine::Asset<Engine::Texture>> load = Engine::LoadAssetAsync<Engine::Texture>(file);
        // A load reports no progress of its own: the bar stands at the faces done until it ends.
        while (!load.IsDone()) {
            if (showLoadingUi) Morvane::Panel().SetProgress(progress);
            co_await Engine::NextFrame();
        }
        // The result is fetched inside the callback so that a failed load throws within TakeFace.
        const Engine::Asset<Engine::Texture> texture = TakeFace(file, [&] { return load.Result(); });
        // A face that failed keeps the picture its slot already had, whereas
        // LoadFromRessourcesSynchrone empties the slot.
        if (Engine::Material* material = FaceMaterial(face); material && texture) {
            material->SetTexture("_MainTex", texture);
        }
        // Failed faces count too. While the fourth face loads, the bar stands at 3/6, or 0.5.
        progress += 1.0f / 6;
    }
    if (showLoadingUi) Morvane::Panel().SetProgress(1);
    // Comes after the loop, when the new faces have replaced the old ones on their materials.
    Engine::World::Get().ReleaseUnusedAssetsSoon();
    co_await Engine::NextFrame();
    if (showLoadingUi) Morvane::Panel().HidePanel(false);
    // Tells the guard that the panel is already hidden, so it does not hide it a second time.
    panelUp = false;
}

void Load360::LoadFromRessourcesSynchrone(const std::string& path) {
    for (std::size_t face = 0; face < Cube360Behaviour::kFaceFiles.size(); ++face) {
        const std::string file = path + "/" + std::string(Cube360Behaviour::kFaceFiles[face]);
        const Engine::Asset<Engine::Texture> texture =
            TakeFace(file, [&] { return Engine::LoadAsset<Engine::Texture>(file); });
        // An empty texture is set as well, which clears the slot of a missing face.
        if (Engine::Material* material = FaceMaterial(face)) material->SetTexture("_MainTex", texture);
    }
    Engine::World::Get().ReleaseUnusedAssetsSoon();
}

void Load360::UnLoad360() {
    for (std::size_t face = 0; face < Cube360Behaviour::kFaceFiles.size(); ++face) {
        if (Engine::Material* material = FaceMaterial(face)) material->SetTexture("_MainTex", {});
    }
    Engine::World::Get().ReleaseUnusedAssetsSoon();
}

// Enabling the object again does not bring the pictures back; a new load is needed.
void Load360::OnDisable() {
    UnLoad360();
}

ENGINE_REGISTER(Load360);
