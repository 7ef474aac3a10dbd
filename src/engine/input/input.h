#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace Engine {

/// The keys that the application reads, by their place on the keyboard.
enum class Key {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Return,
    Escape,
    Backspace,
    Tab,
    Space,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

enum class PointerKind { Touch, Mouse, Pen };

/// The five buttons of a mouse or pen: left, right, middle, back, forward. A touch is the left button.
inline constexpr int kPointerButtons = 5;

/// One button of a pointer in this frame.
struct ButtonState {
    bool held = false;
    bool pressed = false;   ///< Went down this frame.
    bool released = false;  ///< Went up this frame.
};

/// A finger, the mouse or a pen, as the frame sees it. Positions are in screen pixels from the bottom left.
struct Pointer {
    int id = 0;  ///< The mouse is 0, pens 1000 and up, touches their own numbers from 1.
    PointerKind kind = PointerKind::Mouse;
    Vec2 position{0};
    Vec2 previousPosition{0};  ///< At the start of this frame.
    Vec2 scroll{0};            ///< Wheel notches this frame, positive away from the user and to the right.
    std::array<ButtonState, kPointerButtons> buttons{};
    /// Where and when the left button last went down, on the run's clock (Time::Real).
    Vec2 pressPosition{0};
    double pressTime = 0;
    /// When the last change of it that this frame heard happened, on the run's clock: a release's own time, not the
    /// frame's.
    double time = 0;
    /// What the UI found under it this frame, and what it pressed; set by the pointer events.
    Handle<SceneObject> over;
    Handle<SceneObject> pressed;

    bool AnyHeld() const;
    Vec2 Delta() const { return position - previousPosition; }
};

/// One thing that a user did, with the time it happened on the run's clock (Time::Real).
struct InputEvent {
    enum class Kind { Key, Text, Move, Button, Scroll, Touch };
    Kind kind = Kind::Move;
    double time = 0;
    Key key = Key::None;  ///< Key.
    bool down = false;    ///< Key, Button, Touch.
    int pointer = 0;      ///< Move, Button, Scroll, Touch: the pointer's id.
    PointerKind pointerKind = PointerKind::Mouse;
    int button = 0;      ///< Button.
    Vec2 position{0};    ///< Move, Button, Touch.
    Vec2 scroll{0};      ///< Scroll.
    std::string text;    ///< Text.
};

/// The state of the keyboard, the pointers and the text typed, for the frame that runs. The window feeds it with
/// its events, and a journey with its steps, through the same calls. `Service<Input>()`.
///
/// What went down or up in a frame stays visible for that whole frame; a touch that ended is listed for its last
/// frame and then dropped. The mouse is listed from its first movement, also while it only hovers.
///
/// Events that arrive between frames (`Queue`) keep the time they happened, and each frame hears them in order up to
/// the first one that it could not tell apart from what it heard already: a second change of the same key or
/// button, or anything of a pointer after its button changed. That one and those after it wait for the next frame.
/// However slow the frames, a press and a release are never heard as nothing, and the moves of a frame count as
/// one, so no backlog builds up: a click acts in the second frame after it at the latest.
class Input {
public:
    Input();

    bool IsHeld(Key key) const;
    bool WasPressed(Key key) const;
    /// -1 to 1: "Horizontal" (Left and A against Right and D) and "Vertical" (Down and S against Up and W). Any
    /// other name is no axis: it logs an error, at every call, and gives nothing.
    std::optional<float> Axis(std::string_view name) const;
    /// What was typed this frame, in UTF-8.
    const std::string& TypedText() const { return typed; }

    const std::vector<Pointer>& Pointers() const { return pointers; }
    const Pointer* Find(int id) const;
    const Pointer* Mouse() const { return Find(0); }
    /// The touches, fingers only.
    std::vector<const Pointer*> Touches() const;

    // Feeding

    void SetKey(Key key, bool down);
    void Type(std::string_view text);
    /// Moves a pointer, listing it if it is new.
    void MovePointer(int id, PointerKind kind, Vec2 position);
    void SetButton(int id, int button, bool down);
    void Scroll(int id, Vec2 notches);
    /// A finger touches down, moves or lifts: MovePointer and SetButton in one.
    void Touch(int id, Vec2 position, bool down);

    /// An event of the window or the device, heard in the next frame that can tell it apart (see the class).
    void Queue(InputEvent event);
    /// Hears what the queue holds for this frame. The engine calls it at the start of each frame.
    void HearQueued();
    /// The time up to which input has been heard, on the run's clock: the time of the first event still waiting, or
    /// now when none waits. Whatever a user did before it is known; a wait for a second tap ends only past it.
    double HeardUntil() const;

    /// Records what the UI found under a pointer and what took its press.
    void SetPointerTargets(int id, Handle<SceneObject> over, Handle<SceneObject> pressed);

    /// Raised after the pointers of a frame are known, before the UI reads them.
    Event<> onPointersUpdated;

    /// Clears what happened this frame: the engine calls it at the end of each frame.
    void EndFrame();

    /// The system's clipboard while a window is open; a clipboard of its own otherwise.
    std::string Clipboard() const;
    void SetClipboard(const std::string& text);

    /// Whether a native window event was one it took. `windowSize` is the window's, in the units of its mouse
    /// events; a finger's place, which the system gives as a share of the window, is taken in the same.
    bool FeedWindowEvent(const void* nativeEvent, Vec2 windowSize);

private:
    Pointer& Listed(int id, PointerKind kind);
    /// Whether this frame can still hear `event`, given what it heard of the same key or pointer.
    bool CanHear(const InputEvent& event) const;
    void Hear(const InputEvent& event);
    /// The time given to what is fed directly rather than queued: now.
    double FedTime() const;

    std::deque<InputEvent> queued;
    /// What this frame heard from the queue: the keys and pointers that changed a button, and the pointers that
    /// moved.
    std::vector<Key> keysChanged;
    std::vector<int> pointersChanged;
    std::vector<int> pointersMoved;
    /// The time of the event being heard; below zero while nothing from the queue is heard.
    double hearing = -1;

    std::array<std::uint8_t, 128> keys{};  ///< Bits: 1 held, 2 pressed, 4 released.
    std::string typed;
    std::vector<Pointer> pointers;
    std::vector<int> ending;  ///< Touches that lifted this frame.
    /// The window's fingers that are down, by the system's device and finger, with the pointer id each was given.
    struct Finger {
        std::int64_t device = 0;
        std::int64_t finger = 0;
        int pointer = 0;
    };
    std::vector<Finger> fingers;
    enum class FingerChange { GoesDown, Moves, Lifts };
    /// The pointer id of a window's finger, 0 for one that is not known to be down; a finger that goes down takes
    /// the lowest id that no finger holds.
    int FingerPointer(std::int64_t device, std::int64_t finger, FingerChange change);
    std::string clipboard;
    Subscription step;
    Subscription hear;
};

/// The key of a name such as "A", "Return" or "LeftControl"; Key::None for an unknown one.
Key KeyNamed(std::string_view name);

}  // namespace Engine
