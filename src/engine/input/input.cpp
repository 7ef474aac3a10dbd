#include "engine/input/input.h"

#include <SDL.h>

#include "engine/core/loop/time.h"

namespace Engine {

namespace {
constexpr std::uint8_t kHeld = 1;
constexpr std::uint8_t kPressed = 2;
constexpr std::uint8_t kReleased = 4;

const bool started = AtStartOfRun([] { Service<Input>(); });

std::size_t Slot(Key key) {
    return static_cast<std::size_t>(key) & 127;
}
}  // namespace

bool Pointer::AnyHeld() const {
    return std::ranges::any_of(buttons, [](const ButtonState& state) { return state.held; });
}

Input::Input() {
    step = Runtime::Current().AddStep(Phase::EndOfFrame, [this] { EndFrame(); }, 1000);
}

bool Input::IsHeld(Key key) const {
    return keys[Slot(key)] & kHeld;
}

bool Input::WasPressed(Key key) const {
    return keys[Slot(key)] & kPressed;
}

float Input::Axis(std::string_view name) const {
    auto either = [this](Key a, Key b) { return IsHeld(a) || IsHeld(b) ? 1.0f : 0.0f; };
    if (name == "Horizontal") return either(Key::Right, Key::D) - either(Key::Left, Key::A);
    if (name == "Vertical") return either(Key::Up, Key::W) - either(Key::Down, Key::S);
    return 0;
}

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
    if (down && !(state & kHeld)) state |= kHeld | kPressed;
    if (!down && (state & kHeld)) state = static_cast<std::uint8_t>((state & ~kHeld) | kReleased);
}

void Input::Type(std::string_view text) {
    typed += text;
}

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
    const bool fresh = pointer.position == Vec2(0) && pointer.previousPosition == Vec2(0);
    pointer.position = position;
    if (fresh) pointer.previousPosition = position;
}

void Input::SetButton(int id, int button, bool down) {
    if (button < 0 || button >= kPointerButtons) return;
    Pointer& pointer = Listed(id, id == 0 ? PointerKind::Mouse : PointerKind::Touch);
    ButtonState& state = pointer.buttons[static_cast<std::size_t>(button)];
    if (down && !state.held) {
        state.held = state.pressed = true;
        if (button == 0) {
            pointer.pressPosition = pointer.position;
            pointer.pressTime = Time::Unscaled();
        }
    } else if (!down && state.held) {
        state.held = false;
        state.released = true;
    }
}

void Input::Scroll(int id, Vec2 notches) {
    Listed(id, PointerKind::Mouse).scroll += notches;
}

void Input::Touch(int id, Vec2 position, bool down) {
    MovePointer(id, PointerKind::Touch, position);
    SetButton(id, 0, down);
    if (!down) ending.push_back(id);
}

void Input::SetPointerTargets(int id, Handle<SceneObject> over, Handle<SceneObject> pressed) {
    for (Pointer& pointer : pointers) {
        if (pointer.id != id) continue;
        pointer.over = std::move(over);
        pointer.pressed = std::move(pressed);
    }
}

void Input::EndFrame() {
    for (auto& state : keys) state &= kHeld;
    typed.clear();
    std::erase_if(pointers, [this](const Pointer& pointer) {
        return std::ranges::find(ending, pointer.id) != ending.end() && !pointer.AnyHeld();
    });
    ending.clear();
    for (Pointer& pointer : pointers) {
        pointer.previousPosition = pointer.position;
        pointer.scroll = Vec2(0);
        for (ButtonState& state : pointer.buttons) state.pressed = state.released = false;
    }
}

std::string Input::Clipboard() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        std::string copied = text ? text : "";
        SDL_free(text);
        return copied;
    }
    return clipboard;
}

void Input::SetClipboard(const std::string& text) {
    clipboard = text;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}

Key KeyNamed(std::string_view name) {
    for (int index = 1; index <= static_cast<int>(Key::F12); ++index) {
        const auto key = static_cast<Key>(index);
        if (EnumName(key) == name) return key;
    }
    if (name == "Enter") return Key::Return;
    if (name == "Control" || name == "Ctrl") return Key::LeftControl;
    if (name == "Shift") return Key::LeftShift;
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Digit0) + name[0] - '0');
    return Key::None;
}

namespace {
Key FromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + code - SDL_SCANCODE_F1);
    switch (code) {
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

bool Input::FeedWindowEvent(const void* nativeEvent, float windowHeight) {
    const auto& event = *static_cast<const SDL_Event*>(nativeEvent);
    auto flip = [windowHeight](float x, float y) { return Vec2(x, windowHeight - y); };
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            SetKey(FromScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
            return true;
        case SDL_TEXTINPUT:
            Type(event.text.text);
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            MovePointer(0, PointerKind::Mouse,
                        flip(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return false;
            static constexpr int kButtons[] = {-1, 0, 2, 1, 3, 4};
            const int button = event.button.button < 6 ? kButtons[event.button.button] : -1;
            MovePointer(0, PointerKind::Mouse,
                        flip(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            SetButton(0, button, event.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            // Where the system turns scrolling round ("natural" scrolling), the wheel still counts as turned the
            // way the hand turned it.
            const float hand = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Scroll(0, hand * Vec2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace Engine
