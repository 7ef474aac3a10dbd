#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/loop/routine.h"
#include "engine/core/maths/shapes.h"
#include "engine/core/types/type_builder.h"

// Tracking the device in the real world: `Service<ArTracking>()`. A provider (the device's tracking, or a
// simulation of it) reports where the device stands in its tracked space, the planes it has found and the printed
// images it recognises; the components of ar_session.h put those into the scene below a tracked-space origin.
// Without a provider the state is Unsupported and nothing is tracked.

namespace Engine {

/// Where a session stands, in the order that a device goes through them.
enum class ArSessionState {
    None,
    Unsupported,
    CheckingAvailability,
    NeedsInstall,
    Installing,
    Ready,
    SessionInitializing,
    SessionTracking,
};

/// How well a tracked thing is followed.
enum class ArTrackingState { None, Limited, Tracking };

/// Which parts of the found planes a raycast tests: flags, added together.
enum class ArTrackableKinds : std::uint32_t {
    None = 0,
    PlaneWithinPolygon = 1,   ///< Inside the found outline.
    PlaneWithinBounds = 2,    ///< Inside the outline's rectangle.
    PlaneWithinInfinity = 4,  ///< Anywhere on the plane's extension.
    PlaneEstimated = 8,       ///< Planes only guessed at, which the other kinds leave out.
    Planes = 15,
};
constexpr ArTrackableKinds operator|(ArTrackableKinds a, ArTrackableKinds b) {
    return static_cast<ArTrackableKinds>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool Any(ArTrackableKinds a, ArTrackableKinds b) {
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

struct ArPose {
    static void Describe(TypeBuilder<ArPose>& type);
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

/// A flat surface found in the tracked space. It lies in the x-z plane of its pose, so its normal is the pose's up.
struct ArPlane {
    static void Describe(TypeBuilder<ArPlane>& type);
    std::string id;
    ArPose pose;
    Vec2 size{1, 1};            ///< Metres along the pose's x and z.
    std::vector<Vec2> outline;  ///< In the plane's x-z, around its centre; its rectangle when empty.
    bool estimated = false;

    /// Whether a point of the plane, in its own x-z, lies inside the outline; inside the rectangle.
    bool ContainsInOutline(Vec2 local) const;
    bool ContainsInBounds(Vec2 local) const;
};

/// Where a ray meets a plane, in the space of the ray.
struct ArRaycastHit {
    ArPose pose;              ///< On the plane, turned as the plane is.
    float distance = 0;       ///< Along the ray.
    std::string trackableId;  ///< The plane's id.
};

/// The planes that `ray` meets in front of its origin, nearest first, among the parts that `kinds` names.
std::vector<ArRaycastHit> RaycastPlanes(const Ray& ray, std::span<const ArPlane> planes, ArTrackableKinds kinds);

/// A recognised printed image, by the guid of its reference image, in the tracked space.
struct ArImageSighting {
    std::string guid;
    ArPose pose;
    ArTrackingState state = ArTrackingState::Tracking;
};

/// What a device supplies. Everything is in its tracked space, whose origin is where the session began.
class ArProvider {
public:
    virtual ~ArProvider() = default;
    virtual ArSessionState State() const = 0;
    /// Starts finding out whether the device can track; State tells when it knows.
    virtual void BeginAvailabilityCheck() = 0;
    /// The camera of the device.
    virtual ArPose DevicePose() const = 0;
    virtual float DeviceFieldOfView() const { return 60; }
    virtual std::vector<ArPlane> Planes() const = 0;
    virtual std::vector<ArImageSighting> Images() const = 0;
    /// A simulation says so on the screen.
    virtual bool IsSimulated() const = 0;
};

/// The device's tracking, as the scene asks for it. Holds the provider, which registers and withdraws itself.
class ArTracking {
public:
    void SetProvider(ArProvider* provider) { current = provider; }
    /// Only the provider that is set withdraws.
    void ClearProvider(const ArProvider* provider) {
        if (current == provider) current = nullptr;
    }
    ArProvider* Provider() const { return current; }

    /// Unsupported without a provider.
    ArSessionState State() const { return current ? current->State() : ArSessionState::Unsupported; }
    /// Starts the provider's check unless one runs or is done; a routine waits for the answer with
    /// `co_await Service<ArTracking>().CheckAvailability()`.
    Detail::Wait CheckAvailability();
    bool IsSimulated() const { return current && current->IsSimulated(); }

private:
    ArProvider* current = nullptr;
};

}  // namespace Engine
