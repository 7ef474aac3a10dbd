#pragma once

#include <map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/material.h"
#include "engine/render/components/reflection_probe.h"
#include "engine/render/components/renderers.h"
#include "engine/ui/controls.h"
#include "foundation/data/references.h"
#include "foundation/data/sets.h"

namespace Morvane::Visual {

/// Recolours shared materials after the toggle on its object, with a short crossfade, and puts their colours back
/// when disabled.
class ToggleMaterialColor : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ToggleMaterialColor>& type);

    struct GraphicColorItem {
        static void Describe(Engine::TypeBuilder<GraphicColorItem>& type);
        Engine::Asset<Engine::Material> material;
        DataType::ColorReference On{Engine::Colors::White};
        DataType::ColorReference Off{Engine::Colors::Black};
        Engine::Color defaultColor;
        Engine::RoutineHandle crossfade;
    };

    float fadeTime = 0.2f;  ///< Seconds of real time.
    std::vector<GraphicColorItem> graphicList;

    void OnChanged(bool on) { OnChanged(on, fadeTime); }
    void OnChanged(bool on, float _fadeTime);
    bool IsActive() const { return IsActiveAndEnabled() && Owner().IsActiveInHierarchy(); }

private:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void Init();
    void FindToggle();
    Engine::Routine CrossFadeColorRoutine(GraphicColorItem& item, Engine::Color target, float duration);

    Engine::Handle<Engine::Toggle> myToggle;
    Engine::Subscription toggleChanged;
    std::vector<Engine::Subscription> colourChanged;
    bool isInit = false;
};

/// Gives a material the values of the one chosen from a set by an index, and its own back when disabled.
class MaterialSetSwitcher : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MaterialSetSwitcher>& type);

    bool autoSetFromRenderer = false;
    int materialId = 0;  ///< The renderer's slot, with autoSetFromRenderer.
    bool useSharedMaterial = true;
    Engine::Asset<Engine::Material> mTargetMaterial;
    DataType::IntReference mValue;
    Engine::Asset<DataType::MaterialSet> materialSet;

    int Value() const { return mValue.Value(); }
    void SetValue(int value);
    void Next() { SetValue(Value() + 1); }
    void Previous() { SetValue(Value() - 1); }
    void Refresh();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Init();
    int Count() const;

    Engine::Asset<Engine::Material> mDefaultMaterial;
    Engine::Subscription variableChanged;
    bool isInit = false;
};

/// Puts one of a list of materials into a slot of a renderer, in a layer of its own that stays after it is disabled.
class ChangeMaterial : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ChangeMaterial>& type);

    struct ChangeMaterialItem {
        static void Describe(Engine::TypeBuilder<ChangeMaterialItem>& type);
        std::string materialName;
        Engine::Asset<Engine::Material> mat;
    };

    Engine::Handle<Engine::MeshRenderer> targetRenderer;  ///< This object's when not set.
    int rendererMaterialId = 0;
    std::vector<ChangeMaterialItem> materialList;
    std::vector<Engine::Asset<Engine::Material>> mList;
    int setDefaultMaterial = -1;
    bool updateDynamicGiMaterial = false;
    std::vector<Engine::Handle<Engine::ReflectionProbe>> reflectionProbeList;
    Engine::DesignerEvent<std::string> onMaterialChange;
    Engine::DesignerEvent<int> onMaterialChangeID;

    int materialValue() const { return mId; }
    void SetMaterialValue(int v);
    void Next(bool loop);
    void Previous(bool loop);
    void NextLoop() { Next(true); }
    void PreviousLoop() { Previous(true); }
    void SetFromList();

private:
    void OnEnable() override;

    int mId = -1;
    bool isInit = false;
    Engine::MaterialLayerHandle layer;
};

/// Sets the emission colour of a renderer's slot from a list.
class ChangeEmissive : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ChangeEmissive>& type);

    struct ChangeEmissiveItem {
        static void Describe(Engine::TypeBuilder<ChangeEmissiveItem>& type);
        std::string name;
        Engine::Color color;
    };

    Engine::Handle<Engine::MeshRenderer> targetRenderer;
    int rendererMaterialId = 0;
    std::string emissiveMaterialPropertyName = "_EmissionColor";
    bool updateDynamicGiEmissive = false;
    std::vector<ChangeEmissiveItem> emissiveList;
    Engine::DesignerEvent<std::string> onEmissiveChange;

    int CurrentValue() const { return changeId; }
    void SetCurrentValue(int v);
    void Next(bool loop);
    void Previous(bool loop);
    void NextLoop() { Next(true); }
    void PreviousLoop() { Previous(true); }
    /// The emission that the lighting takes from the renderer, when updateDynamicGiEmissive is set.
    Engine::Color GiEmission() const { return giEmission; }

private:
    void OnEnable() override;

    int changeId = 0;
    Engine::Color giEmission = Engine::Colors::Black;
    Engine::MaterialLayerHandle layer;
};

/// While enabled, swaps the materials whose names begin with a prefix for other ones.
class SwapMaterial : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SwapMaterial>& type);

    struct SwapMaterialItem {
        static void Describe(Engine::TypeBuilder<SwapMaterialItem>& type);
        std::string startName;
        Engine::Asset<Engine::Material> normalMaterial;
        Engine::Asset<Engine::Material> swappedMaterial;
    };

    Engine::Handle<Engine::SceneObject> target;
    std::vector<SwapMaterialItem> swapList;
    bool setOnEnableOrDisable = true;

    void SetShaders(bool swapped);

private:
    void OnEnable() override;
    void OnDisable() override;

    std::vector<Engine::MaterialLayerHandle> layers;  ///< Where it swapped, one on each renderer.
};

/// Scrolls a texture of the renderer on its object, such as water or a screen.
class MoveUV : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MoveUV>& type);

    Engine::Vec2 speed{1, 1};  ///< Of the texture offset, per second of scaled time.
    std::string uvPropertyName = "_MainTex";
    bool randomStart = false;
    int materialId = 0;
    bool useSharedMaterial = false;

    float SpeedX() const { return speed.x; }
    void SetSpeedX(float v) { speed.x = v; }
    float SpeedY() const { return speed.y; }
    void SetSpeedY(float v) { speed.y = v; }
    const std::string& MaterialProperty() const { return uvPropertyName; }
    /// Null when there is no such slot.
    Engine::Material* CurrentMaterial();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    Engine::Handle<Engine::MeshRenderer> _renderer;
    Engine::Vec2 _uv{0};
    Engine::Vec2 current_uv{0};
    Engine::Asset<Engine::Material> cachedMaterial;
    Engine::MaterialLayerHandle layer;  ///< Where its copy is drawn.
};

/// While enabled, moves what the renderer on its object draws to a later or earlier place in the drawing order.
class OffsetRenderQueue : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<OffsetRenderQueue>& type);

    int offset = 0;

private:
    void OnEnable() override;
    void OnDisable() override;

    Engine::MaterialLayerHandle layer;
};

}  // namespace Morvane::Visual
