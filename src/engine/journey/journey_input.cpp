/*
 * Turns the JSON of a journey's steps into pointer, key and window input, one frame at a time. A
 * target passes through Resolve, which finds its object and its point in pixels, and Reach repeats
 * that over the frames until the point can be used; Tap, Drag and Pinch then send their input
 * there through Press and Move. Frame() runs between the changes of input, so their order is part
 * of each gesture. A drag that is not released leaves its place in pointerDown and pointerAt for
 * the next one, and Resize keeps its choices in `chosen`. What cannot be done ends in Fail, which
 * does not return.
 */
#include "engine/journey/journey_state.h"

#include <fmt/format.h>

#include <array>
#include <random>

#include "engine/core/scene/world.h"
#include "engine/io/device.h"
#include "engine/platform/screen.h"
#include "engine/ui/controls.h"

namespace Engine {

using namespace JourneyPlay;

SceneObject* JourneyPlayer::State::FindObject(std::string_view path) const {
    if (path.starts_with("//")) {
        // One slash stays on the tail, so "//Panel/Button" is compared as "/Panel/Button". The
        // first active object that matches in visiting order wins; the visit goes on over the rest
        // without effect.
        const std::string_view tail = path.substr(1);
        SceneObject* found = nullptr;
        ForEachActiveObject([&](SceneObject& object) {
            if (!found && PathEndsWith(object, tail)) found = &object;
        });
        return found;
    }
    return Engine::FindObject(path);
}

// Finds a label by what it shows, either the whole text or a part of it, under `within` or, when
// that is null, under all roots. Inactive objects and disabled labels do not count.
SceneObject* JourneyPlayer::State::FindText(std::string_view text, bool whole, SceneObject* within, int index) const {
    int seen = 0;
    SceneObject* found = nullptr;
    auto visit = [&](SceneObject& object) {
        if (found) return;
        auto* label = object.Get<Label>();
        if (!label || !label->IsActiveAndEnabled()) return;
        const std::string shown = VisibleText(*label);
        const bool match = whole ? shown == text : shown.find(text) != std::string::npos;
        // `seen` grows on matches alone, because && skips the increment otherwise. Index 0 is the
        // first match and index 2 the third; with too few matches the result stays null.
        if (match && seen++ == index) found = &object;
    };
    if (within) {
        within->ForEachInTree(Inactive::Skip, visit);
    } else {
        ForEachActiveObject(visit);
    }
    return found;
}

std::optional<Vec2> JourneyPlayer::State::ScreenPointOf(SceneObject& object, Vec2 fraction) const {
    if (auto* rect = object.Get<UiRect>()) {
        const Rect local = rect->LocalRect();
        // `fraction` runs from the rectangle's minimum corner to its maximum: (0.5, 0.5) is the
        // middle, and (0, 0) the minimum corner itself.
        const Vec3 world = object.PointToWorld(Vec3(local.Min() + local.Size() * fraction, 0));
        Canvas* canvas = object.FindInParents<Canvas>();
        Camera* camera = canvas ? canvas->DrawingRoot().EventCamera() : nullptr;
        // Without an event camera the canvas is laid out in pixels of the screen, so the world
        // position already is the answer.
        if (!camera) return Vec2(world);
        return Vec2(camera->WorldToScreenPoint(world));
    }
    Camera* camera = Camera::Main();
    if (!camera) return std::nullopt;
    const Vec3 seen = camera->WorldToScreenPoint(object.Position());
    // A depth of zero or less is at or behind the camera, where the projected x and y mean
    // nothing.
    if (seen.z <= 0) return std::nullopt;
    return Vec2(seen);
}

// Looks once at where a target is now, without waiting. An aim with neither an object nor onScreen
// means that nothing was found, and Reach words its failure by that.
JourneyPlayer::State::Aim JourneyPlayer::State::Resolve(const Json& target) const {
    Aim aim;
    const Vec2 screen(ScreenSize());
    if (target.is_array() && target.size() == 2 && target[0].is_number()) {
        // A pair of numbers is a fraction of the screen: [0.5, 0.25] on 1280 by 720 is the point
        // (640, 180). Such an aim has no object, so nothing can cover it.
        aim.point = Vec2(target[0].get<float>(), target[1].get<float>()) * screen;
        aim.onScreen = true;
        return aim;
    }
    Vec2 fraction(0.5f);
    if (target.is_string()) {
        const std::string text = target.get<std::string>();
        // A leading slash marks a path; other strings must equal the whole text of a label.
        aim.object = text.starts_with("/") ? FindObject(text) : FindText(text, true, nullptr, 0);
    } else if (target.is_object()) {
        if (target.contains("world")) {
            const auto& w = target["world"];
            Camera* camera = Camera::OnScreen();
            if (camera) {
                const Vec3 seen =
                    camera->WorldToScreenPoint(Vec3(w[0].get<float>(), w[1].get<float>(), w[2].get<float>()));
                aim.point = Vec2(seen);
                aim.onScreen = seen.z > 0;
            }
            return aim;
        }
        SceneObject* within = target.contains("in") ? FindObject(target["in"].get<std::string>()) : nullptr;
        const int index = target.value("index", 0);
        // The first of "text", "containing" and "object" that is present decides; "in" and "index"
        // narrow the two searches by text and have no part in "object".
        if (target.contains("text")) {
            aim.object = FindText(target["text"].get<std::string>(), true, within, index);
        } else if (target.contains("containing")) {
            aim.object = FindText(target["containing"].get<std::string>(), false, within, index);
        } else if (target.contains("object")) {
            aim.object = FindObject(target["object"].get<std::string>());
        }
        if (target.contains("at")) fraction = Vec2(target["at"][0].get<float>(), target["at"][1].get<float>());
    }
    if (!aim.object) return aim;
    const auto point = ScreenPointOf(*aim.object, fraction);
    if (!point) return aim;
    aim.point = *point;
    // The far edges are outside: at a width of 1280, x may be 0 but not 1280.
    aim.onScreen = point->x >= 0 && point->y >= 0 && point->x < screen.x && point->y < screen.y;
    return aim;
}

bool JourneyPlayer::State::Uncovered(const Aim& aim) {
    if (!aim.object) return aim.onScreen;
    // The raycast is asked about controls alone; an object of the world, without a UiRect, counts
    // as uncovered once it is on the screen.
    if (!aim.object->Get<UiRect>()) return aim.onScreen;
    const auto hit = Service<PointerEvents>().Raycast(aim.point);
    if (!hit) return false;
    SceneObject& hitObject = hit->graphic->Owner();
    // Both directions count: the hit may be a graphic inside the target, such as the label of a
    // button, or the target may be a label inside the control that takes the pointer.
    return hitObject.IsWithin(*aim.object) || aim.object->IsWithin(hitObject);
}

JourneyPlayer::State::Aim JourneyPlayer::State::Reach(const Json& target) {
    std::optional<Vec2> last;
    std::string why;
    // The wait is counted in frames played, not in real time: 10 seconds are about 600 frames.
    // `why` is renewed on each pass, so the failure tells what was wrong at the last look.
    for (double waited = 0; waited <= kTargetWait; waited += kFrame) {
        const Aim aim = Resolve(target);
        if (!aim.object && !aim.onScreen) {
            why = "it is not there";
        } else if (!aim.onScreen) {
            why = fmt::format("it is off the screen, at ({:.0f}, {:.0f})", aim.point.x, aim.point.y);
        } else if (!Uncovered(aim)) {
            const auto hit = Service<PointerEvents>().Raycast(aim.point);
            // Still means exactly the same point at two looks with one frame between them, so even
            // a resting target costs one frame.
            why = hit ? "it is covered by " + hit->graphic->Owner().Path() : "no control takes a pointer there";
        } else if (last && *last == aim.point) {
            return aim;
        } else {
            why = "it is moving";
        }
        // A point off the screen is forgotten, so a target that comes back has to be seen twice
        // again.
        last = aim.onScreen ? std::optional<Vec2>(aim.point) : std::nullopt;
        Frame();
    }
    Fail(fmt::format("the target {} cannot be reached: {}", Shown(target), why));
}

// Keeps the ids of the devices apart: the mouse is 0, touches start at 1 and pens at 1000. "right"
// shares the mouse's id, since it is another button of the same pointer.
int JourneyPlayer::State::PointerOf(std::string_view with, int finger) const {
    if (with == "mouse" || with == "right") return 0;
    if (with == "pen") return 1000 + finger;
    return 1 + finger;
}

void JourneyPlayer::State::Press(std::string_view with, int finger, Vec2 at, bool down) {
    const int id = PointerOf(with, finger);
    if (with == "touch") {
        In().Touch(id, at, down);
    } else {
        // The pointer is moved first, so that the button changes at `at` and not where the pointer
        // was before.
        In().MovePointer(id, with == "pen" ? PointerKind::Pen : PointerKind::Mouse, at);
        In().SetButton(id, with == "right" ? 1 : 0, down);
    }
}

void JourneyPlayer::State::Move(std::string_view with, int finger, Vec2 at) {
    const int id = PointerOf(with, finger);
    if (with == "touch") {
        // A touch that moves is reported as still down, so for a finger this belongs between Down
        // and Up.
        In().Touch(id, at, true);
    } else {
        In().MovePointer(id, with == "pen" ? PointerKind::Pen : PointerKind::Mouse, at);
    }
}

void JourneyPlayer::State::Tap(const Json& step) {
    const std::string with = step.value("with", "touch");
    const int times = step.value("times", 1);
    const double hold = step.value("hold", 0.0);
    // The target is reached once, and all the repeats go to that same point even if the first tap
    // moves it.
    const Aim aim = Reach(step["tap"]);
    for (int i = 0; i < times; ++i) {
        // The mouse and the pen get a frame of hovering before they press. A finger cannot hover,
        // and Move would already put it down.
        if (with != "touch") {
            Move(with, 0, aim.point);
            Frame();
        }
        Down(with, 0, aim.point);
        Frame();
        Frames(hold);
        Up(with, 0, aim.point);
        Frame();
    }
    Frame();
}

void JourneyPlayer::State::Drag(const Json& step) {
    const std::string with = step.value("with", "touch");
    const int fingers = std::clamp(step.value("fingers", 1), 1, 3);
    const double seconds = std::max(step.value("seconds", 0.3), kFrame);
    const double hold = step.value("hold", 0.1);
    Vec2 from;
    // A null "drag" goes on from where an unreleased drag stopped, without looking for a target.
    if (pointerDown >= 0 && step["drag"].is_null()) {
        from = pointerAt;
    } else {
        from = Reach(step["drag"]).point;
    }
    Vec2 to = from;
    // The end is found before anything is pressed, since Reach plays frames of its own.
    if (step.contains("to")) to = Reach(step["to"]).point;
    // "by" is a fraction of the screen and wins over "to": [0.25, 0] on a width of 1280 ends 320
    // pixels to the side.
    if (step.contains("by"))
        to = from + Vec2(step["by"][0].get<float>(), step["by"][1].get<float>()) * Vec2(ScreenSize());
    // Further fingers lie 40 pixels apart along x, at 0, 40 and 80, and keep that distance all the
    // way.
    auto spread = [&](int finger) { return Vec2(40.0f * static_cast<float>(finger), 0); };
    if (with != "touch") {
        Move(with, 0, from);
        Frame();
    }
    for (int f = 0; f < fingers; ++f) Down(with, f, from + spread(f));
    Frame();
    // The default 0.3 seconds make 18 moves. The last has a fraction of exactly 1, so the path
    // ends on `to`.
    const int steps = std::max(1, static_cast<int>(std::round(seconds / kFrame)));
    for (int i = 1; i <= steps; ++i) {
        const Vec2 at = glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps));
        for (int f = 0; f < fingers; ++f) Move(with, f, at + spread(f));
        Frame();
    }
    Frames(hold);
    if (step.value("release", true)) {
        for (int f = 0; f < fingers; ++f) Up(with, f, to + spread(f));
        Frame();
        Frame();
        pointerDown = -1;
    } else {
        // Finger 0 stands for the whole gesture here; any value of zero or more means that a
        // pointer is still down.
        pointerDown = PointerOf(with);
        pointerAt = to;
    }
}

