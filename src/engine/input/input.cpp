/*
 * Gathers keys, text and pointers into a state that stays steady for a frame. FeedWindowEvent
 * translates SDL's events and queues them with their times; at the start of a frame HearQueued
 * applies as many as the frame can show without losing a press, a release or the end of a drag,
 * and leaves the rest in order for later frames. The setters such as SetKey and MovePointer do the
 * actual change and can also be called directly, which bypasses the queue. EndFrame then clears
 * what lasts for one frame only: presses, releases, text, scrolling and lifted fingers.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include "engine/core/loop/time.h"

namespace Engine {

namespace {
// Bits of a key's state. Held lasts until the key goes up; the other two last until EndFrame.
constexpr std::uint8_t kHeld = 1;
constexpr std::uint8_t kPressed = 2;
constexpr std::uint8_t kReleased = 4;

// Brings the service to life with the run, so that its two steps are there from the start.
const bool started = AtStartOfRun([] { Service<Input>(); });

// Keeps the index within 0 to 127. Keys whose values lie 128 apart would share a slot, so the
// values must stay below 128.
std::size_t Slot(Key key) {
    return static_cast<std::size_t>(key) & 127;
}
}  // namespace

bool Pointer::AnyHeld() const {
    return std::ranges::any_of(buttons, [](const ButtonState& state) { return state.held; });
}

Input::Input() {
    // Late in the last phase, so that the frame's other steps still find its presses and releases.
    step = Runtime::Current().AddStep(Phase::EndOfFrame, [this] { EndFrame(); }, 1000);
    // After the window has handed over its events, before anything reads them.
    hear = Runtime::Current().AddStep(Phase::Begin, [this] { HearQueued(); }, 1000);
}

// While a queued event is being applied this is the event's own time; for a setter called directly
// it is the present.
double Input::FedTime() const {
    return hearing >= 0 ? hearing : Time::Real();
}

// An event stamped 2.004 that follows one of 2.010 is queued as 2.010.
void Input::Queue(InputEvent event) {
    // Events keep their order, and so their times do too.
    if (!queued.empty()) event.time = std::max(event.time, queued.back().time);
    queued.push_back(std::move(event));
}

// With events still waiting, the state is only as recent as the first of them; with none it is up
// to date.
double Input::HeardUntil() const {
    return queued.empty() ? Time::Real() : queued.front().time;
}

// Whether this frame can still show the event. A key or pointer button changes at most once a
// frame through the queue, since a press and release applied together would never be seen as held.
bool Input::CanHear(const InputEvent& event) const {
    const auto changed = [this](int id) { return std::ranges::find(pointersChanged, id) != pointersChanged.end(); };
    const auto moved = [this](int id) { return std::ranges::find(pointersMoved, id) != pointersMoved.end(); };
    switch (event.kind) {
        case InputEvent::Kind::Key:
            return std::ranges::find(keysChanged, event.key) == keysChanged.end();
        case InputEvent::Kind::Text:
        case InputEvent::Kind::Scroll:
            return true;
        case InputEvent::Kind::Move:
            // Once a pointer's button has changed it stays put for the frame, so the press is seen
            // where it happened.
            return !changed(event.pointer);
        case InputEvent::Kind::Button:
        case InputEvent::Kind::Touch: {
            if (changed(event.pointer)) return false;
            const Pointer* pointer = Find(event.pointer);
            // Clamped only to keep the lookup within the array; SetButton ignores a button outside
            // the range.
            const bool held = pointer && (event.kind == InputEvent::Kind::Touch
                                              ? pointer->buttons[0].held
                                              : pointer->buttons[static_cast<std::size_t>(
                                                                  std::clamp(event.button, 0, kPointerButtons - 1))]
                                                    .held);
            // A release waits for a frame in which its pointer has not moved, so that the last moves of a drag are
            // heard while the button is still down.
            if (!event.down && held) return !moved(event.pointer) && pointer->position == event.position;
            return true;
        }
    }
    return true;
}

void Input::Hear(const InputEvent& event) {
    // The setters stamp pointers through FedTime, which reads this. The guard puts it back to -1
    // however the function is left.
    hearing = event.time;
    const ScopeGuard done([this] { hearing = -1; });
    switch (event.kind) {
        case InputEvent::Kind::Key:
            SetKey(event.key, event.down);
            keysChanged.push_back(event.key);
            break;
        case InputEvent::Kind::Text:
            Type(event.text);
            break;
        case InputEvent::Kind::Scroll:
            Scroll(event.pointer, event.scroll);
            break;
        case InputEvent::Kind::Move:
            MovePointer(event.pointer, event.pointerKind, event.position);
            pointersMoved.push_back(event.pointer);
            break;
        case InputEvent::Kind::Button:
            MovePointer(event.pointer, event.pointerKind, event.position);
            // Must follow the move, as SetButton takes the press position from where the pointer
            // is.
            SetButton(event.pointer, event.button, event.down);
            pointersChanged.push_back(event.pointer);
            break;
        case InputEvent::Kind::Touch: {
            const Pointer* pointer = Find(event.pointer);
            // Asked before Touch changes the state. Contact by a finger that is already down is a
            // movement, so further moves can be heard in the same frame.
            const bool press = event.down && !(pointer && pointer->buttons[0].held);
            Touch(event.pointer, event.position, event.down);
            (press || !event.down ? pointersChanged : pointersMoved).push_back(event.pointer);
            break;
        }
    }
}

// Stops at the first event that has to wait, and so holds back those behind it, of other keys too,
// which keeps the order. Down, up and down again of one key, queued together, take three frames.
void Input::HearQueued() {
    keysChanged.clear();
    pointersChanged.clear();
    pointersMoved.clear();
    while (!queued.empty()) {
        InputEvent& next = queued.front();
        const bool release = (next.kind == InputEvent::Kind::Button || next.kind == InputEvent::Kind::Touch) &&
                             !next.down;
        if (!CanHear(next)) {
            // A release somewhere else than its pointer is: the move is heard now, the release in the next frame.
            const Pointer* pointer = Find(next.pointer);
            // With the pointer heard at (10, 10) and its release at (30, 10), this frame moves it
            // to (30, 10) with the button still down, and the next one finds it there and unmoved,
            // and hears the release.
            if (release && pointer && pointer->position != next.position &&
                std::ranges::find(pointersChanged, next.pointer) == pointersChanged.end()) {
                InputEvent move = next;
                // A touch stays a touch, marked as down: the finger is held already, so this moves
                // it without a new press.
                move.kind = next.kind == InputEvent::Kind::Touch ? InputEvent::Kind::Touch : InputEvent::Kind::Move;
                move.down = true;
                Hear(move);
                if (move.kind == InputEvent::Kind::Touch) pointersMoved.push_back(move.pointer);
            }
            break;
        }
        Hear(next);
        queued.pop_front();
    }
}

bool Input::IsHeld(Key key) const {
    return keys[Slot(key)] & kHeld;
}

// True for the whole frame in which the press was heard, even if the key has gone up again by
// then.
bool Input::WasPressed(Key key) const {
    return keys[Slot(key)] & kPressed;
}

std::optional<float> Input::Axis(std::string_view name) const {
    // Two keys for one direction count once, and opposite directions cancel: Left with D gives 0.
    auto either = [this](Key a, Key b) { return IsHeld(a) || IsHeld(b) ? 1.0f : 0.0f; };
    if (name == "Horizontal") return either(Key::Right, Key::D) - either(Key::Left, Key::A);
    if (name == "Vertical") return either(Key::Up, Key::W) - either(Key::Down, Key::S);
    Log::Error("[Input] No input axis is named \"{}\"; the axes are \"Horizontal\" and \"Vertical\".", name);
    return std::nullopt;
}

// The result points into the list, so it must not be kept past a change to it, such as a new
// pointer or EndFrame.
const Pointer* Input::Find(int id) const {
    for (const Pointer& pointer : pointers) {
        if (pointer.id == id) return &pointer;
    }
    return nullptr;
}

std::vector<const Pointer*> Input::Touches() const {
    std::vector<const Pointer*> touches;
    for (const Pointer& pointer : pointers) {
        if (pointer.kind == PointerKind::Touch) touches.push_back(&pointer);
    }
    return touches;
}

void Input::SetKey(Key key, bool down) {
    std::uint8_t& state = keys[Slot(key)];
    // A second down while the key is held is no new press. Down and up fed directly within one
    // frame leave 2 | 4 = 6: pressed and released, but not held.
    if (down && !(state & kHeld)) state |= kHeld | kPressed;
    if (!down && (state & kHeld)) state = static_cast<std::uint8_t>((state & ~kHeld) | kReleased);
}

void Input::Type(std::string_view text) {
    typed += text;
}

// Finds the pointer or adds it. The kind is used only when adding, and the reference holds until
// the list next changes.
Pointer& Input::Listed(int id, PointerKind kind) {
    for (Pointer& pointer : pointers) {
        if (pointer.id == id) return pointer;
    }
    Pointer& added = pointers.emplace_back();
    added.id = id;
    added.kind = kind;
    return added;
}

void Input::MovePointer(int id, PointerKind kind, Vec2 position) {
    Pointer& pointer = Listed(id, kind);
    // Both positions still at zero mark a pointer that has not been placed yet. It starts with the
    // previous position equal to the present one, or its first move would read as a jump from the
    // corner.
    const bool fresh = pointer.position == Vec2(0) && pointer.previousPosition == Vec2(0);
    // Only a real change counts, so repeated reports of the same place do not renew the time.
    if (pointer.position != position) pointer.time = FedTime();
    pointer.position = position;
    if (fresh) pointer.previousPosition = position;
}

void Input::SetButton(int id, int button, bool down) {
    if (button < 0 || button >= kPointerButtons) return;
    Pointer& pointer = Listed(id, id == 0 ? PointerKind::Mouse : PointerKind::Touch);
    ButtonState& state = pointer.buttons[static_cast<std::size_t>(button)];
    // Repeated downs and ups without a change are ignored, which keeps the time and place of the
    // first press.
    if (down && !state.held) {
        state.held = state.pressed = true;
        pointer.time = FedTime();
        // Only the first button sets these, so pressing another during a drag does not shift the
        // place where the drag began.
        if (button == 0) {
            pointer.pressPosition = pointer.position;
            pointer.pressTime = pointer.time;
        }
    } else if (!down && state.held) {
        state.held = false;
        state.released = true;
        pointer.time = FedTime();
    }
}

void Input::Scroll(int id, Vec2 notches) {
    Listed(id, PointerKind::Mouse).scroll += notches;
}

void Input::Touch(int id, Vec2 position, bool down) {
    MovePointer(id, PointerKind::Touch, position);
    SetButton(id, 0, down);
    // The finger stays listed until EndFrame, so that this frame's readers still find it with its
    // release.
    if (!down) ending.push_back(id);
}

// Does nothing for an unlisted pointer. The handles can be moved from within the loop because
// Listed keeps ids unique, so one pointer at most matches.
void Input::SetPointerTargets(int id, Handle<SceneObject> over, Handle<SceneObject> pressed) {
    for (Pointer& pointer : pointers) {
        if (pointer.id != id) continue;
        pointer.over = std::move(over);
        pointer.pressed = std::move(pressed);
    }
}

void Input::EndFrame() {
    // Drops the pressed and released bits: 3 becomes 1, and 6 becomes 0.
    for (auto& state : keys) state &= kHeld;
    typed.clear();
    std::erase_if(pointers, [this](const Pointer& pointer) {
        // A finger that came down again under the same id before the frame ended is held, and
        // stays.
        return std::ranges::find(ending, pointer.id) != ending.end() && !pointer.AnyHeld();
    });
    ending.clear();
    for (Pointer& pointer : pointers) {
        // From here until the next frame's moves the two are equal, so their difference is the
        // movement of one frame.
        pointer.previousPosition = pointer.position;
        pointer.scroll = Vec2(0);
        for (ButtonState& state : pointer.buttons) state.pressed = state.released = false;
    }
}

std::string Input::Clipboard() const {
    // The engine's own copy serves when SDL's video is not running or the system clipboard holds
    // no text.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        std::string copied = text ? text : "";
        // SDL hands over a buffer that the caller must free, hence the copy into a string first.
        SDL_free(text);
        return copied;
    }
    return clipboard;
}

void Input::SetClipboard(const std::string& text) {
    // Kept even when the system takes the text, so that copy and paste also work without a window.
    clipboard = text;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}

Key KeyNamed(std::string_view name) {
    // Tries the enum's own names, whose case must match, from 1 up to F12. A key declared after
    // F12 would not be found by this loop.
    for (int index = 1; index <= static_cast<int>(Key::F12); ++index) {
        const auto key = static_cast<Key>(index);
        if (EnumName(key) == name) return key;
    }
    if (name == "Enter") return Key::Return;
    if (name == "Control" || name == "Ctrl") return Key::LeftControl;
    if (name == "Shift") return Key::LeftShift;
    // "7" gives Digit0 + 7, which relies on the ten digits standing in order in Key.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Digit0) + name[0] - '0');
    return Key::None;
}

namespace {
// Scancodes name places on the keyboard, not letters, so W, A, S and D keep their positions on
// other layouts. The ranges rely on Key listing the letters, digits and function keys in SDL's
// order.
Key FromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + code - SDL_SCANCODE_F1);
    switch (code) {
        // SDL puts 0 after 9, so it falls outside the range of digits above.
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        default:
            return Key::None;
    }
}
}  // namespace

int Input::FingerPointer(std::int64_t device, std::int64_t finger, FingerChange change) {
    const auto known = std::ranges::find_if(
        fingers, [&](const Finger& each) { return each.device == device && each.finger == finger; });
    if (known != fingers.end()) {
        // Copied before the erase, which invalidates the iterator; the lift itself still needs the
        // id.
        const int id = known->pointer;
        if (change == FingerChange::Lifts) fingers.erase(known);
        return id;
    }
    // A finger that was already down when the window began to hear it is left alone.
    if (change != FingerChange::GoesDown) return 0;
    // The lowest free number from 1, as 0 is the mouse and also the answer for an unknown finger.
    // An id can be taken again while its old lift is still queued: the lift is heard first, and
    // the new press waits for the next frame, when EndFrame has removed the old pointer.
    int id = 1;
    while (std::ranges::any_of(fingers, [id](const Finger& each) { return each.pointer == id; })) ++id;
    fingers.push_back({device, finger, id});
    return id;
}

// Only queues; the state changes in HearQueued. False means that the event was left alone, while
// true also covers events that are swallowed, such as key repeats.
bool Input::FeedWindowEvent(const void* nativeEvent, Vec2 windowSize) {
    const auto& event = *static_cast<const SDL_Event*>(nativeEvent);
    // SDL counts y downwards from the top, pointers count it upwards: in a window 1080 high, 100
    // becomes 980.
    auto flip = [windowSize](float x, float y) { return Vec2(x, windowSize.y - y); };
    // SDL stamps its events in milliseconds of its own clock, which wraps; they are carried onto the run's.
    const auto age = static_cast<std::int32_t>(SDL_GetTicks() - event.common.timestamp);
    InputEvent heard;
    heard.time = Time::Real() - std::max(age, 0) / 1000.0;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat) return true;
            heard.kind = InputEvent::Kind::Key;
            heard.key = FromScancode(event.key.keysym.scancode);
            heard.down = event.type == SDL_KEYDOWN;
            break;
        case SDL_TEXTINPUT:
            heard.kind = InputEvent::Kind::Text;
            heard.text = event.text.text;
            break;
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches; those fingers are heard through their
            // own events.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            heard.kind = InputEvent::Kind::Move;
            heard.position = flip(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return false;
            // From SDL's numbers, where 2 is the middle and 3 the right button, to the engine's,
            // where the right is 1 and the middle 2. The two side buttons become 3 and 4.
            static constexpr int kButtons[] = {-1, 0, 2, 1, 3, 4};
            heard.button = event.button.button < 6 ? kButtons[event.button.button] : -1;
            if (heard.button < 0) return true;
            heard.kind = InputEvent::Kind::Button;
            heard.down = event.type == SDL_MOUSEBUTTONDOWN;
            heard.position = flip(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // A mouse that the system also reports as a finger is heard as the mouse.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            const FingerChange change = event.type == SDL_FINGERDOWN ? FingerChange::GoesDown
                                        : event.type == SDL_FINGERUP   ? FingerChange::Lifts
                                                                       : FingerChange::Moves;
            heard.kind = InputEvent::Kind::Touch;
            heard.pointerKind = PointerKind::Touch;
            heard.down = change != FingerChange::Lifts;
            heard.pointer = FingerPointer(event.tfinger.touchId, event.tfinger.fingerId, change);
            // Swallowed: a finger whose contact was not heard has no pointer to move or lift.
            if (heard.pointer == 0) return true;
            // SDL gives fingers as fractions of the window: (0.25, 0.25) in 800 by 600 is (200,
            // 150), and (200, 450) once flipped.
            heard.position = flip(event.tfinger.x * windowSize.x, event.tfinger.y * windowSize.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // Where the system turns scrolling round ("natural" scrolling), the wheel still counts as turned the
            // way the hand turned it.
            const float hand = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            heard.kind = InputEvent::Kind::Scroll;
            heard.scroll = hand * Vec2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y));
            break;
        }
        default:
            return false;
    }
    Queue(std::move(heard));
    return true;
}

}  // namespace Engine
