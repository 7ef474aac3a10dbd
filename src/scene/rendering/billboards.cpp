/*
 * Turns objects towards the camera, reports whether their front is seen, and rescales them to hold
 * a constant size on screen. Each component finds its camera through its own TargetCamera, and
 * leaves the object as it is when none is found. For the constant sizes, the shared base works out
 * the visible half-height and the screen measure, and the derived class turns them into a scale by
 * its Factor.
 */
#include "scene/rendering/billboards.h"

#include <cmath>

#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"
#include "engine/platform/screen.h"

namespace Morvane {

namespace {

constexpr float kInchesPerCentimetre = 0.39370078f;

struct ScreenMeasure {
    float height = 0;
    float dpi = Engine::Screen::kFallbackDpi;
};

// Without a screen service the height is 0, which ConstantScreenScale::OnAfterUpdate takes as a
// reason to leave the scale alone.
ScreenMeasure MeasureScreen() {
    if (const auto* screen = Engine::FindService<Engine::Screen>())
        return {static_cast<float>(screen->Height()), screen->Dpi()};
    return {};
}

}  // namespace

// A kept camera is tested before a new search. With keepOnLayer false it stays even after its mask
// drops the layer, though a fresh search always requires the layer.
Engine::Camera* TargetCamera::Find(const Engine::SceneObject& object, bool keepOnLayer) {
    if (cached && cached->Owner().IsActiveInHierarchy() &&
        (!keepOnLayer || cached->cullingMask.Contains(object.Layer())))
        return cached.Get();
    cached = {};
    for (Engine::Camera* each : Engine::Camera::AllCameras()) {
        if (each->cullingMask.Contains(object.Layer())) {
            cached = each;
            break;
        }
    }
    return cached.Get();
}

void BillboardRendererBehaviour::Describe(Engine::TypeBuilder<BillboardRendererBehaviour>& type) {
    type.Field("rotationOffset", &BillboardRendererBehaviour::rotationOffset)
        .Field("yawRotationOnly", &BillboardRendererBehaviour::yawRotationOnly);
}

void BillboardRendererBehaviour::Face() {
    Engine::Camera* seen = camera.Find(Owner(), true);
    if (!seen) return;
    // Uses the camera's direction and not its position, so objects seen by one camera turn
    // parallel to each other wherever they stand.
    Engine::Vec3 d = -seen->Owner().Forward();
    if (yawRotationOnly) {
        d.y = 0;
        // Flattening shortens the vector: (0, 0.6, -0.8) becomes (0, 0, -0.8), then (0, 0, -1). A
        // camera looking straight up or down leaves zero, which cannot be normalized and falls
        // back to the identity rotation below.
        if (glm::dot(d, d) > 0) d = glm::normalize(d);
    }
    const Engine::Quat facing = glm::dot(d, d) == 0 ? Engine::Quat(1, 0, 0, 0) : Engine::LookRotation(d);
    Owner().SetRotation(facing * Engine::FromEuler(rotationOffset));
}

void CameraHidingBillboard::Describe(Engine::TypeBuilder<CameraHidingBillboard>& type) {
    type.Field("frontAxis", &CameraHidingBillboard::frontAxis);
    Events::DescribeStateEvents(type).Property("State", &CameraHidingBillboard::State, &CameraHidingBillboard::SetState);
}

void CameraHidingBillboard::SetState(bool value) {
    if (value == _state) return;
    _state = value;
    Dispatch(value);
}

// The state is stored before Dispatch, so a listener that reads State sees the new value. A value
// given through SetState lasts until the next update that finds a camera and computes a different
// one.
void CameraHidingBillboard::UpdateFunction(bool force) {
    Engine::Camera* seen = camera.Find(Owner(), false);
    if (!seen) return;
    const Engine::Vec3 front = frontAxis.ToVector3(Owner());
    // Opposed directions give a negative product: forward (0, 0, 1) and front (0, 0, -1) give -1,
    // so the front is seen. Exactly edge-on gives 0 and counts as not seen.
    const bool facing = glm::dot(seen->Owner().Forward(), front) < 0;
    if (force || facing != _state) {
        _state = facing;
        Dispatch(facing);
    }
}

// Constant size

void ConstantScreenScale::Init() {
    // A second capture could take an already rescaled value as the base, so later enablings keep
    // the first one.
    if (isInit) return;
    initialScale = Owner().LocalScale();
    isInit = true;
}

void ConstantScreenScale::OnAfterUpdate() {
    Engine::Camera* seen = camera.Find(Owner(), true);
    if (!seen) return;
    float halfHeight = seen->orthographicSize;
    if (!seen->orthographic) {
        if (!underPerspective) return;
        const Engine::SceneObject& eye = seen->Owner();
        // Depth is measured along the view direction and not as a distance, so objects at the edge
        // and centre of the view at equal depth get the same scale.
        const float depth = glm::dot(Owner().Position() - eye.Position(), eye.Rotation() * Engine::Axes::Forward);
        if (depth <= 0) return;
        // Half the height in view at that depth: 10 units away with a 90 degree field gives 10 *
        // tan(45) = 10.
        halfHeight = depth * std::tan(glm::radians(seen->VerticalFieldOfView() / 2));
    }
    ScreenMeasure screen = MeasureScreen();
    if (interface) {
        // Converts the height to canvas units: 1080 pixels at 2 pixels per unit count as 540.
        if (const float pixelsPerUnit = interface->PixelsPerUnit(); pixelsPerUnit > 0)
            screen = {screen.height / pixelsPerUnit, Engine::Screen::kFallbackDpi};
    }
    if (screen.height <= 0) return;
    Owner().SetLocalScale(ScaleFor(halfHeight, screen.height, screen.dpi));
}

void ConstantScreenScale::OnDisable() {
    Owner().SetLocalScale(initialScale);
}

void ConstantObjectSizeScale::Describe(Engine::TypeBuilder<ConstantObjectSizeScale>& type) {
    type.Field("sizeInCentimeter", &ConstantObjectSizeScale::sizeInCentimeter)
        .Field("scaleMultiplier", &ConstantObjectSizeScale::scaleMultiplier)
        .Field("mLimit", &ConstantObjectSizeScale::mLimit)
        .Field("interface", &ConstantObjectSizeScale::interface)
        .Field("underPerspective", &ConstantObjectSizeScale::underPerspective);
}

// Centimetres become pixels, then a share of the screen height, then world units. 2.54 cm at 100
// dpi is about 100 pixels; on a height of 1000 with orthographic size 5 that is 0.1 * 10 = 1. The
// limit applies before scaleMultiplier, which ScaleFor adds afterwards.
float ConstantObjectSizeScale::Factor(float orthographicSize, float screenHeight, float dpi) const {
    return mLimit.Clamp(sizeInCentimeter * kInchesPerCentimetre * dpi / screenHeight * orthographicSize * 2);
}

void ConstantObjectPixelSizeScale::Describe(Engine::TypeBuilder<ConstantObjectPixelSizeScale>& type) {
    type.Field("pixelSize", &ConstantObjectPixelSizeScale::pixelSize)
        .Field("scaleMultiplier", &ConstantObjectPixelSizeScale::scaleMultiplier)
        .Field("mLimit", &ConstantObjectPixelSizeScale::mLimit)
        .Field("interface", &ConstantObjectPixelSizeScale::interface)
        .Field("underPerspective", &ConstantObjectPixelSizeScale::underPerspective);
}

// Here the limit includes the multiplier: 50 pixels of 1000, multiplier 2 and orthographic size 5
// give 0.05 * 2 * 10 = 1, and that product is clamped.
float ConstantObjectPixelSizeScale::Factor(float orthographicSize, float screenHeight) const {
    return mLimit.Clamp(pixelSize / screenHeight * scaleMultiplier.x * orthographicSize * 2);
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::BillboardRendererBehaviour, Morvane::CameraHidingBillboard, Morvane::ConstantObjectSizeScale,
                Morvane::ConstantObjectPixelSizeScale);