void JourneyPlayer::State::Pinch(const Json& step) {
    const Aim aim = Reach(step["pinch"]);
    const float scale = step.value("scale", 1.0f);
    const float turn = glm::radians(step.value("turn", 0.0f));
    const double seconds = std::max(step.value("seconds", 0.5), kFrame);
    const float radius = 60;
    const int steps = std::max(1, static_cast<int>(std::round(seconds / kFrame)));
    auto finger = [&](int f, float t) {
        // The radius grows evenly with t: a scale of 2 goes from 60 over 90 at half time to 120
        // pixels. The second finger is half a turn away, so the middle between them stays on the
        // aim.
        const float r = radius * (1 + (scale - 1) * t);
        const float angle = turn * t + (f == 0 ? 0.0f : glm::pi<float>());
        return aim.point + Vec2(std::cos(angle), std::sin(angle)) * r;
    };
    for (int f = 0; f < 2; ++f) Down("touch", f, finger(f, 0));
    Frame();
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        for (int f = 0; f < 2; ++f) Move("touch", f, finger(f, t));
        Frame();
    }
    for (int f = 0; f < 2; ++f) Up("touch", f, finger(f, 1));
    Frame();
    Frame();
}

void JourneyPlayer::State::Resize(const Json& step) {
    Window* window = settings.window();
    if (!window) Fail("there is no window to resize");
    const Json& given = step["resize"];
    if (!given.is_array() || given.size() != 2) Fail("\"resize\" takes [width, height] in pixels");
    const IVec2 size(given[0].get<int>(), given[1].get<int>());
    // Remembered beyond this step, as are the dpi and notch below: once either was given, later
    // sizes also build a simulated screen with it.
    chosen["size"] = given;
    if (step.contains("dpi")) chosen["dpi"] = step["dpi"];
    if (step.contains("notch")) chosen["notch"] = step["notch"];
    if (chosen.contains("dpi") || chosen.contains("notch")) {
        // Another device: its screen replaces the earlier one's.
        const SimulatedDevice device{
            .size = size, .dpi = chosen.value("dpi", Screen::kFallbackDpi), .notch = chosen.value("notch", 0.0f)};
        Screen& screen = ProvideService<Screen>(std::shared_ptr<Screen>(MakeSimulatedScreen(*window, device)));
        // The new screen does not know how the device was held, so that is told to it again.
        if (held) screen.HoldDevice(*held);
    } else {
        window->SetSize(size);
    }
    Frame();
    Frame();
}

