/*
 * Lets the user work the interface by looking, and adds a scrollbar and a material colour that
 * follow application state. The gaze controller turns the device's pitch into a point on the view
 * each frame, moves the cursor there and casts the same point against the interface; a button that
 * stays under it long enough is clicked once. The scrollbar exchanges pointer input for hover
 * zones in VR. The colour picker writes a data value's colour to a material, at once or blended
 * over time.
 */
#include "navigation/vr/vr_gaze.h"

#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"
#include "engine/platform/gyroscope.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_events.h"
#include "navigation/cameras/look_cameras.h"

namespace Morvane {

using namespace Engine;

// Gaze cursor

void VrUiController::Describe(TypeBuilder<VrUiController>& type) {
    type.Field("targetCursor", &VrUiController::targetCursor)
        .Field("timeImageIndicator", &VrUiController::timeImageIndicator)
        .Field("validationTime", &VrUiController::validationTime)
        .Field("uiCamera", &VrUiController::uiCamera)
        .Field("verticalAxisAngle", &VrUiController::verticalAxisAngle)
        .Property("RawAxis", &VrUiController::RawAxis)
        .Property("CurrentTime", &VrUiController::CurrentTime)
        .Operation("UpdateRawAxis", &VrUiController::UpdateRawAxis)
        .Operation("UpdateCursor", &VrUiController::UpdateCursor);
}

Quat VrUiController::GyroAttitude() const {
    return DeviceAttitudeInScene();
}

void VrUiController::OnEnable() {
    if (!isInit) {
        // The cursor is placed in its parent's rectangle, so the parent is looked up once and
        // kept.
        if (targetCursor && targetCursor->Owner().Parent())
            cursorParent = targetCursor->Owner().Parent()->Get<UiRect>();
        if (!cursorParent) Log::Error("[VrUiController] {} has no cursor inside a rectangle to move", Owner().Path());
        if (!uiCamera)
            Log::Warning("[VrUiController] {} has no UI camera: the cursor goes by the screen", Owner().Path());
        isInit = true;
    }
    // Paired with the Release in OnDisable, so the gyroscope is held only while this component is
    // enabled.
    Service<Gyroscope>().Acquire();
    rawAxis = {0.5f, 0.5f};
    Drop();
}

void VrUiController::OnDisable() {
    Service<Gyroscope>().Release();
}

void VrUiController::OnUpdate() {
    UpdateRawAxis();
    UpdateCursor();
}

void VrUiController::ShowFill(float fill) {
    if (timeImageIndicator) timeImageIndicator->SetFillAmount(fill);
}

// Starts the dwell over. Clearing the clicked mark is what allows the same button to be clicked
// again after the gaze has left it.
void VrUiController::Drop() {
    currentButton = {};
    currentTime = 0;
    clicked = false;
    ShowFill(0);
}

void VrUiController::UpdateRawAxis() {
    const float pitch = ToEuler(GyroAttitude()).x;
    // Only the pitch counts: the point stays on the vertical centre line however the head turns
    // sideways. The pitch is negated, then mapped to its share of the angle range; in a range from
    // -30 to 30, a pitch of -15 becomes 15 and gives 0.75.
    rawAxis = {0.5f, verticalAxisAngle.InverseLerp(verticalAxisAngle.Clamp180(-pitch))};
}

void VrUiController::UpdateCursor() {
    Vec2 pixels{0};
    if (uiCamera) {
        pixels = uiCamera->PixelRect().Size();
    } else if (const Screen* screen = FindService<Screen>()) {
        pixels = Vec2(screen->Size());
    }
    // A raw axis of (0.5, 0.75) on a view of 1000 by 800 pixels gives the point (500, 600).
    const Vec2 point = rawAxis * pixels;
    if (targetCursor && cursorParent) {
        // An overlay canvas lies in the screen itself: only a canvas seen through a camera needs the UI camera.
        const Canvas* canvas = cursorParent->FindInParents<Canvas>();
        const bool overlay = !canvas || const_cast<Canvas*>(canvas)->DrawingRoot().mode == CanvasMode::Overlay;
        if (auto local = cursorParent->ScreenToLocal(point, overlay ? nullptr : uiCamera.Get())) {
            targetCursor->SetLocalPosition(*local);
        }
    }
    const std::vector<UiHit> hits = Service<PointerEvents>().RaycastAll(point);
    if (hits.empty()) {
        Drop();
    } else if (!currentButton) {
        for (const UiHit& hit : hits) {
            // The button must sit on the same object as the graphic that was hit; the first such
            // hit wins.
            if (auto* button = hit.graphic->Get<Button>()) {
                Drop();
                currentButton = button;
                break;
            }
        }
    } else {
        // The current button is kept while its object is anywhere among the hits, even behind
        // others. Once it is lost, a new one is sought in the next update at the earliest.
        const bool stillThere = std::ranges::any_of(
            hits, [&](const UiHit& hit) { return &hit.graphic->Owner() == &currentButton->Owner(); });
        if (!stillThere) Drop();
    }
    if (!currentButton) return;
    currentTime += Time::Delta();
    // A validation time of 0 shows a full indicator instead of dividing by zero.
    ShowFill(validationTime > 0 ? currentTime / validationTime : 1);
    if (currentTime > validationTime && !clicked) {
        // Marked before the event is raised, so a handler that calls UpdateCursor does not raise
        // it again. The time keeps growing afterwards, and only Drop allows another click.
        clicked = true;
        currentButton->onClick.Raise();
    }
}

// Gaze scrollbar

void VRScrollbar::Describe(TypeBuilder<VRScrollbar>& type) {
    type.Field("scrollbar", &VRScrollbar::scrollbar)
        .Field("hoverUp", &VRScrollbar::hoverUp)
        .Field("hoverDown", &VRScrollbar::hoverDown)
        .Field("applicationVrState", &VRScrollbar::applicationVrState)
        .Field("speedFactor", &VRScrollbar::speedFactor)
        .Property("Factor", &VRScrollbar::Factor)
        .Operation("UpdateFactor", &VRScrollbar::UpdateFactor);
}

void VRScrollbar::OnCreate() {
    if (!scrollbar) return;
    scrollbar->SetValue(1);
    const bool vr = InVr();
    scrollbar->SetInteractable(!vr);
    for (SceneObject* zone : {hoverUp.Get(), hoverDown.Get()}) {
        if (zone) zone->SetActive(vr);
    }
    // In VR the bar's images stop taking raycasts, in line with the bar no longer being
    // interactable; outside VR they take them again.
    for (Image* image : scrollbar->FindAllInChildren<Image>(Inactive::Include)) image->raycastTarget = !vr;
}

void VRScrollbar::OnUpdate() {
    if (!scrollbar) return;
    const bool vr = InVr();
    // The step scales with the handle size, so long content does not rush past: factor 1, a frame
    // of 0.1, size 0.25 and speedFactor 2 move the value by 0.05.
    if (vr) scrollbar->SetValue(scrollbar->Value() + factor * Time::Delta() * scrollbar->Size() * speedFactor);
    // When the handle fills nearly the whole bar there is next to nothing to scroll, so the zones
    // are hidden.
    const bool show = scrollbar->Size() <= 0.98f && vr;
    for (SceneObject* zone : {hoverUp.Get(), hoverDown.Get()}) {
        if (zone && zone->IsActive() != show) zone->SetActive(show);
    }
}

// Colour picker

void VrColorPicker::Describe(TypeBuilder<VrColorPicker>& type) {
    type.Field("m_Material", &VrColorPicker::m_Material)
        .Field("color", &VrColorPicker::color)
        .Field("useRoutine", &VrColorPicker::useRoutine)
        .Field("transitionTime", &VrColorPicker::transitionTime);
}

namespace {
/// The pipeline whose shaders keep their colour in "_BaseColor".
bool UsesBaseColor(const Material& material) {
    return material.ShaderName().starts_with("HdPipeline/");
}
}  // namespace

Color VrColorPicker::MaterialColor() const {
    if (!m_Material) return Colors::Clear;
    return UsesBaseColor(*m_Material) ? m_Material->GetColor("_BaseColor") : m_Material->MainColor();
}

void VrColorPicker::SetMaterialColor(Color value) {
    if (!m_Material) return;
    if (UsesBaseColor(*m_Material)) {
        m_Material->SetColor("_BaseColor", value);
    } else {
        m_Material->SetMainColor(value);
    }
}

void VrColorPicker::OnEnable() {
    if (!color) return;
    // The material starts from the default colour, not the current value; it follows the value
    // from the next change on.
    SetMaterialColor(color->defaultValue);
    WhileEnabled(color->onChanged.Subscribe([this](DataType::AMorvaneData&) { Changed(); }));
}

void VrColorPicker::OnDisable() {
    // Stopped before the default is restored, as a blend still running would paint over it in its
    // next step.
    blend.Stop();
    if (color) SetMaterialColor(color->defaultValue);
}

void VrColorPicker::Changed() {
    if (!useRoutine) {
        SetMaterialColor(color->Value());
        return;
    }
    // Replaces a blend still under way. The new one starts from the colour the material has at
    // that moment, so a change halfway causes no jump.
    RestartRoutine(blend, Blend(color->Value()));
}

Routine VrColorPicker::Blend(Color to) {
    const Color from = MaterialColor();
    for (float elapsed = 0; elapsed < transitionTime; elapsed += Time::Delta()) {
        SetMaterialColor(Lerp(from, to, elapsed / transitionTime));
        co_await NextFrame();
    }
    // The loop ends below full progress, so the exact target is set here; with a transition time
    // of 0 this is the only step.
    SetMaterialColor(to);
    blend = {};
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::VrUiController, Morvane::VRScrollbar, Morvane::VrColorPicker);
