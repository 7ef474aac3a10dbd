#pragma once

#include <functional>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/graphic.h"

namespace Engine {

/// What a pointer event tells its handlers. One lives for each pointer while it is listed.
struct PointerEventData {
    int pointerId = 0;
    PointerKind kind = PointerKind::Mouse;
    int button = 0;    ///< 0 left, 1 right, 2 middle.
    Vec2 position{0};  ///< Screen pixels from the bottom left.
    Vec2 delta{0};     ///< Since the last frame.
    Vec2 pressPosition{0};
    Vec2 scroll{0};      ///< Wheel notches, positive away from the user.
    int clickCount = 0;  ///< 2 for the second click of a quick pair.
    /// When the press of the click happened, on the run's clock (Time::Real), which a slow frame may hear late.
    double clickTime = 0;
    double time = 0;  ///< When the latest change of the pointer happened, on the run's clock.
    /// `time`, or now for an event that was made by hand and carries none.
    double HappenedAt() const;
    Handle<SceneObject> clicked;  ///< What the last click went to, while it lives.
    double clickedTime = -1;      ///< When that click's press came; below 0 when it counts no more.
    Vec2 clickedPosition{0};
    bool dragging = false;        ///< The press moved far enough to be a drag; a click that ends it says so.
    Handle<SceneObject> over;     ///< The object under the pointer.
    Handle<SceneObject> pressed;  ///< What took the press: the receiver of up and click.
    Handle<SceneObject> dragged;  ///< What receives the drag.
    Handle<Camera> camera;        ///< Through which the hit canvas is seen; none for an overlay.
    /// A handler that sets it stops nothing, but tells those after it that the event was taken.
    bool used = false;
};

// What components implement to hear pointer events. An event goes to the hit object, or to the nearest of its
// ancestors that has a handler of that kind, and every handler on that object hears it.
struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData&) = 0;
};
struct PointerExitHandler {
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData&) = 0;
};
struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData&) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData&) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData&) = 0;
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData&) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData&) = 0;
};
struct ScrollHandler {
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData&) = 0;
};
/// The focused control was confirmed by the keyboard (Return or Space).
struct SubmitHandler {
    virtual ~SubmitHandler() = default;
    virtual void OnSubmit() = 0;
};
struct SelectHandler {
    virtual ~SelectHandler() = default;
    virtual void OnSelect() = 0;
};
struct DeselectHandler {
    virtual ~DeselectHandler() = default;
    virtual void OnDeselect() = 0;
};
/// A key went down while the object was focused: arrows, Tab aside.
struct KeyHandler {
    virtual ~KeyHandler() = default;
    virtual void OnKey(Key key) = 0;
    /// While true, Return and Space are text to it rather than a submit, and it hears what is typed.
    virtual bool TakesText() const { return false; }
    /// Text typed in this frame, before the frame's keys.
    virtual void OnText(std::string_view) {}
};

/// Hears Escape and Return when no focused control takes them: how an open dialog or viewer closes on Escape and
/// presses its default button on Return. A component that implements it listens through
/// PointerEvents::ListenForKeys while it is open; the one that began to listen last hears a key first.
struct KeyCommandHandler {
    virtual ~KeyCommandHandler() = default;
    /// True when it acted on the key, which then goes no further.
    virtual bool OnKeyCommand(Key key) = 0;
};

/// Two fingers that no gesture has taken spread or close over the object.
struct PinchEventData {
    float delta = 1;   ///< The ratio of their distance now to their distance in the frame before.
    Vec2 position{0};  ///< Their mean position on the screen.
    Handle<Camera> camera;
};
struct PinchHandler {
    virtual ~PinchHandler() = default;
    virtual void OnPinch(PinchEventData&) = 0;
};

/// Lets a component veto hits on its graphic, such as a mask or a shape.
struct RaycastFilter {
    virtual ~RaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vec2 screen, const Camera* camera) const = 0;
};

