#pragma once

#include <map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/renderers.h"
#include "engine/render/components/scene_lighting.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "scene/customizer/customizer_controller.h"
#include "ui/widgets/list_adapter.h"

namespace Morvane::Visual {

/// Makes its targets flash while enabled, such as a piece of furniture just chosen. A customizer that replaces the
/// object under a target calls ResetTarget, and the new object flashes in its place.
class MorvaneHighLightBehaviour : public Engine::Behaviour, public Customizer::IHighlightTargets {
public:
    static void Describe(Engine::TypeBuilder<MorvaneHighLightBehaviour>& type);

    std::vector<Engine::Handle<Engine::SceneObject>> targets;
    bool seeThrought = false;  ///< Shows through what stands in front.
    Engine::Color flashColorStart = Engine::Colors::White;
    Engine::Color flashColorEnd = Engine::Colors::White;
    float flashFrequency = 1;  ///< Flashes per second.

    bool State() const { return mState; }
    void SetState(bool on);
    void ResetTarget() override;
    void Init();
    void SetTargetList();
    void SetOn();
    void SetOff();

private:
    void OnEnable() override;
    void OnDisable() override;

    std::vector<Engine::Handle<Engine::Highlighter>> highlightList;
    bool isInit = false;
    bool mState = false;
};

/// Outlines meshes with two copies of each in outline materials, drawn before and after the mesh, that follow it
/// while enabled. Scale is not followed.
class OutlinedBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<OutlinedBehaviour>& type);

    std::string outlinedName;     ///< Shown in lists of outlines.
    bool scanMeshFilter = true;   ///< Every mesh below the targets, rather than the targets' own.
    std::vector<Engine::Handle<Engine::SceneObject>> targets;
    Engine::Asset<Engine::Material> outlinedMaterialPrePass;
    Engine::Asset<Engine::Material> outlinedMaterialPostPass;

    void Init();
    Engine::SceneObject& CopyTarget(Engine::MeshFilter& filter, Engine::Asset<Engine::Material> material,
                                    const std::string& copyName);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void Follow();

    std::vector<std::pair<Engine::Handle<Engine::SceneObject>, Engine::Handle<Engine::SceneObject>>> copies;
    bool isInit = false;
};

/// One row of a list of outlines: the outline's name, and a toggle that shows or hides it. The row's toggle calls
/// SetVisible on every change (scene wiring).
class OutlinedUiItem : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<OutlinedUiItem>& type);

    Engine::Handle<Engine::Label> mText;        ///< May be none.
    Engine::Handle<Engine::Toggle> toggle;       ///< The row's own when not set.
    OutlinedBehaviour* Outlined() const { return outlined.Get(); }
    /// Stores the outline and shows its name; a label with a term label takes the name as its term.
    void SetOutlined(OutlinedBehaviour* value);
    /// Shows (activates) or hides the outline's object; nothing without an outline.
    void SetVisible(bool s);
    Engine::Toggle* RowToggle() const;

private:
    void OnEnable() override;

    Engine::Handle<OutlinedBehaviour> outlined;
};

/// Lists every outline under a target, inactive ones included, with one row each through a list adapter. A row's
/// toggle joins the toggle group found on the row or above it, so that a list with a group shows one outline at a
/// time. It fills the list once, at its first enable.
class ListOutlined : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ListOutlined>& type);

    Engine::Handle<Engine::SceneObject> target;
    Engine::Handle<UiListAdapter> adapter;
    bool IsInit() const { return isInit; }

private:
    void OnEnable() override;

    bool isInit = false;
};

/// The camera that draws highlighted objects; at start it takes the settings of the camera on its object.
class HighLightSystemCamera : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<HighLightSystemCamera>& type);

    Engine::Handle<Engine::Camera> mCamera;
    int objectMask = 0;  ///< A drawing layer, or a mask whose lowest bit names one.
    Engine::Asset<Engine::Material> mat;

    /// The layer that objectMask names: 0 to 31 as written, any other value its lowest set bit.
    int HighlightLayer() const;

private:
    void OnStart() override;
};

/// Redraws the meshes of its object for the highlight camera each frame, in the highlight material.
class HighLightSystemObject : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<HighLightSystemObject>& type);

    Engine::Asset<Engine::Material> mat;
    Engine::Color color = Engine::Colors::White;

    static const std::vector<HighLightSystemObject*>& ObjectsList() { return objectsList; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    int restoreLayer = 0;
    Engine::Handle<HighLightSystemCamera> mHighLightCamera;
    std::vector<Engine::Handle<Engine::MeshRenderer>> renderers;
    bool isInit = false;
    static inline std::vector<HighLightSystemObject*> objectsList;
};

}  // namespace Morvane::Visual
