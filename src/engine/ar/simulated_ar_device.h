#pragma once

#include <string>
#include <vector>

#include "engine/ar/ar_tracking.h"
#include "engine/core/behaviour.h"

namespace Engine {

/// A printed image lying somewhere in the simulated room.
struct SimulatedArImage {
    static void Describe(TypeBuilder<SimulatedArImage>& type);
    std::string guid;
    ArPose pose;  ///< In the tracked space; the picture faces the pose's up.
};

/// Plays a device that tracks the world, where none does: while enabled it is the run's AR provider. The room, its
/// planes and its printed images are what the scene says; the device stands where the keys take it (W, A, S, D walk,
/// R and F rise and sink, the arrows turn and tilt) or where `PlaceDevice` puts it. On a phone or tablet, which has
/// no such keys, `handheldNotice` stands in for `notice`.
///
/// An image is recognised once it lies within `trackingRange` of the camera and within half the field of view of its
/// line of sight; from then on it is tracking while it stays so, and limited when it is out of sight. The availability
/// check answers after `checkSeconds` of scaled time, and the session then tracks.
class SimulatedArDevice : public Behaviour, public ArProvider {
public:
    static void Describe(TypeBuilder<SimulatedArDevice>& type);

    std::vector<ArPlane> planes;
    std::vector<SimulatedArImage> images;
    Vec3 devicePosition{0, 1.4f, 0};  ///< In the tracked space.
    Vec2 deviceAngles{0};             ///< Heading and tilt down, degrees.
    float fieldOfView = 60;           ///< Vertical, degrees.
    float walkSpeed = 1;              ///< Metres a second.
    float turnSpeed = 60;             ///< Degrees a second.
    float trackingRange = 3;          ///< Metres.
    float checkSeconds = 0.5f;
    bool supported = true;       ///< False plays a device that cannot track.
    Handle<SceneObject> notice;  ///< Optional: shown while this simulation is the provider, so the screen says so.
    /// Optional: shown instead of `notice` on a phone or tablet, which has no keys to walk with.
    Handle<SceneObject> handheldNotice;

    void PlaceDevice(Vec3 position, Vec2 angles);

    ArSessionState State() const override { return state; }
    void BeginAvailabilityCheck() override;
    ArPose DevicePose() const override;
    float DeviceFieldOfView() const override { return fieldOfView; }
    std::vector<ArPlane> Planes() const override { return planes; }
    std::vector<ArImageSighting> Images() const override { return sightings; }
    bool IsSimulated() const override { return true; }

    /// Whether the device sees a point of the tracked space well enough to recognise an image there.
    bool Sees(Vec3 point) const;

private:
    void OnEnable() override;
    void ShowNotice(bool shown);
    void OnDisable() override;
    void OnUpdate() override;

    ArSessionState state = ArSessionState::None;
    std::vector<ArImageSighting> sightings;  ///< The recognised images, in the order they were found.
    RoutineHandle check;
};

}  // namespace Engine
