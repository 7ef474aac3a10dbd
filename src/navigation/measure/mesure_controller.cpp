/*
 * Lets the user measure distances by aiming the camera at surfaces. On each update the controller
 * casts a ray from the camera, moves the cursor to the point hit and drags the end of the open
 * measure there; raised events add a point, remove a measure or clear them. Each MesureItem holds
 * its points and state and redraws itself through its drawer when one of them changes. The
 * controller owns the items, while a drawer lives on an instantiated template and goes only
 * through Release, so an item must be released before it is erased.
 */
#include "navigation/measure/mesure_controller.h"

#include "engine/core/log.h"
#include "engine/core/maths/rotation.h"
#include "engine/physics/physics.h"
#include "engine/render/components/line_renderers.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "engine/ui/label.h"

namespace Morvane::MesureTools {

using namespace Engine;

// One measure

void MesureItem::SetStartPoint(Vec3 value) {
    if (value == startPoint) return;
    startPoint = value;
    Refresh();
}

void MesureItem::SetEndPoint(Vec3 value) {
    if (value == endPoint) return;
    endPoint = value;
    Refresh();
}

void MesureItem::SetState(MesureItemState value) {
    if (value == state) return;
    state = value;
    Refresh();
}

void MesureItem::SetDrawer(IMesureItemRenderer* value) {
    // Setting the same drawer again must do nothing, or Release would dispose of the very drawer
    // being kept.
    if (value == drawer) return;
    Release();
    drawer = value;
    // The new drawer gets the present points and state at once, without waiting for the next
    // change.
    Refresh();
}

void MesureItem::Refresh() {
    if (drawer) drawer->Draw(*this);
}

// The pointer is cleared so that a second call does nothing and no later Refresh reaches a drawer
// that has been let go.
void MesureItem::Release() {
    if (drawer) drawer->ReleaseDrawer();
    drawer = nullptr;
}

// The line and its label

void MorvaneMesureItemRendererV1::Describe(TypeBuilder<MorvaneMesureItemRendererV1>& type) {
    type.Field("startPoint", &MorvaneMesureItemRendererV1::startPoint)
        .Field("endPoint", &MorvaneMesureItemRendererV1::endPoint)
        .Field("mesureNode", &MorvaneMesureItemRendererV1::mesureNode)
        .Field("text", &MorvaneMesureItemRendererV1::text)
        .Field("format", &MorvaneMesureItemRendererV1::format)
        .Field("lineRenderer", &MorvaneMesureItemRendererV1::lineRenderer)
        .Field("drawMaterial", &MorvaneMesureItemRendererV1::drawMaterial)
        .Field("LockedMaterial", &MorvaneMesureItemRendererV1::LockedMaterial);
}

std::string MorvaneMesureItemRendererV1::ReadableDistance(float metres, std::string_view format) {
    // The device's decimal separator, whatever language the interface speaks.
    const Culture device = Culture::Current();
    // Exactly 1 m is still written in centimetres, as 100 cm; 0.456 m gives 45.6 cm.
    if (metres > 1) return FormatNumber(metres, format, device) + " m";
    return FormatNumber(metres * 100, format, device) + " cm";
}

// Redraws everything from the measure's current values and keeps nothing between calls. Each part
// is optional, so a template may leave out markers, label or line.
void MorvaneMesureItemRendererV1::Draw(MesureItem& mesure) {
    const Vec3 from = mesure.StartPoint();
    const Vec3 to = mesure.EndPoint();
    if (startPoint) startPoint->SetPosition(from);
    if (endPoint) endPoint->SetPosition(to);
    if (mesureNode) mesureNode->SetPosition((from + to) / 2.0f);
    if (text) text->SetText(ReadableDistance(mesure.Distance(), format));
    if (lineRenderer) {
        lineRenderer->SetPositions({from, to});
        lineRenderer->material = mesure.State() == MesureItem::MesureItemState::Locked ? LockedMaterial : drawMaterial;
    }
}

// Destroys the whole object the renderer sits on. The controller looks for the renderer on the
// root of the instance, so markers, label and line beneath it go too.
void MorvaneMesureItemRendererV1::ReleaseDrawer() {
    Destroy(Owner());
}

// The controller

void MorvaneMesureController::Describe(TypeBuilder<MorvaneMesureController>& type) {
    type.Field("layerMask", &MorvaneMesureController::layerMask)
        .Field("raycastStartOffset", &MorvaneMesureController::raycastStartOffset)
        .Field("maxRaycastDistance", &MorvaneMesureController::maxRaycastDistance)
        .Field("surfaceOffset", &MorvaneMesureController::surfaceOffset)
        .Field("addPointEvent", &MorvaneMesureController::addPointEvent)
        .Field("removeLastPointsEvent", &MorvaneMesureController::removeLastPointsEvent)
        .Field("clearAllPointsEvent", &MorvaneMesureController::clearAllPointsEvent)
        .Field("cursorTemplate", &MorvaneMesureController::cursorTemplate)
        .Field("mesureItemTemplate", &MorvaneMesureController::mesureItemTemplate)
        .Operation("RemoveMesureLast", &MorvaneMesureController::RemoveMesureLast)
        .Operation("RemoveAllMesure", &MorvaneMesureController::RemoveAllMesure);
}

void MorvaneMesureController::OnEnable() {
    if (addPointEvent) {
        WhileEnabled(addPointEvent->OnEventRaised.Subscribe([this] {
            // Until a ray has hit something there is no cursor, and adding a point does nothing.
            if (cursor) AddPointAt(cursor->Position());
        }));
    }
    if (removeLastPointsEvent) {
        WhileEnabled(removeLastPointsEvent->OnEventRaised.Subscribe([this] { RemoveMesureLast(); }));
    }
    if (clearAllPointsEvent) WhileEnabled(clearAllPointsEvent->OnEventRaised.Subscribe([this] { RemoveAllMesure(); }));
}

// Only the unfinished measure and the cursor go; locked measures stay until they are removed or
// the controller is destroyed. The next hit after enabling makes a new cursor.
void MorvaneMesureController::OnDisable() {
    if (drawing) Remove(drawing);
    drawing = nullptr;
    if (cursor) Destroy(cursor);
    cursor = {};
}

void MorvaneMesureController::OnDestroy() {
    RemoveAllMesure();
}

// Keeps the camera found earlier while its object is active, and otherwise searches the scenes for
// the first enabled one not tagged "StreamCamera". Gives null when there is none, and OnUpdate
// then skips the frame.
Camera* MorvaneMesureController::TargetCamera() {
    if (targetCamera && targetCamera->Owner().IsActiveInHierarchy()) return targetCamera.Get();
    targetCamera = {};
    for (Camera* camera : FindAllInScenes<Camera>()) {
        if (camera->IsActiveAndEnabled() && camera->Owner().Tag() != "StreamCamera") {
            targetCamera = camera;
            break;
        }
    }
    return targetCamera.Get();
}

void MorvaneMesureController::OnUpdate() {
    Camera* camera = TargetCamera();
    if (!camera) return;
    const SceneObject& eye = camera->Owner();
    // The reach counts from the offset start: with the defaults, surfaces between 0.2 m and 5.2 m
    // from the eye can be hit.
    const Ray ray{eye.Position() + eye.Forward() * raycastStartOffset, eye.Forward()};
    const auto hit = Physics::Raycast(ray, maxRaycastDistance, layerMask);
    // On a miss the cursor and the open end stay at the last point hit, so a point added then
    // lands there.
    if (!hit) return;
    const Vec3 normal = Normalized(hit->normal);
    // Lifted along the normal, so the cursor and the measured points stand slightly off the
    // surface.
    const Vec3 at = hit->point + normal * surfaceOffset;
    if (!cursor) {
        cursor = cursorTemplate ? &Instantiate(*cursorTemplate, &Owner()) : &SceneObject::Create("Cursor", &Owner());
    }
    cursor->SetRotation(RotationBetween(Axes::Up, normal));
    cursor->SetPosition(at);
    if (drawing) drawing->SetEndPoint(at);
}

// Alternates between two steps: with a measure open it fixes the end and locks it, otherwise it
// opens a new one with both ends at the position.
void MorvaneMesureController::AddPointAt(Vec3 position) {
    if (drawing) {
        drawing->SetEndPoint(position);
        drawing->SetState(MesureItem::MesureItemState::Locked);
        drawing = nullptr;
        return;
    }
    // Items are held by pointer, so the address kept in drawing stays valid when the vector grows.
    MesureItem& item = *items.emplace_back(std::make_unique<MesureItem>());
    drawing = &item;
    // Both ends are set before the drawer is attached, so the first drawing already appears at the
    // right place rather than at the origin.
    item.SetStartPoint(position);
    item.SetEndPoint(position);
    // Without a template the measure is still kept and can be completed; it simply has no drawing.
    if (!mesureItemTemplate) return;
    SceneObject& drawn = Instantiate(*mesureItemTemplate, &Owner());
    if (auto* renderer = drawn.Get<AMesureItemRenderer>()) {
        item.SetDrawer(renderer);
    } else {
        Log::Error("[AMesureItemRenderer] no component found in template root");
    }
}

// An item that is not in the list, null included, is ignored. Erasing destroys the item, so
// callers passing drawing must clear that pointer afterwards.
void MorvaneMesureController::Remove(MesureItem* item) {
    const auto found = std::ranges::find_if(items, [&](const auto& owned) { return owned.get() == item; });
    if (found == items.end()) return;
    (*found)->Release();
    items.erase(found);
}

// An open measure is always the newest in the list, so cancelling it first keeps the order of
// removal from newest to oldest.
void MorvaneMesureController::RemoveMesureLast() {
    if (drawing) {
        Remove(drawing);
        drawing = nullptr;
    } else if (!items.empty()) {
        Remove(items.back().get());
    }
}

void MorvaneMesureController::RemoveAllMesure() {
    drawing = nullptr;
    // Clearing the list alone would leave the drawings in the scene, since a MesureItem does not
    // release its drawer when destroyed.
    for (const auto& item : items) item->Release();
    items.clear();
}

}  // namespace Morvane::MesureTools

ENGINE_REGISTER(Morvane::MesureTools::MorvaneMesureItemRendererV1, Morvane::MesureTools::MorvaneMesureController);