/// A graphic under a point of the screen.
struct UiHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Camera* camera = nullptr;
    Vec2 local{0};  ///< In the graphic's own space.
    int depth = 0;  ///< Larger is nearer the viewer.
};

/// Turns the pointers of Input into UI events every frame: `Service<PointerEvents>()`. It also keeps the
/// focused (selected) object, moves the focus with Tab, and sends Submit and keys to it.
class PointerEvents {
public:
    PointerEvents();

    /// Every graphic that takes pointers under the point, nearest first: inside its rectangle and all masks above
    /// it, in a group that blocks raycasts, and accepted by every filter on its object. `keep` filters further.
    std::vector<UiHit> RaycastAll(Vec2 screen, const std::function<bool(const UiHit&)>& keep = {}) const;
    /// The nearest, if any.
    std::optional<UiHit> Raycast(Vec2 screen) const;
    /// Whether any UI would take a pointer there.
    bool IsOverUi(Vec2 screen) const { return Raycast(screen).has_value(); }

    SceneObject* Selected() const { return selected.Get(); }
    /// Deselects what was focused (its OnDeselect runs first) and focuses `object`. `byKeys` tells that the
    /// keyboard moved it there, so that the focus is shown.
    void SetSelected(SceneObject* object, bool byKeys = false);
    /// Whether the focus came from the keyboard, and is drawn: a control that the pointer took shows its press.
    bool IsFocusShown() const { return focusShown && selected; }

    /// `listener`, a component that is a KeyCommandHandler, hears Escape and Return first until it stops or goes.
    void ListenForKeys(Component& listener);
    void StopListeningForKeys(Component& listener);
    /// The object of the latest active listener: the open dialog or viewer, within which Tab moves the focus.
    /// Null when none listens.
    SceneObject* KeyLayer() const;

    /// The event data of a pointer, while it is listed.
    PointerEventData* DataOf(int pointerId);

    /// Pixels that a press must move to become a drag.
    float dragThreshold = 10;
    /// Seconds within which a second click counts as a double click.
    float doubleClickTime = 0.3f;

    /// Runs one round of events from the present Input. The frame does this in its Input phase.
    void Process();

    /// Sends an event to the object, or to the nearest ancestor with a handler of that kind. Returns the object
    /// that handled it.
    template <class Handler, class... Args, class... Given>
    static SceneObject* Send(SceneObject* object, void (Handler::*call)(Args...), Given&&... args) {
        for (SceneObject* at = object; at; at = at->Parent()) {
            bool handled = false;
            for (const Handle<Component>& component : HandlesOf(*at)) {
                auto* handler = component.As<Handler>();
                auto* behaviour = component.As<Behaviour>();
                if (!handler || (behaviour && !behaviour->IsActiveAndEnabled())) continue;
                (handler->*call)(args...);
                handled = true;
            }
            if (handled) return at;
        }
        return nullptr;
    }
    /// The nearest object from `object` up that has a handler of that kind.
    template <class Handler>
    static SceneObject* HandlerOf(SceneObject* object) {
        for (SceneObject* at = object; at; at = at->Parent()) {
            for (Component* component : at->Components()) {
                auto* behaviour = dynamic_cast<Behaviour*>(component);
                if (dynamic_cast<Handler*>(component) && (!behaviour || behaviour->IsActiveAndEnabled())) return at;
            }
        }
        return nullptr;
    }

private:
    static std::vector<Handle<Component>> HandlesOf(const SceneObject& object);
    void ProcessPointer(const Pointer& pointer, PointerEventData& data);
    void ProcessKeys();
    /// Offers the key to the listeners, latest first; true when one acted.
    bool OfferKeyCommand(Key key);
    void ProcessPinch(const Input& input);

    std::vector<PointerEventData> data;
    Handle<SceneObject> selected;
    bool focusShown = false;
    std::vector<Handle<Component>> keyListeners;
    Subscription step;
};

}  // namespace Engine
