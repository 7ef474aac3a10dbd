#pragma once

#include "bindings/input/input_filters.h"
#include "engine/core/behaviour.h"
#include "engine/input/gestures.h"
#include "foundation/data/references.h"

namespace Morvane {

/// What a 3D object does when it is tapped.
class TapControllerItemInterface {
public:
    virtual ~TapControllerItemInterface() = default;
    virtual void HandleTapped(Engine::Vec2 screenPosition) = 0;
};

/// The base of behaviours that answer taps on their object.
class AbstractTapControllerItem : public Engine::Behaviour, public TapControllerItemInterface {};

/// Runs its designer actions when its object is tapped.
class TapControllerItemEvent : public AbstractTapControllerItem {
public:
    static void Describe(Engine::TypeBuilder<TapControllerItemEvent>& type);
    Engine::DesignerEvent<> actions;
    void HandleTapped(Engine::Vec2) override { actions.Raise(); }
};

/// Hands filtered taps to the nearest object under them that answers taps; objects that do not are seen through.
class TapController : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TapController>& type);
    Bindings::TapPointerFilter filter;
    Engine::Handle<Engine::Camera> mCamera;  ///< The camera of its own object when empty.
    Engine::LayerMask mask = Engine::LayerMask::All();

private:
    void OnEnable() override;
    void OnDisable() override;
    void Dispatch(Engine::Vec2 screenPosition);

    Engine::Handle<Engine::TapGesture> tapGesture;
    bool isInit = false;
};

/// Writes the moves of a transform gesture into float variables, for bindings that drive other things with them.
class MorvaneScreenTransformGesture : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneScreenTransformGesture>& type);

    enum class InputType {
        CumulatedPixelScreenPosition = 0,
        CumulatedNormalizedScreenPosition = 1,
        DeltaPixelScreenPosition = 2,
        DeltaNormalizedScreenPosition = 3,
    };

    Bindings::GesturePointerFilter gestureFilter;  ///< An empty filter lets nothing through.
    DataType::FloatReference scaleX{1};
    DataType::FloatReference scaleY{1};
    DataType::FloatReference scaleRotation{1};
    DataType::FloatReference scaleScale{1};
    InputType inputType = InputType::DeltaNormalizedScreenPosition;
    Engine::Asset<DataType::FloatVariable> inputX;
    Engine::Asset<DataType::FloatVariable> inputY;
    Engine::Asset<DataType::FloatVariable> inputRotation;
    Engine::Asset<DataType::FloatVariable> inputScale;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Transformed();
    void Send();

    Engine::Handle<Engine::TransformGesture> gesture;
    Engine::Vec2 outputValue{0};
    Engine::Vec2 deltaPixel{0};
    Engine::Vec2 deltaNormalized{0};
    float deltaRotation = 0;
    float deltaScale = 0;
};

}  // namespace Morvane
