#pragma once

#include <optional>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/components/camera.h"

namespace Engine {

class Gesture;

/// What a touch layer answers for a new pointer.
enum class LayerHit {
    Hit,      ///< It takes the pointer, for the gestures at its hit target.
    Miss,     ///< The next layer is asked.
    Discard,  ///< Nobody gets the pointer.
};

/// A claim on new pointers, asked in the order of the layers: the first that hits owns the pointer. The base of
/// the layers below and of those that an application defines. It is a component, so that it comes and goes with
/// its object; it takes part only while it is listed (Gestures::AddLayer).
class TouchLayer : public Behaviour {
public:
    static void Describe(TypeBuilder<TouchLayer>& type);

    std::string layerName;
    /// Lists itself last when enabled; either way it leaves the list when disabled.
    bool addOnEnable = true;
    /// Whether it claims the pointer, and for which object's gestures. The base misses while it is disabled.
    virtual LayerHit HitTest(const Pointer& pointer, Handle<SceneObject>& target);
    /// The camera through which it sees, if any.
    virtual Camera* LayerCamera() const { return nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Claims every pointer for its own object. It sees through the camera on its object, if there is one.
class FullscreenLayer : public TouchLayer {
public:
    LayerHit HitTest(const Pointer& pointer, Handle<SceneObject>& target) override;
    Camera* LayerCamera() const override { return Get<Camera>(); }
};

/// Sees through the camera on its object and claims a pointer when the nearest face that the camera draws under it
/// belongs to an object of `mask`, for that object's gestures. Faces hide what lies behind them unless their
/// material blends; a finger beside an object, though within its box, is not claimed.
class CameraLayer : public TouchLayer {
public:
    static void Describe(TypeBuilder<CameraLayer>& type);
    LayerMask mask = LayerMask::All();

    LayerHit HitTest(const Pointer& pointer, Handle<SceneObject>& target) override;
    Camera* LayerCamera() const override { return Get<Camera>(); }
};

/// The touch layers and who owns which pointer: `Service<Gestures>()`. Every frame, in the Input phase, it hands
/// each new pointer to the first layer that claims it and updates the gestures.
///
/// While `twoFingerKey` is held, the mouse stands for two fingers mirrored about where it was pressed, so that a
/// mouse can pinch and turn.
class Gestures {
public:
    Gestures();

    /// At `index` (-1 or beyond the end: last). A listed layer is moved when `moveIfListed`; one that stood before
    /// the index then ends one place earlier.
    void AddLayer(TouchLayer& layer, int index = -1, bool moveIfListed = true);
    void RemoveLayer(TouchLayer& layer);
    std::vector<TouchLayer*> Layers() const;

    Key twoFingerKey = Key::LeftAlt;

    struct Owned {
        int pointer = 0;
        Handle<TouchLayer> layer;
        Handle<SceneObject> target;
    };
    /// Who owns a pointer; empty when nobody does.
    const Owned* OwnerOf(int pointerId) const;
    /// Whether a gesture that has begun holds the pointer.
    bool IsTaken(int pointerId) const;

    /// The pointers as gestures see them: Input's, with the mouse doubled while the key is held.
    const std::vector<Pointer>& Pointers() const { return pointers; }

    /// Raised once a frame after the pointers are updated.
    Event<> onPointersUpdated;

    void Process();

    std::vector<Gesture*> gestures;  ///< Enabled gestures; they keep the list themselves.

private:
    std::vector<Handle<TouchLayer>> layers;
    std::vector<Owned> owned;
    std::vector<Pointer> pointers;
    Subscription step;
};

/// The base of gestures: it follows the pointers whose hit target is its object or below it.
class Gesture : public Behaviour {
public:
    /// The pointers it follows now, in the order they came.
    const std::vector<Pointer>& ActivePointers() const { return active; }
    bool HasBegun() const { return begun; }

    /// Called by Gestures every frame.
    void Update(const std::vector<Pointer>& all);

protected:
    /// The pointers changed: some came, went or moved. `joined` or `left` tell when the set changed.
    virtual void PointersChanged(bool joined, bool left) = 0;
    /// The gesture ends: all pointers left, or it was disabled.
    virtual void Reset() {}
    /// Some pointers lift in a frame in which they had also moved: `last` is the set before the lift, each where it
    /// was last. A slow frame can hold both, and a gesture that follows movement takes that last part of it here.
    virtual void MovedBeforeLifting(std::vector<Pointer> /*last*/) {}
    void OnEnable() override;
    void OnDisable() override;

    std::vector<Pointer> active;
    bool begun = false;
    /// When the latest change of its pointers happened, a release's included, on the run's clock: taps and holds are
    /// judged on it rather than on the time of the frame that heard them.
    double eventTime = 0;
};

/// A press and release close in time and place, judged on the times they happened.
class TapGesture : public Gesture {
public:
    static void Describe(TypeBuilder<TapGesture>& type);
    float timeLimit = 0.5f;        ///< Seconds of real time.
    float distanceLimit = 20;      ///< Pixels.
    DesignerEvent<Vec2> onTapped;  ///< With the screen position.
    Vec2 ScreenPosition() const { return position; }
    /// When the last tap's finger lifted, on the run's clock (Time::Real).
    double TapTime() const { return tapTime; }

protected:
    void PointersChanged(bool joined, bool left) override;
    void Reset() override { failed = false; }

private:
    Vec2 start{0};
    Vec2 position{0};
    double startTime = 0;
    double tapTime = 0;
    bool failed = false;
};

/// What a transform gesture may change.
enum class TransformKind { Translation = 1, Rotation = 2, Scaling = 4 };

/// Moves, turns and scales with one or more pointers on the screen: started once the pointers have moved
/// `threshold` pixels, transformed once a frame while they move, completed when the last lifts or the gesture is
/// disabled. A finger that joins or leaves changes no value in that frame, so nothing jumps.
class TransformGesture : public Gesture {
public:
    static void Describe(TypeBuilder<TransformGesture>& type);

    std::vector<TransformKind> kinds{TransformKind::Translation, TransformKind::Rotation, TransformKind::Scaling};
    float threshold = 8;  ///< Pixels.
    int minPointers = 1;
    DesignerEvent<> onTransformStarted;
    DesignerEvent<> onTransformed;
    DesignerEvent<> onTransformCompleted;

    Vec2 DeltaPosition() const { return deltaPosition; }
    float DeltaRotation() const { return deltaRotation; }  ///< Degrees, counter-clockwise.
    float DeltaScale() const { return deltaScale; }        ///< A ratio: 1 for no change.
    Vec2 ScreenPosition() const { return centre; }
    Vec2 PreviousScreenPosition() const { return previousCentre; }
    /// As fractions of the screen.
    Vec2 NormalizedScreenPosition() const;
    Vec2 PreviousNormalizedScreenPosition() const;

protected:
    void PointersChanged(bool joined, bool left) override;
    void Reset() override;
    void MovedBeforeLifting(std::vector<Pointer> last) override;
    bool Allows(TransformKind kind) const;
    virtual void Transformed() {}

    Vec2 centre{0};
    Vec2 previousCentre{0};
    Vec2 deltaPosition{0};
    float deltaRotation = 0;
    float deltaScale = 1;

private:
    Vec2 startCentre{0};
    float moved = 0;
    Vec2 lastSpan{0};
};

/// A transform gesture whose movement is carried onto a plane of the world through the camera of the touch layer
/// that owns its pointers: for dragging and turning objects of the scene.
class Transform3DGesture : public TransformGesture {
public:
    static void Describe(TypeBuilder<Transform3DGesture>& type);
    /// Of the plane through the object; towards the camera when zero.
    Vec3 planeNormal{0};
    Vec3 WorldDeltaPosition() const { return worldDelta; }
    Vec3 PlaneNormal() const { return usedNormal; }

protected:
    void Transformed() override;

private:
    Vec3 worldDelta{0};
    Vec3 usedNormal{0, 0, -1};
};

}  // namespace Engine
