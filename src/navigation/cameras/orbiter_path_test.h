#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/scene/layers.h"
#include "engine/input/gestures.h"
#include "foundation/ranges/range.h"
#include "foundation/services/singleton.h"

namespace Morvane {

/// Three floats that a vector gives normalised; typed values are kept as they are.
struct NomalizedVector3 {
    static void Describe(Engine::TypeBuilder<NomalizedVector3>& type);
    NomalizedVector3() = default;
    explicit NomalizedVector3(Engine::Vec3 v);
    float x = 0, y = 0, z = 0;
    operator Engine::Vec3() const { return {x, y, z}; }
};

/// The two shells of an orbit and the limits of its state.
struct OrbiterLimitShape {
    static void Describe(Engine::TypeBuilder<OrbiterLimitShape>& type);
    NomalizedVector3 sizeMin{Engine::Vec3(1)};
    NomalizedVector3 sizeMax{Engine::Vec3(1)};
    VornTools::RangeFloat horizontalLimit{-1, 1};          ///< Half turns of azimuth.
    VornTools::RangeFloat verticalLimit{-0.495f, 0.495f};  ///< Half turns of elevation.
    VornTools::RangeFloat distanceLimit{1, 10};            ///< Inner and outer shell, metres.
};

/// The plane across which an orbit's target moves.
enum class ProjectionPlane { CameraPlane = 0, WorldXZ = 1, CameraForwardWorldUp = 2 };

/// Keeps the camera on a shell about a target and looking at it: one finger turns about the target, a pinch or the
/// wheel moves between the inner and the outer shell, two fingers or the right button move the target within a box
/// about its start. Linked orbit cameras all follow the one being handled. It sits on the camera object beside a
/// Camera and a TransformGesture; the target belongs to the scene.
///
/// A drag turns the view by its length, whatever the frame rate: a finger that rests before it lifts leaves no glide,
/// and the glide after a fling covers the same angle in long frames as in short ones. Where `obstacleLayers` names
/// the buildings round the target, the camera comes in along its line of sight to stay clear of them, so that it
/// never stands inside one or on its roof.
class OrbiterPathTest : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<OrbiterPathTest>& type);

    bool inverseRotateAndMove = false;
    Engine::Vec2 panSpeed{1, 1};  ///< Half turns per full-screen drag.
    bool invertXAxis = true;
    bool invertYAxis = true;
    float velocityPanFactor = 0.9f;
    float velocityScaleFactor = 0.9f;
    bool allowMouseWheel = true;
    float mouseSpeed = 1;
    bool invertMouseWheel = false;
    Engine::Handle<Engine::SceneObject> target;
    bool allowCenterMove = true;
    ProjectionPlane moveTargetProjectPlane = ProjectionPlane::CameraPlane;
    bool clampTargetMove = true;
    Engine::Vec3 moveTargetExtend{1, 1, 1};  ///< Half size of the target's box, metres.
    bool continusXAxis = true;
    OrbiterLimitShape shape;
    /// (azimuth, elevation) in half turns, and 0..1 from the inner to the outer shell.
    Engine::Vec3 currentPosition{0};
    bool restorePositionOnEnable = true;
    bool linkOrbiters = false;
    /// What the camera keeps out of, seen from the target: the buildings round it, not the one it shows. None by
    /// default.
    Engine::LayerMask obstacleLayers;
    float obstacleClearance = 1.5f;  ///< Metres between the camera and what it keeps out of.

    bool LinkOrbiters() const { return linkOrbiters; }
    void SetLinkOrbiters(bool value);

    void setStartPositionToCurrentPosition() { startPosition = currentPosition; }
    void RestoreStartPosition();

    /// Raised by the orbit camera being handled while it is linked, with its new state.
    static Engine::Event<Engine::Vec3> OnOrbiterMove;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    void Place();
    /// `wanted`, or nearer `centre` on the line between them where obstacles are in the way.
    Engine::Vec3 ClearOfObstacles(Engine::Vec3 centre, Engine::Vec3 wanted) const;
    void Started();
    void Transformed();
    void MoveTarget(Engine::Vec2 delta);
    void PointersUpdated();
    void Moved();
    void Follow();

    static Engine::Handle<OrbiterPathTest> currentOrbiter;

    Engine::Vec3 startPosition{0};
    Engine::Vec3 startTargetPosition{0};
    Engine::Vec2 currentPanSpeed{0};
    float restingSeconds = 0;  ///< How long the fingers have been still while down.
    bool movedThisFrame = false;
    float currentScaleSpeed = 0;
    bool isRightClick = false;
    VornTools::EngineCachedComponent<Engine::Camera> camera{*this};
    VornTools::EngineCachedComponent<Engine::TransformGesture> gesture{*this};
    bool isInit = false;
    Engine::Subscription followLink;
};

}  // namespace Morvane
