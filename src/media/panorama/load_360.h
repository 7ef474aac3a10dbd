#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/render/components/renderers.h"

/// The panorama loader of older scenes: the six faces of a view folder of the content go onto six material slots
/// of one renderer (a cube with a material for each face), with the progress on the application's loading panel.
/// It knows nothing of variants, caches, info files or markers: those are the 360° viewer's.
class Load360 : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<Load360>& type);

    Engine::Handle<Engine::MeshRenderer> targetRenderer;
    /// The index of each face's material in the renderer's list.
    int materialIdBack = 0, materialIdBottom = 0, materialIdFront = 0, materialIdLeft = 0, materialIdRight = 0,
        materialIdTop = 0;
    bool showLoadingUi = true;
    /// `loadingText` is a term to translate, rather than the text itself.
    bool useTranslation = true;
    std::string loadingText = "MenuLoading/CHARGEMENT";

    /// Loads the faces of the view folder one after the other, over frames. A second call while one runs loads
    /// beside it; each face goes on as it arrives. Deactivating the object ends the loads and takes the panel down.
    void LoadFromRessources(const std::string& path);
    /// Loads the six faces now. A face that the folder lacks leaves its slot without a picture.
    void LoadFromRessourcesSynchrone(const std::string& path);
    /// Takes the pictures off the six slots and lets go of what nothing uses any more.
    void UnLoad360();
    /// Loads under way.
    int Loading() const { return running; }

private:
    void OnDisable() override;
    Engine::Routine LoadRoutine(std::string path);
    /// The material of a face, in the order of the view folder's files; null for an index the renderer lacks.
    Engine::Material* FaceMaterial(std::size_t face) const;

    int running = 0;
};