// Names must match exactly, case included; "Landscape" is a second name for LandscapeLeft.
DeviceOrientation JourneyPlayer::State::DeviceOrientationNamed(const std::string& name) {
    static const std::map<std::string, DeviceOrientation> named{
        {"Portrait", DeviceOrientation::Portrait},
        {"PortraitUpsideDown", DeviceOrientation::PortraitUpsideDown},
        {"Landscape", DeviceOrientation::LandscapeLeft},
        {"LandscapeLeft", DeviceOrientation::LandscapeLeft},
        {"LandscapeRight", DeviceOrientation::LandscapeRight},
        {"FaceUp", DeviceOrientation::FaceUp},
        {"FaceDown", DeviceOrientation::FaceDown}};
    const auto found = named.find(name);
    if (found == named.end()) {
        Fail(
            fmt::format("there is no way \"{}\" to hold the device: say Portrait, PortraitUpsideDown, "
                        "Landscape, LandscapeLeft, LandscapeRight, FaceUp or FaceDown",
                        name));
    }
    return found->second;
}

void JourneyPlayer::State::Keys(const std::string& chord, double hold) {
    std::vector<Key> keys;
    std::size_t start = 0;
    while (start <= chord.size()) {
        // The search starts one past the name's first character, so a plus can itself be a key:
        // "Shift++" gives "Shift" and "+".
        std::size_t plus = chord.find('+', start + 1);
        if (plus == std::string::npos) plus = chord.size();
        const std::string name = chord.substr(start, plus - start);
        const Key key = KeyNamed(name);
        if (key == Key::None) Fail(fmt::format("there is no key \"{}\"", name));
        keys.push_back(key);
        start = plus + 1;
    }
    // By now all the names are known to be keys, so a chord with a wrong name fails before it
    // presses anything.
    for (Key key : keys) In().SetKey(key, true);
    Frame();
    Frames(hold);
    // Released in reverse, so a modifier named first stays down until the other keys are up.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) In().SetKey(*key, false);
    Frame();
}

