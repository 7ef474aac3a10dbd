#pragma once

#include <map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/material.h"
#include "engine/render/components/renderers.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "foundation/data/references.h"
#include "scene/layers/layer_model.h"

namespace Morvane::Visual {

/// A designer's palette: for each category id the colour of its legend, the colour of its surfaces and the term of
/// its legend.
class PaletteHighlightSO : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<PaletteHighlightSO>& type);

    struct PaletteData {
        static void Describe(Engine::TypeBuilder<PaletteData>& type);
        std::string id;
        DataType::ColorReference colorUI;
        DataType::ColorReference colorMaterial;
        std::string keyLocation;  ///< A term of the table sourceLocation.
    };

    std::vector<PaletteData> palette;
    std::string sourceLocation;  ///< A term table; empty for any.

    /// Magenta for an id that the palette lacks.
    Engine::Color ColorUi(const std::string& _id) const;
    Engine::Color ColorMaterial(const std::string& _id) const;
    /// "UNKNOWN" for an id that the palette lacks.
    std::string Legend(const std::string& _id) const;
    /// A negative alpha keeps the source's.
    void CopyColorUiToMaterial(int _index, float _alpha);
    void CopyColorMaterialToUi(int _index, float _alpha);
    bool Has(const std::string& _id) const { return Find(_id) != nullptr; }

private:
    const PaletteData* Find(const std::string& _id) const;
};

class PaletteHighlightBinding;

/// One row of a palette's legend: a coloured icon, the translated name, and a switch for the colouring.
class PaletteHighlightItemUi : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PaletteHighlightItemUi>& type);

    Engine::Handle<Engine::Image> icon;
    Engine::Handle<Engine::Label> label;

    void Init(PaletteHighlightBinding* _binding, int _group, std::string _id, Engine::Asset<PaletteHighlightSO> _paletteSO,
              bool _state);
    void Refresh();
    void OnValueChanged();
    void ForceState(bool _state);
    const std::string& ID() const { return id; }
    int Group() const { return group; }
    Engine::Toggle* GetToggle() const { return toggle.Get(); }

private:
    std::string id;
    int group = -1;
    Engine::Asset<PaletteHighlightSO> paletteSO;
    Engine::Handle<PaletteHighlightBinding> binding;
    Engine::Handle<Engine::Toggle> toggle;
    Engine::Subscription toggleChanged;
};

/// Colours chosen materials of a model by category, on its renderers only, with a legend row for each category or
/// group that shows while its material is in sight on the current layer. Disabling puts every material back.
class PaletteHighlightBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PaletteHighlightBinding>& type);

    enum class HighlightState { ON = 0, OFF = 1, IGNORE = 2 };

    struct PaletteHighlightBindingData {
        static void Describe(Engine::TypeBuilder<PaletteHighlightBindingData>& type);
        std::string id;
        int group = -1;
        Engine::Asset<Engine::Material> material;
        Engine::Asset<Engine::Template> highlightOverrideTemplate;
    };

    Engine::Asset<PaletteHighlightSO> paletteHighlightSO;
    Engine::Handle<Layer::LayerModel> layerModel;
    Engine::Handle<Engine::SceneObject> highlightUiParent;
    std::vector<Engine::Handle<Engine::SceneObject>> targets;
    Engine::Asset<Engine::Template> highlightBaseTemplate;
    bool highlightDefaultState = true;
    HighlightState highlightStateAfterLayerChange = HighlightState::IGNORE;
    std::vector<PaletteHighlightBindingData> paletteHighlights;

    void UpdateHighlights();
    void RefreshHighlight();
    void UpdateMeshMaterialState(const std::string& _id, bool _state);
    void UpdateMeshMaterialStateForGroup(int _group, bool _state);
    void UpdateMeshMaterialStateForGroupON(int _group) { UpdateMeshMaterialStateForGroup(_group, true); }
    void UpdateMeshMaterialStateForGroupOFF(int _group) { UpdateMeshMaterialStateForGroup(_group, false); }
    void CreatePaletteID();
    bool ValidID(const std::string& _id) const;
    std::vector<Engine::Asset<Engine::Material>> GetUnusedMaterials() const;
    void ApplyColorsOnMaterials();
    void ApplyColorsOnPalette();

    const std::vector<Engine::Handle<PaletteHighlightItemUi>>& Rows() const { return highlightItemInstancied; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnAfterUpdate() override;
    void Init();
    void SetCopyColour(Engine::Material& copy, const std::string& _id, bool visible) const;

    bool isInit = false;
    std::vector<Engine::Handle<PaletteHighlightItemUi>> highlightItemInstancied;
    std::vector<std::pair<Engine::Handle<Engine::MeshRenderer>, std::vector<Engine::Asset<Engine::Material>>>>
        materialsInRenderer;
    std::map<Engine::Material*, std::vector<std::pair<Engine::Handle<Engine::MeshRenderer>, std::size_t>>>
        distributionOfMaterials;
    std::map<Engine::Material*, Engine::Asset<Engine::Material>> materialMatching;
    std::map<Engine::Material*, Engine::Asset<Engine::Material>> sources;  ///< Kept alive while replaced.
    /// What each copy was last made from and shows, so that it takes a finish chosen on its source meanwhile.
    struct Followed {
        std::uint64_t sourceVersion = 0;
        std::string id;
        bool visible = true;
    };
    std::map<Engine::Material*, Followed> followed;
    std::vector<Engine::MaterialLayerHandle> layers;  ///< Where the copies are drawn, one on each renderer.
    std::map<int, std::vector<std::string>> groupsDict;
    Engine::Subscription layerChanged, languageChanged;
};

}  // namespace Morvane::Visual
