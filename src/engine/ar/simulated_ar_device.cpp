/*
 * Plays the AR provider from scene data and keys. Enabling registers it with ArTracking and
 * disabling withdraws it; in between, each update moves the device and, once the availability
 * check has led to SessionTracking, refreshes the list of sightings that Images hands out.
 * DevicePose is worked out from the position and angles on demand, and Sees builds on it to decide
 * which images are recognised.
 */
#include "engine/ar/simulated_ar_device.h"

#include <algorithm>

#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"

namespace Engine {

void SimulatedArImage::Describe(TypeBuilder<SimulatedArImage>& type) {
    type.Field("guid", &SimulatedArImage::guid).Field("pose", &SimulatedArImage::pose);
}

void SimulatedArDevice::Describe(TypeBuilder<SimulatedArDevice>& type) {
    type.Field("planes", &SimulatedArDevice::planes)
        .Field("images", &SimulatedArDevice::images)
        .Field("devicePosition", &SimulatedArDevice::devicePosition)
        .Field("deviceAngles", &SimulatedArDevice::deviceAngles)
        .Field("fieldOfView", &SimulatedArDevice::fieldOfView)
        .Field("walkSpeed", &SimulatedArDevice::walkSpeed)
        .Field("turnSpeed", &SimulatedArDevice::turnSpeed)
        .Field("trackingRange", &SimulatedArDevice::trackingRange)
        .Field("checkSeconds", &SimulatedArDevice::checkSeconds)
        .Field("supported", &SimulatedArDevice::supported)
        .Field("notice", &SimulatedArDevice::notice)
        .Field("handheldNotice", &SimulatedArDevice::handheldNotice);
}

void SimulatedArDevice::OnEnable() {
    Service<ArTracking>().SetProvider(this);
    ShowNotice(true);
}

void SimulatedArDevice::ShowNotice(bool shown) {
    const Screen* screen = FindService<Screen>();
    // A handheld without a `handheldNotice` falls back to `notice`, and a run without a Screen
    // service counts as not handheld.
    const bool handheld = screen && screen->IsHandheld() && handheldNotice;
    if (notice) notice->SetActive(shown && !handheld);
    if (handheldNotice) handheldNotice->SetActive(shown && handheld);
}

void SimulatedArDevice::OnDisable() {
    Service<ArTracking>().ClearProvider(this);
    ShowNotice(false);
    // Stopping the check keeps its callback from changing the state later, and going back to None
    // lets a new check begin. An answer already given is kept.
    check.Stop();
    if (state == ArSessionState::CheckingAvailability) state = ArSessionState::None;
}

void SimulatedArDevice::BeginAvailabilityCheck() {
    if (state != ArSessionState::None) return;
    state = ArSessionState::CheckingAvailability;
    // `supported` is read when the delay ends, not when the check starts.
    check = CallAfter(checkSeconds,
                      [this] { state = supported ? ArSessionState::SessionTracking : ArSessionState::Unsupported; });
}

void SimulatedArDevice::PlaceDevice(Vec3 position, Vec2 angles) {
    devicePosition = position;
    deviceAngles = angles;
}

ArPose SimulatedArDevice::DevicePose() const {
    // The tilt goes to x and the heading to y: angles of {90, 10} become the Euler angles {10, 90,
    // 0}.
    return {devicePosition, FromEuler({deviceAngles.y, deviceAngles.x, 0})};
}

bool SimulatedArDevice::Sees(Vec3 point) const {
    const ArPose pose = DevicePose();
    const Vec3 towards = point - pose.position;
    const float distance = glm::length(towards);
    // The lower limit also guards the division below, as a point at the camera has no direction.
    if (distance > trackingRange || distance < 1e-4f) return false;
    const float cosine = glm::dot(towards / distance, pose.rotation * Axes::Forward);
    // Cosines shrink as angles grow, so a field of view of 60 accepts values from cos 30, about
    // 0.866, upwards.
    return cosine >= std::cos(glm::radians(fieldOfView / 2));
}

void SimulatedArDevice::OnUpdate() {
    ShowNotice(true);  // A screen can become a phone's while the room is shown.
    const Input& input = Service<Input>();
    const float dt = Time::Delta();
    auto axis = [&](Key plus, Key minus) {
        return (input.IsHeld(plus) ? 1.f : 0.f) - (input.IsHeld(minus) ? 1.f : 0.f);
    };
    deviceAngles.x += axis(Key::Right, Key::Left) * turnSpeed * dt;
    deviceAngles.y = std::clamp(deviceAngles.y + axis(Key::Down, Key::Up) * turnSpeed * dt, -89.f, 89.f);
    // Only the heading turns the walk, so W moves level even while the device looks down.
    const Quat heading = FromEuler({0, deviceAngles.x, 0});
    const Vec3 walk{axis(Key::D, Key::A), axis(Key::R, Key::F), axis(Key::W, Key::S)};
    devicePosition += heading * walk * walkSpeed * dt;

    // The keys move the device in every state, but images are recognised only while the session
    // tracks.
    if (state != ArSessionState::SessionTracking) return;
    for (const SimulatedArImage& image : images) {
        const bool inView = Sees(image.pose.position);
        auto known = std::ranges::find(sightings, image.guid, &ArImageSighting::guid);
        if (known == sightings.end()) {
            // An image enters the list only while in view; later it is marked Limited rather than
            // taken out.
            if (inView) sightings.push_back({image.guid, image.pose, ArTrackingState::Tracking});
            continue;
        }
        known->pose = image.pose;
        known->state = inView ? ArTrackingState::Tracking : ArTrackingState::Limited;
    }
}

ENGINE_REGISTER(SimulatedArImage, SimulatedArDevice);

}  // namespace Engine