void JourneyPlayer::State::Monkey(const Json& step) {
    const int count = step["monkey"].get<int>();
    const Json* in = step.contains("in") ? &step["in"] : nullptr;
    if (in && !step.contains("back")) Fail("a monkey with \"in\" needs the steps that lead \"back\" there");
    int returns = 0;
    auto comeBack = [&] {
        // Check gives a reason when the condition fails and nothing when it holds, so the way back
        // is played just when the condition is lost.
        if (!in || !Check(*in)) return;
        for (const Json& back : step["back"]) Run(back);
        if (auto why = Check(*in)) Fail(fmt::format("the monkey's way back did not lead to {}: {}", Shown(*in), *why));
        ++returns;
    };
    // All the random choices draw from this one generator, so a draw added or removed changes what
    // a given seed plays from there on.
    std::mt19937 random(step.value("seed", 1u));
    auto chance = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    auto anywhere = [&] { return Vec2(chance(0.02f, 0.98f), chance(0.02f, 0.98f)) * Vec2(ScreenSize()); };
    static const std::array<const char*, 10> keys{"Tab",  "Return", "Escape", "Up", "Down",
                                                  "Left", "Right",  "Space",  "A",  "Backspace"};
    static const std::array<std::array<int, 2>, 3> sizes{{{1280, 720}, {1125, 2436}, {2048, 1536}}};
    for (int i = 0; i < count; ++i) {
        comeBack();
        const int kind = std::uniform_int_distribution<int>(0, 99)(random);
        const Vec2 at = anywhere();
        // Drag and Pinch take targets, so the pixels go back to fractions, which Resolve
        // multiplies by the screen again.
        const Json point = {at.x / static_cast<float>(ScreenSize().x), at.y / static_cast<float>(ScreenSize().y)};
        // Of 100 kinds, 45 are taps, 25 drags, 8 pinches, 6 turns of the wheel, 12 keys and 4 new
        // sizes. Without a window those last 4 just pass the time.
        if (kind < 45) {
            Down("touch", 0, at);
            Frame();
            Up("touch", 0, at);
            Frame();
        } else if (kind < 70) {
            const Json by = {chance(-0.4f, 0.4f), chance(-0.4f, 0.4f)};
            Drag({{"drag", point}, {"by", by}, {"fingers", 1 + i % 3}, {"seconds", chance(0.05f, 0.5f)}});
        } else if (kind < 78) {
            Json pinch = {{"pinch", point}, {"scale", chance(0.5f, 2.0f)}, {"turn", chance(-45.0f, 45.0f)}};
            Pinch(pinch);
        } else if (kind < 84) {
            In().MovePointer(0, PointerKind::Mouse, at);
            Frame();
            In().Scroll(0, Vec2(0, chance(-3.0f, 3.0f)));
            Frame();
        } else if (kind < 96) {
            // Kinds 84 to 95 wrap around the ten keys, so each can come up; 84 and 94 both give
            // "Down", and 85 and 95 "Left".
            Keys(keys[static_cast<std::size_t>(kind) % keys.size()], 0);
        } else if (settings.window()) {
            const auto& size = sizes[static_cast<std::size_t>(i) % sizes.size()];
            Resize({{"resize", {size[0], size[1]}}});
        }
        Frames(chance(0.0f, 0.4f));
    }
    // Three is the most fingers that Drag uses, so this lifts whatever touch a step of "back" may
    // have left down.
    for (int f = 0; f < 3; ++f) Up("touch", f, anywhere());
    Frames(1);
    // The last input may have led away too, and the next step of the journey should begin where
    // the condition holds.
    comeBack();
    if (in) Log::Info("The monkey played {} inputs in {} and was led back {} times.", count, Shown(*in), returns);
}

}  // namespace Engine
