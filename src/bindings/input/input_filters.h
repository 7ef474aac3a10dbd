#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/input/gestures.h"
#include "engine/ui/controls.h"
#include "foundation/helpers/platform_filter.h"

namespace Morvane::Bindings {

/// Gathers taps that follow each other closely into one series, and calls the action once for a series whose
/// count lies in range, with the last tap's position. A plain record inside a tap handler. Taps are judged on when
/// they happened, so frames that come slowly neither split a double tap nor join two single ones.
struct TapPointerFilter {
    static void Describe(Engine::TypeBuilder<TapPointerFilter>& type);

    int minTap = 1;
    int maxTap = 10;
    float tapDelay = 0.5f;  ///< Seconds that a tap waits for the next.

    /// Counts one tap, which happened at `tapTime` on the run's clock (the tap gesture's TapTime), and starts the
    /// wait on `behaviour`, replacing a pending one.
    void FilterTap(Engine::Behaviour& behaviour, std::function<void(Engine::Vec2)> action, Engine::Vec2 screenPosition,
                   double tapTime);
    /// Forgets the pending series; its owner calls it when disabled.
    void DisableFilter(Engine::Behaviour& behaviour);
    int CurrentCount() const { return currentCount; }

private:
    Engine::Routine FilterTapRoutine(std::function<void(Engine::Vec2)> action, Engine::Vec2 screenPosition);

    int currentCount = 0;
    double lastTapTime = 0;
    std::function<void(Engine::Vec2)> pendingAction;
    Engine::Vec2 pendingPosition{0};
    Engine::RoutineHandle currentRoutine;
};

/// Raises designer events for each tap of the tap gesture on its object, with its position in pixels and as a
/// share of the screen.
class TapTouchAction : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TapTouchAction>& type);

    Engine::DesignerEvent<> actions;
    Engine::DesignerEvent<Engine::Vec2> actionsPixelScreenPos;
    Engine::DesignerEvent<Engine::Vec2> actionsNormalizedScreenPos;

    void Process() { actions.Raise(); }

private:
    void OnEnable() override;
    void Tapped(Engine::Vec2 position);

    bool isInit = false;
    Engine::Handle<Engine::TapGesture> tapGesture;
};

/// The button flags of a pointer: held, pressed this frame and released this frame, for each of five buttons.
enum class PointerButtonFlags : std::uint32_t {
    None = 0,
    FirstButtonHeld = 1 << 0,
    FirstButtonPressed = 1 << 1,
    FirstButtonReleased = 1 << 2,
    SecondButtonHeld = 1 << 3,
    SecondButtonPressed = 1 << 4,
    SecondButtonReleased = 1 << 5,
    ThirdButtonHeld = 1 << 6,
    ThirdButtonPressed = 1 << 7,
    ThirdButtonReleased = 1 << 8,
    FourthButtonHeld = 1 << 9,
    FourthButtonPressed = 1 << 10,
    FourthButtonReleased = 1 << 11,
    FifthButtonHeld = 1 << 12,
    FifthButtonPressed = 1 << 13,
    FifthButtonReleased = 1 << 14,
};

/// Decides whether a gesture's pointers may drive a handler: by platform, kind of pointer, count and buttons.
struct GesturePointerFilter {
    /// One test of a gesture's pointers; the first pointer is the first of the active ones.
    struct AGesturePointerFilter {
        virtual ~AGesturePointerFilter() = default;
        virtual bool IsValid(const std::vector<Engine::Pointer>& pointers) const = 0;
    };
    struct GesturePointerFilterAny : AGesturePointerFilter {
        static void Describe(Engine::TypeBuilder<GesturePointerFilterAny>& type);
        int minPointers = 1;
        int maxPointers = 10;
        bool IsValid(const std::vector<Engine::Pointer>& pointers) const override;
    };
    struct GesturePointerFilterTouch : GesturePointerFilterAny {
        bool IsValid(const std::vector<Engine::Pointer>& pointers) const override;
    };
    struct GesturePointerFilterMouse : AGesturePointerFilter {
        static void Describe(Engine::TypeBuilder<GesturePointerFilterMouse>& type);
        std::vector<PointerButtonFlags> buttonStates;
        bool needAllButton = false;
        bool allowOnlyChecked = true;  ///< A button flag outside buttonStates fails the test.
        bool IsValid(const std::vector<Engine::Pointer>& pointers) const override;

    protected:
        bool ButtonsPass(const Engine::Pointer& pointer) const;
    };
    struct GesturePointerFilterPen : GesturePointerFilterMouse {
        bool IsValid(const std::vector<Engine::Pointer>& pointers) const override;
    };

    struct GesturePointerFilterItem {
        enum class FilterType { any = 0, touch = 1, mouse = 2, pen = 3 };
        static void Describe(Engine::TypeBuilder<GesturePointerFilterItem>& type);

        bool usePlateformFilter = true;
        VornTools::PlatformFilter platformFilter;
        FilterType filterType = FilterType::any;
        GesturePointerFilterAny filterAny;
        GesturePointerFilterTouch filterTouch;
        GesturePointerFilterMouse filterMouse;
        GesturePointerFilterPen filterPen;

        bool IsValid(const Engine::Gesture& gesture) const;
    };

    static void Describe(Engine::TypeBuilder<GesturePointerFilter>& type);
    std::vector<GesturePointerFilterItem> gesturePointerFilters;

    /// An empty list accepts nothing.
    bool IsValid(const Engine::Gesture& gesture) const;

    /// The flags of a pointer's buttons.
    static std::uint32_t FlagsOf(const Engine::Pointer& pointer);
};

/// Counts clicks on its UI element that come within a delay and a distance of each other, and reports each
/// finished series to its subclass.
class AUiClickCountActionBehaviour : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<AUiClickCountActionBehaviour>& type);

    float clickDelay = 0.3f;     ///< Seconds between the clicks of a series.
    float clickDistance = 0.5f;  ///< Centimetres around the first click of a series.

    void OnPointerClick(Engine::PointerEventData& eventData) override;
    /// Pixels of the screen for a length; 0 on a screen that tells no density.
    static float CentimerToScreenPixel(float cm);

protected:
    virtual void ProcessClickCount(int click) = 0;
    void OnDisable() override;

private:
    Engine::Routine DelayedOnPointerClick();

    Engine::Vec2 clickedStartPosition{0};
    int clickedCount = 0;
    Engine::RoutineHandle delayedOnPointerClickRoutine;
    std::optional<Engine::PointerEventData> currentPointerData;
    double clickTime = 0;
};

/// Raises designer events by the number of clicks in a series.
class UiClickCountActionBehaviour : public AUiClickCountActionBehaviour, public Engine::SubmitHandler {
public:
    struct ClickAction {
        static void Describe(Engine::TypeBuilder<ClickAction>& type);
        int min = 1;
        int max = 1;
        Engine::DesignerEvent<> onClick;
        void process(int c) const {
            if (min <= c && c <= max) onClick.Raise();
        }
    };

    static void Describe(Engine::TypeBuilder<UiClickCountActionBehaviour>& type);
    std::vector<ClickAction> actions;

    void OnSubmit() override;

protected:
    void ProcessClickCount(int click) override;

private:
    Engine::Selectable* Control();
    bool isInit = false;
    Engine::Handle<Engine::Selectable> mySelectable;
};

}  // namespace Morvane::Bindings
