#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/physics/physics.h"
#include "engine/render/components/material.h"
#include "engine/render/components/renderers.h"
#include "foundation/data/variables.h"

namespace Morvane::Visual {

/// How a material of the standard shader blends; stored in its "_Mode".
enum class BlendMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

/// Writes "_Mode" and the blend factors, depth writes, keywords and queue of a mode. Any other value writes only
/// "_Mode".
void SetupMaterialWithBlendMode(Engine::Material& material, int blendMode);
/// The same, over whatever a renderer's slot draws.
void SetupMaterialWithBlendMode(Engine::MaterialEdits& material, int blendMode);

/// What a fader does to one slot: its colour scaled to an alpha, and while transparent the "Fade" blend settings or
/// a transparent twin of its shader, all in the fader's own layer on the renderer, so that dropping the layer gives
/// back exactly what lies below.
struct FadedSlot {
    std::size_t renderer = 0;  ///< Into the fader's renderers and layers.
    std::size_t slot = 0;
    int mode = 0;              ///< Its own blend mode, from "_Mode" of what it draws.
    std::string shader;        ///< The shader of what it draws, for a twin.
    std::string name;          ///< The name of what it draws.
};

/// Makes a designer's set of objects see-through, such as a facade: the alpha comes from a call, a float variable or
/// a fade towards a target. Below full opacity their materials blend, or swap to transparent twins of their shaders.
/// It fades whatever the renderers draw, a material that another component put there included, and keeps its layer
/// on them in the state of the last alpha: at alpha 1 that layer changes nothing.
class FadeObjects : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<FadeObjects>& type);

    struct ReplacementShader {
        static void Describe(Engine::TypeBuilder<ReplacementShader>& type);
        std::string opaqueShader;
        std::string transparentShader;
    };

    std::vector<Engine::Handle<Engine::SceneObject>> targets;
    bool replaceShader = false;
    std::vector<ReplacementShader> replacementShaders;
    float AlphaTransitionTime = 0.5f;  ///< Seconds of scaled time.
    bool disableRenderer = true;       ///< Renderers are off while the alpha is exactly 0.
    Engine::Asset<DataType::FloatVariable> floatVariableSync;  ///< Optional: drives the alpha.
    bool syncWithAnimation = false;
    Engine::Asset<DataType::BooleanVariable> syncMaterialColor;  ///< While true, colours follow the shared ones.

    void Init();
    float Alpha() const { return _alpha; }
    /// Stored as given; applied within 0 to 1.
    void SetAlpha(float value);
    bool AlphaMode() const { return _alphaMode; }
    void SetAlphaMode(bool transparent);
    bool RendererVisibility() const { return _rendererVisible; }
    void SetRendererVisibility(bool visible);
    void SetAlphaAnimated(float newAlpha);

private:
    void OnEnable() override;
    void OnDisable() override;
    void Buildlist();
    void ApplyAlpha(float v);
    void SyncColor(float v);
    void ReplaceMaterialShader(Engine::MaterialEdits& material, const FadedSlot& faded, bool transparent);
    void Paint();
    void OnSyncColorChanged();
    Engine::Routine SetAlphaRoutine(float alphaValue, float transitionTime);
    Engine::Routine SyncMaterialColorRoutine();

    std::vector<Engine::Handle<Engine::MeshRenderer>> renderers;
    std::vector<Engine::MaterialLayerHandle> layers;  ///< One on each renderer.
    std::vector<FadedSlot> materials;
    float paintedAlpha = 1;  ///< What the layers are to show.
    bool paintedMode = false;
    float shownAlpha = 1;  ///< What they show.
    bool shownMode = false;
    bool isInit = false;
    float _alpha = 1;
    bool _alphaMode = false;
    bool _rendererVisible = true;
    Engine::RoutineHandle fade;
    Engine::RoutineHandle colourSync;
    Engine::Subscription alphaChanged, colourChanged;
};

/// A volume that fades its targets while something stands in it, such as the walls between the camera and the
/// visitor, and gives them back what they drew (its layers go) once the last one has left.
class FadeObject : public Engine::Behaviour, public Engine::ContactListener {
public:
    static void Describe(Engine::TypeBuilder<FadeObject>& type);

    struct FadeMaterialItem {
        FadedSlot material;  ///< The slot it fades.
        Engine::Color color;
        int bmode = 0;
        float initialAlpha = 1;
    };

    std::vector<std::string> colliderTagList;  ///< Empty: every collider counts.
    std::vector<Engine::Handle<Engine::SceneObject>> targets;  ///< Empty: this object.
    float AlphaTransitionTime = 0.2f;
    bool disableRenderer = true;
    bool disableRendererCollider = false;

    bool State() const { return _state; }
    void SetState(bool occupied);
    float Alpha() const { return _alpha; }
    void SetAlpha(float value);
    bool AlphaMode() const { return _alphaMode; }
    void SetAlphaMode(bool transparent);
    bool RendererVisibility() const { return _rendererVisible; }
    void SetRendererVisibility(bool visible);
    bool ColliderState() const { return _colliderState; }
    void SetColliderState(bool enabled);
    void AddSceneObject(Engine::SceneObject& object);
    void RemoveSceneObject(Engine::SceneObject& object);
    void SetAlphaAnimated(float newAlpha, std::function<void()> onFinish = {});
    void RestoredSharedMaterials();

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    void OnUpdate() override;
    void Buildlist();
    bool Counts(const Engine::Collider& collider) const;
    Engine::Routine SetAlphaRoutine(float alphaValue, float transitionTime, std::function<void()> onFinish);
    void Paint(const FadeMaterialItem& item) const;

    std::vector<Engine::Handle<Engine::MeshRenderer>> renderers;
    std::vector<Engine::MaterialLayerHandle> layers;  ///< One on each renderer, while its targets fade.
    std::vector<FadeMaterialItem> materialsItem;
    std::vector<std::pair<Engine::Handle<Engine::SceneObject>, int>> insideMap;
    bool _state = false;
    float _alpha = 1;
    bool _alphaMode = false;
    bool _rendererVisible = true;
    bool _colliderState = true;
    Engine::RoutineHandle fade;
};

/// Wraps the renderers under a target in a box object when enabled: a cube whose size is the box of every renderer
/// on an active object under the target, always including the world origin. Enabling again replaces the cube. The
/// cube, with its box collider, is a child of this object.
class BoxFadeBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<BoxFadeBehaviour>& type);

    Engine::Handle<Engine::SceneObject> target;  ///< No target: a box of zero size at the origin.
    Engine::Vec3 subDivision{10, 10, 10};         ///< Kept for designers; nothing reads it.
    Engine::Handle<Engine::SceneObject> cube;     ///< The box object made last.

    /// Replaces the cube by one of the current bounds.
    void Test();
    Engine::Bounds CalculateBounds() const;

private:
    void OnEnable() override { Test(); }
};

}  // namespace Morvane::Visual
