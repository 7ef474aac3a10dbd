#pragma once

#include "engine/core/behaviour.h"
#include "engine/input/gestures.h"
#include "foundation/ranges/range.h"
#include "foundation/services/singleton.h"

namespace Morvane {

/// Moves an orthographic camera over a flat plan: pans, zooms about a point (pinch or wheel), turns about its
/// viewing axis, glides on after release and springs back into a rectangle fixed at its first enable. The plan lies
/// in the plane of the parent's x and y axes; pans and the rectangle work on the local position, zooms in the
/// world along the camera's own axes. It sits on the camera object beside a Camera and a TransformGesture.
class Camera2dTouch : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<Camera2dTouch>& type);

    bool enableRotate = true;
    int minTouchNumber = 2;  ///< Fewest fingers for a gesture pan; the right button pans alone.
    VornTools::RangeFloat orthographicSizeRange{1, 10};  ///< Half the view height, metres.
    float velocityPanFactor = 0.9f;                      ///< Decay of the inertia per frame.
    bool allowMouseWheel = true;
    float mouseWheelSpeed = 1;
    bool invertMouseWheel = false;
    bool clampedPosition = true;
    Engine::Vec2 clampedExtend{10, 10};     ///< Metres: the allowed rectangle's size.
    float bouncePositionElasticity = 0.1f;  ///< Seconds of the spring-back.

    /// Pans by a fraction of the screen: the plan follows the finger.
    void UpdatePosition(Engine::Vec2 deltaNormalizedScreenPosition);
    /// Zooms by a wheel amount about a pixel position; a positive wheel zooms out.
    void ProcessMouseWheel(float wheel, Engine::Vec2 position, Engine::Vec2 screenSize);
    /// Zooms by a factor about an offset from the screen's centre, in fractions of the screen (-0.5..0.5).
    void UpdateZoom(float deltaZoom, Engine::Vec2 zoomPoint);
    /// Turns about the viewing axis, degrees.
    void UpdateRotation(float deltaRotation);

    /// Centres the allowed rectangle on where the camera stands now and stops any glide, as when the view has just
    /// been framed anew.
    void CentreBounds();

    /// The local offset that would bring the view back inside its rectangle; zero inside.
    Engine::Vec2 BounceOffset() const { return bouncePositionOffset; }

private:
    void OnEnable() override;
    void OnUpdate() override;

    Engine::Vec2 ViewExtent() const;
    void ComputeBounceOffset();
    void HandleTransformed();
    void PointersUpdated();

    VornTools::EngineCachedComponent<Engine::Camera> camera{*this};
    VornTools::EngineCachedComponent<Engine::TransformGesture> gesture{*this};
    bool isInit = false;
    Engine::Vec3 velocity{0};
    Engine::Vec3 previousPosition{0};
    Engine::Vec2 rectMin{0};
    Engine::Vec2 rectMax{0};
    Engine::Vec2 bouncePositionOffset{0};
    Engine::Vec2 bouncePositionVelocity{0};
};

}  // namespace Morvane
