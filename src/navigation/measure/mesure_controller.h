#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "foundation/data/events.h"

namespace Engine {
class Label;
class LineRenderer;
}  // namespace Engine

namespace Morvane::MesureTools {

class MorvaneMesureController;

/// Draws one measure; the measure owns nothing of it and releases it when done.
class IMesureItemRenderer {
public:
    virtual ~IMesureItemRenderer() = default;
    virtual void Draw(class MesureItem& mesure) = 0;
    virtual void ReleaseDrawer() = 0;
};

/// One point-to-point measure in the scene, in metres.
class MesureItem {
public:
    enum class MesureItemState { Drawing = 0, Locked = 1 };

    Engine::Vec3 StartPoint() const { return startPoint; }
    void SetStartPoint(Engine::Vec3 value);
    Engine::Vec3 EndPoint() const { return endPoint; }
    void SetEndPoint(Engine::Vec3 value);
    MesureItemState State() const { return state; }
    void SetState(MesureItemState value);
    IMesureItemRenderer* Drawer() const { return drawer; }
    /// Releases the previous drawer.
    void SetDrawer(IMesureItemRenderer* value);
    float Distance() const { return Engine::Distance(startPoint, endPoint); }

    void Refresh();
    void Release();

private:
    Engine::Vec3 startPoint{0};
    Engine::Vec3 endPoint{0};
    MesureItemState state = MesureItemState::Drawing;
    IMesureItemRenderer* drawer = nullptr;
};

/// The base of the behaviours that draw a measure, on the root of a measure template.
class AMesureItemRenderer : public Engine::Behaviour, public IMesureItemRenderer {};

/// A line between two markers with its length written at the middle.
class MorvaneMesureItemRendererV1 : public AMesureItemRenderer {
public:
    static void Describe(Engine::TypeBuilder<MorvaneMesureItemRendererV1>& type);

    Engine::Handle<Engine::SceneObject> startPoint;
    Engine::Handle<Engine::SceneObject> endPoint;
    Engine::Handle<Engine::SceneObject> mesureNode;
    Engine::Handle<Engine::Label> text;
    std::string format = "#.##";
    Engine::Handle<Engine::LineRenderer> lineRenderer;
    Engine::Asset<Engine::Material> drawMaterial;
    Engine::Asset<Engine::Material> LockedMaterial;

    void Draw(MesureItem& mesure) override;
    void ReleaseDrawer() override;

    /// "2 m" above one metre, "45.6 cm" below, in the current culture.
    static std::string ReadableDistance(float metres, std::string_view format);
};

/// Measures distances with a crosshair: each frame a ray along the active camera's view puts a cursor on the
/// surface looked at; adding a point starts a measure there, its end follows the cursor, and adding another fixes
/// it. The cursor and the drawings are children of its object.
class MorvaneMesureController : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneMesureController>& type);

    Engine::LayerMask layerMask = Engine::LayerMask::All();
    float raycastStartOffset = 0.2f;  ///< Metres ahead of the camera.
    float maxRaycastDistance = 5;     ///< Metres.
    float surfaceOffset = 0.02f;      ///< Metres above the surface hit.
    Engine::Asset<DataType::MorvaneDataEvent> addPointEvent;
    Engine::Asset<DataType::MorvaneDataEvent> removeLastPointsEvent;
    Engine::Asset<DataType::MorvaneDataEvent> clearAllPointsEvent;
    Engine::Asset<Engine::Template> cursorTemplate;
    Engine::Asset<Engine::Template> mesureItemTemplate;

    void AddPointAt(Engine::Vec3 position);
    void RemoveMesureLast();
    void RemoveAllMesure();

    const std::vector<std::unique_ptr<MesureItem>>& Items() const { return items; }
    bool IsDrawing() const { return drawing != nullptr; }
    Engine::SceneObject* Cursor() const { return cursor.Get(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;
    Engine::Camera* TargetCamera();
    void Remove(MesureItem* item);

    Engine::Handle<Engine::Camera> targetCamera;
    Engine::Handle<Engine::SceneObject> cursor;
    std::vector<std::unique_ptr<MesureItem>> items;
    MesureItem* drawing = nullptr;
};

}  // namespace Morvane::MesureTools
