#include "engine/journey/journey.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <iostream>
#include <regex>
#include <thread>

#include "engine/core/files.h"
#include "engine/core/loop/workers.h"
#include "engine/core/scene/world.h"
#include "engine/io/child_process.h"
#include "engine/io/folders.h"
#include "engine/io/picture_codecs.h"
#include "engine/render/components/render_system.h"
#include "engine/ui/controls.h"

namespace Engine {

namespace {

constexpr double kFrame = 1.0 / 60;
/// How long a step waits for its target to be on the screen, still and uncovered.
constexpr double kTargetWait = 10;

/// A failed step: what the journey prints before it stops.
struct StepFailed {
    std::string reason;
};

[[noreturn]] void Fail(std::string reason) {
    throw StepFailed{std::move(reason)};
}

std::string Shown(const Json& value) {
    return value.dump();
}

/// The text that a label shows, without the tags of a rich one.
std::string VisibleText(const Label& label) {
    if (auto* rich = dynamic_cast<const RichLabel*>(&label)) return rich->PlainText();
    return label.Text();
}

bool PathEndsWith(const SceneObject& object, std::string_view tail) {
    const std::string path = object.Path();
    return path.size() >= tail.size() && std::string_view(path).substr(path.size() - tail.size()) == tail &&
           (path.size() == tail.size() || tail.front() == '/' || path[path.size() - tail.size() - 1] == '/');
}

template <class F>
void ForEachActiveObject(const F& visit) {
    for (SceneObject* root : AllRoots()) root->ForEachInTree(Inactive::Skip, visit);
}

/// Reads a member of a JSON value by a dotted path: "position.y", "items.0.name", "items.count".
std::optional<Json> Member(Json value, std::string_view path) {
    while (!path.empty()) {
        const std::size_t dot = path.find('.');
        const std::string part(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        if (value.is_array()) {
            static const std::map<std::string, std::size_t> axes{{"x", 0}, {"y", 1}, {"z", 2}, {"w", 3},
                                                                 {"r", 0}, {"g", 1}, {"b", 2}, {"a", 3}};
            if (part == "count") {
                value = value.size();
                continue;
            }
            std::size_t index = 0;
            if (auto axis = axes.find(part); axis != axes.end()) {
                index = axis->second;
            } else if (!part.empty() && std::isdigit(static_cast<unsigned char>(part[0]))) {
                index = std::stoul(part);
            } else {
                return std::nullopt;
            }
            if (index >= value.size()) return std::nullopt;
            value = Json(value[index]);
        } else if (value.is_object() && value.contains(part)) {
            value = Json(value[part]);
        } else {
            return std::nullopt;
        }
    }
    return value;
}

/// The described fields of an object as JSON, defaults included.
Json FieldsOf(const Object& object) {
    Json all = Json::object();
    const Instance instance = InstanceOf(object);
    for (const Field& field : object.Type().fields) {
        Json value;
        try {
            field.Write(instance, ValueWriter(value));
        } catch (const std::exception&) {
            continue;
        }
        all[field.name] = value;
    }
    return all;
}

}  // namespace

struct JourneyPlayer::State {
    Settings settings;
    std::filesystem::path folder;  ///< Of the journey file, for includes.
    std::vector<std::string> allowed;
    Log::Capture log{Log::Capture::Printing::Continues};
    std::size_t errorsSeen = 0;
    std::map<std::string, Json> remembered;
    int pointerDown = -1;  ///< A touch or the mouse left down by a drag.
    Vec2 pointerAt{0};

    Input& In() { return Service<Input>(); }

    IVec2 ScreenSize() const {
        RenderSystem* system = RenderSystem::Find();
        return system ? system->ScreenSize() : IVec2(1280, 720);
    }

    void Frame() {
        // The clock stands still while a transfer, a load or a worker is pending.
        const bool pending = PendingWork::Any();
        if (pending) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        settings.frame(pending ? 0 : kFrame);
        CheckLog();
    }

    void Frames(double seconds) {
        for (double t = 0; t < seconds - kFrame / 2; t += kFrame) Frame();
    }

    void CheckLog() {
        const auto lines = log.Lines();
        for (; errorsSeen < lines.size(); ++errorsSeen) {
            const Log::Line& line = lines[errorsSeen];
            if (line.level != Log::Level::Error) continue;
            const bool fine = std::ranges::any_of(
                allowed, [&](const std::string& part) { return line.text.find(part) != std::string::npos; });
            if (!fine) Fail("an error was logged: " + line.text);
        }
    }

    std::string Expand(std::string text) const {
        auto replace = [&](std::string_view key, const std::string& with) {
            for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), with);
        };
        replace("{out}", settings.out.string());
        replace("{here}", folder.string());
        replace("{data}", Service<Folders>().persistent.parent_path().string());
        replace("{share}", Service<Folders>().application.string());
        return text;
    }

    // Targets

    struct Aim {
        SceneObject* object = nullptr;
        Vec2 point{0};
        bool onScreen = false;
    };

    SceneObject* FindObject(std::string_view path) const {
        if (path.starts_with("//")) {
            const std::string_view tail = path.substr(1);
            SceneObject* found = nullptr;
            ForEachActiveObject([&](SceneObject& object) {
                if (!found && PathEndsWith(object, tail)) found = &object;
            });
            return found;
        }
        return Engine::FindObject(path);
    }

    SceneObject* FindText(std::string_view text, bool whole, SceneObject* within, int index) const {
        int seen = 0;
        SceneObject* found = nullptr;
        auto visit = [&](SceneObject& object) {
            if (found) return;
            auto* label = object.Get<Label>();
            if (!label || !label->IsActiveAndEnabled()) return;
            const std::string shown = VisibleText(*label);
            const bool match = whole ? shown == text : shown.find(text) != std::string::npos;
            if (match && seen++ == index) found = &object;
        };
        if (within) {
            within->ForEachInTree(Inactive::Skip, visit);
        } else {
            ForEachActiveObject(visit);
        }
        return found;
    }

    /// The point of the screen where an object is seen: the middle of its rectangle, or its place in the world.
    std::optional<Vec2> ScreenPointOf(SceneObject& object, Vec2 fraction = Vec2(0.5f)) const {
        if (auto* rect = object.Get<UiRect>()) {
            const Rect local = rect->LocalRect();
            const Vec3 world = object.PointToWorld(Vec3(local.Min() + local.Size() * fraction, 0));
            Canvas* canvas = object.FindInParents<Canvas>();
            Camera* camera = canvas ? canvas->DrawingRoot().EventCamera() : nullptr;
            if (!camera) return Vec2(world);
            return Vec2(camera->WorldToScreenPoint(world));
        }
        Camera* camera = Camera::Main();
        if (!camera) return std::nullopt;
        const Vec3 seen = camera->WorldToScreenPoint(object.Position());
        if (seen.z <= 0) return std::nullopt;
        return Vec2(seen);
    }

    Aim Resolve(const Json& target) const {
        Aim aim;
        const Vec2 screen(ScreenSize());
        if (target.is_array() && target.size() == 2 && target[0].is_number()) {
            aim.point = Vec2(target[0].get<float>(), target[1].get<float>()) * screen;
            aim.onScreen = true;
            return aim;
        }
        Vec2 fraction(0.5f);
        if (target.is_string()) {
            const std::string text = target.get<std::string>();
            aim.object = text.starts_with("/") ? FindObject(text) : FindText(text, true, nullptr, 0);
        } else if (target.is_object()) {
            if (target.contains("world")) {
                const auto& w = target["world"];
                Camera* camera = Camera::Main();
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
        aim.onScreen = point->x >= 0 && point->y >= 0 && point->x < screen.x && point->y < screen.y;
        return aim;
    }

    /// Whether what the raycast finds at the aim is the target, or a part of it.
    static bool Uncovered(const Aim& aim) {
        if (!aim.object) return aim.onScreen;
        if (!aim.object->Get<UiRect>()) return aim.onScreen;
        const auto hit = Service<PointerEvents>().Raycast(aim.point);
        if (!hit) return false;
        SceneObject& hitObject = hit->graphic->Owner();
        return hitObject.IsWithin(*aim.object) || aim.object->IsWithin(hitObject);
    }

    /// Waits for the target to be on the screen, still and uncovered.
    Aim Reach(const Json& target) {
        std::optional<Vec2> last;
        std::string why;
        for (double waited = 0; waited <= kTargetWait; waited += kFrame) {
            const Aim aim = Resolve(target);
            if (!aim.object && !aim.onScreen) {
                why = "it is not there";
            } else if (!aim.onScreen) {
                why = fmt::format("it is off the screen, at ({:.0f}, {:.0f})", aim.point.x, aim.point.y);
            } else if (!Uncovered(aim)) {
                const auto hit = Service<PointerEvents>().Raycast(aim.point);
                why = hit ? "it is covered by " + hit->graphic->Owner().Path() : "no control takes a pointer there";
            } else if (last && *last == aim.point) {
                return aim;
            } else {
                why = "it is moving";
            }
            last = aim.onScreen ? std::optional<Vec2>(aim.point) : std::nullopt;
            Frame();
        }
        Fail(fmt::format("the target {} cannot be reached: {}", Shown(target), why));
    }

    // Pointers

    int PointerOf(std::string_view with, int finger = 0) const {
        if (with == "mouse" || with == "right") return 0;
        if (with == "pen") return 1000 + finger;
        return 1 + finger;
    }

    void Down(std::string_view with, int finger, Vec2 at) {
        const int id = PointerOf(with, finger);
        if (with == "touch") {
            In().Touch(id, at, true);
        } else {
            In().MovePointer(id, with == "pen" ? PointerKind::Pen : PointerKind::Mouse, at);
            In().SetButton(id, with == "right" ? 1 : 0, true);
        }
    }

    void Move(std::string_view with, int finger, Vec2 at) {
        const int id = PointerOf(with, finger);
        if (with == "touch") {
            In().Touch(id, at, true);
        } else {
            In().MovePointer(id, with == "pen" ? PointerKind::Pen : PointerKind::Mouse, at);
        }
    }

    void Up(std::string_view with, int finger, Vec2 at) {
        const int id = PointerOf(with, finger);
        if (with == "touch") {
            In().Touch(id, at, false);
        } else {
            In().MovePointer(id, with == "pen" ? PointerKind::Pen : PointerKind::Mouse, at);
            In().SetButton(id, with == "right" ? 1 : 0, false);
        }
    }

    void Tap(const Json& step) {
        const std::string with = step.value("with", "touch");
        const int times = step.value("times", 1);
        const double hold = step.value("hold", 0.0);
        const Aim aim = Reach(step["tap"]);
        for (int i = 0; i < times; ++i) {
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

    void Drag(const Json& step) {
        const std::string with = step.value("with", "touch");
        const int fingers = std::clamp(step.value("fingers", 1), 1, 3);
        const double seconds = std::max(step.value("seconds", 0.3), kFrame);
        const double hold = step.value("hold", 0.1);
        Vec2 from;
        if (pointerDown >= 0 && step["drag"].is_null()) {
            from = pointerAt;
        } else {
            from = Reach(step["drag"]).point;
        }
        Vec2 to = from;
        if (step.contains("to")) to = Reach(step["to"]).point;
        if (step.contains("by"))
            to = from + Vec2(step["by"][0].get<float>(), step["by"][1].get<float>()) * Vec2(ScreenSize());
        auto spread = [&](int finger) { return Vec2(40.0f * static_cast<float>(finger), 0); };
        if (with != "touch") {
            Move(with, 0, from);
            Frame();
        }
        for (int f = 0; f < fingers; ++f) Down(with, f, from + spread(f));
        Frame();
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
            pointerDown = PointerOf(with);
            pointerAt = to;
        }
    }

    void Pinch(const Json& step) {
        const Aim aim = Reach(step["pinch"]);
        const float scale = step.value("scale", 1.0f);
        const float turn = glm::radians(step.value("turn", 0.0f));
        const double seconds = std::max(step.value("seconds", 0.5), kFrame);
        const float radius = 60;
        const int steps = std::max(1, static_cast<int>(std::round(seconds / kFrame)));
        auto finger = [&](int f, float t) {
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

    void Keys(const std::string& chord, double hold) {
        std::vector<Key> keys;
        std::size_t start = 0;
        while (start <= chord.size()) {
            std::size_t plus = chord.find('+', start + 1);
            if (plus == std::string::npos) plus = chord.size();
            const std::string name = chord.substr(start, plus - start);
            const Key key = KeyNamed(name);
            if (key == Key::None) Fail(fmt::format("there is no key \"{}\"", name));
            keys.push_back(key);
            start = plus + 1;
        }
        for (Key key : keys) In().SetKey(key, true);
        Frame();
        Frames(hold);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) In().SetKey(*key, false);
        Frame();
    }

    // Conditions

    Json ReadObjectField(const Json& condition) {
        SceneObject* object = FindObject(condition["object"].get<std::string>());
        if (!object) {
            object = Engine::FindObject(condition["object"].get<std::string>(), Inactive::Include);
        }
        if (!object) Fail("there is no object " + Shown(condition["object"]));
        const std::string field = condition.value("field", "active");
        Json fields;
        if (condition.contains("component")) {
            const TypeInfo* type = FindType(condition["component"].get<std::string>());
            if (!type) Fail("there is no type " + Shown(condition["component"]));
            Component* component = object->Get(*type);
            if (!component) Fail(object->Path() + " has no " + type->name);
            fields = FieldsOf(*component);
        } else {
            fields = FieldsOf(*object);
            fields["active"] = object->IsActiveInHierarchy();
            const Vec3 p = object->Position();
            fields["position"] = {p.x, p.y, p.z};
        }
        const auto value = Member(fields, field);
        if (!value) Fail(fmt::format("{} has no field \"{}\"", object->Path(), field));
        return *value;
    }

    Json ReadAssetField(const Json& condition) {
        auto asset = FindAsset(condition["asset"].get<std::string>());
        if (!asset) Fail("there is no asset " + Shown(condition["asset"]));
        const auto value = Member(FieldsOf(*asset), condition.value("field", "value"));
        if (!value) Fail("the asset has no field " + Shown(condition["field"]));
        return *value;
    }

    static bool Near(const Json& a, const Json& b, double within) {
        if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= within;
        if (a.is_array() && b.is_array() && a.size() == b.size()) {
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!Near(a[i], b[i], within)) return false;
            }
            return true;
        }
        return a == b;
    }

    /// Compares a value by the members of a condition; empty when it holds, else what it was.
    std::optional<std::string> Compare(const Json& value, const Json& condition) {
        const double within = condition.value("within", 0.001);
        if (condition.contains("is") && !Near(value, condition["is"], within)) return Shown(value);
        if (condition.contains("above") &&
            !(value.is_number() && value.get<double>() > condition["above"].get<double>()))
            return Shown(value);
        if (condition.contains("below") &&
            !(value.is_number() && value.get<double>() < condition["below"].get<double>()))
            return Shown(value);
        if (condition.contains("contains")) {
            const std::string part = condition["contains"].get<std::string>();
            const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
            if (text.find(part) == std::string::npos) return Shown(value);
        }
        if (condition.contains("sameAs") && value != remembered[condition["sameAs"].get<std::string>()])
            return Shown(value);
        if (condition.contains("differsFrom") && value == remembered[condition["differsFrom"].get<std::string>()])
            return Shown(value);
        return std::nullopt;
    }

    Vec4 MeanColor(const Picture& picture, const Json& region) const {
        const Vec2 size(picture.Width(), picture.Height());
        const int x = static_cast<int>(region[0].get<float>() * size.x);
        const int y = static_cast<int>(region[1].get<float>() * size.y);
        const int w = std::max(1, static_cast<int>(region[2].get<float>() * size.x));
        const int h = std::max(1, static_cast<int>(region[3].get<float>() * size.y));
        Vec4 sum(0);
        int count = 0;
        for (int row = std::max(0, y); row < std::min(picture.Height(), y + h); ++row) {
            for (int column = std::max(0, x); column < std::min(picture.Width(), x + w); ++column) {
                const Pixel p = picture.At(column, row);
                sum += Vec4(p.r, p.g, p.b, p.a);
                ++count;
            }
        }
        return count ? sum / static_cast<float>(count) : Vec4(0);
    }

    /// Empty when the condition holds; otherwise why not.
    std::optional<std::string> Check(const Json& condition) {
        if (condition.is_array() && !(condition.size() == 2 && condition[0].is_number())) {
            for (const Json& part : condition) {
                if (auto why = Check(part)) return why;
            }
            return std::nullopt;
        }
        if (condition.is_object() && condition.contains("not")) {
            if (Check(condition["not"])) return std::nullopt;
            return "it holds: " + Shown(condition["not"]);
        }
        if (condition.is_object() && condition.contains("scene")) {
            if (Service<Scenes>().FindLoaded(condition["scene"].get<std::string>())) return std::nullopt;
            return "the scene is not loaded";
        }
        if (condition.is_object() && condition.contains("object") && condition.contains("field")) {
            const Json value = ReadObjectField(condition);
            if (auto was = Compare(value, condition)) return "it is " + *was;
            return std::nullopt;
        }
        if (condition.is_object() && condition.contains("asset")) {
            const Json value = ReadAssetField(condition);
            if (auto was = Compare(value, condition)) return "it is " + *was;
            return std::nullopt;
        }
        if (condition.is_object() && condition.contains("log")) {
            if (log.Contains(condition["log"].get<std::string>())) return std::nullopt;
            return "no line says so";
        }
        if (condition.is_object() && condition.contains("file")) {
            const std::filesystem::path pattern = Expand(condition["file"].get<std::string>());
            std::regex glob(std::regex_replace(pattern.filename().string(), std::regex(R"(\*)"), ".*"));
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(pattern.parent_path(), error)) {
                if (!std::regex_match(entry.path().filename().string(), glob)) continue;
                if (!condition.contains("contains")) return std::nullopt;
                if (ReadFile(entry.path()).find(condition["contains"].get<std::string>()) != std::string::npos)
                    return std::nullopt;
            }
            return "there is no such file";
        }
        if (condition.is_object() && condition.contains("pixels")) {
            RenderSystem* system = RenderSystem::Find();
            if (!system) return "nothing is drawn";
            const Picture picture = system->CaptureNow();
            const Vec4 mean = MeanColor(picture, condition["pixels"]);
            if (condition.contains("color")) {
                const auto wanted = ParseHtmlColor(condition["color"].get<std::string>());
                if (!wanted) Fail("the colour " + Shown(condition["color"]) + " is not one");
                const Vec4 expected = Vec4(wanted->r, wanted->g, wanted->b, 1) * 255.0f;
                const float within = condition.value("within", 16.0f);
                const Vec3 difference = glm::abs(Vec3(mean) - Vec3(expected));
                if (difference.x > within || difference.y > within || difference.z > within) {
                    return fmt::format("its mean colour is ({:.0f}, {:.0f}, {:.0f})", mean.x, mean.y, mean.z);
                }
            }
            return std::nullopt;
        }
        // A target: it is on the screen.
        const Aim aim = Resolve(condition);
        if (!aim.onScreen) return "it is not on the screen";
        if (!Uncovered(aim)) {
            const auto hit = Service<PointerEvents>().Raycast(aim.point);
            return hit ? "it is covered by " + hit->graphic->Owner().Path() : std::string("it is covered");
        }
        return std::nullopt;
    }

    // Steps

    /// Files that an argument with a * names, sorted; the argument itself when it names none.
    std::vector<std::string> Matching(const std::string& argument) const {
        if (argument.find('*') == std::string::npos) return {argument};
        const std::filesystem::path pattern(argument);
        std::vector<std::string> found;
        std::error_code error;
        const std::string wanted = std::regex_replace(pattern.filename().string(), std::regex(R"(\*)"), ".*");
        for (const auto& entry : std::filesystem::directory_iterator(pattern.parent_path(), error)) {
            if (std::regex_match(entry.path().filename().string(), std::regex(wanted)))
                found.push_back(entry.path().string());
        }
        std::ranges::sort(found);
        return found.empty() ? std::vector<std::string>{argument} : found;
    }

    void RunCommand(const Json& step) {
        std::vector<std::string> arguments;
        for (const Json& word : step["run"]) {
            for (std::string& expanded : Matching(Expand(word.get<std::string>())))
                arguments.push_back(std::move(expanded));
        }
        if (arguments.empty()) Fail("\"run\" names no command");
        std::string output;
        int status = 0;
        try {
            ChildProcess child(arguments, {.input = false, .output = true});
            output = child.ReadToEnd();
            status = child.Wait();
        } catch (const std::exception& error) {
            Fail(fmt::format("{} could not be started: {}", arguments.front(), error.what()));
        }
        if (status != 0) Fail(fmt::format("{} ended with {}: {}", arguments.front(), status, output));
        if (step.contains("prints")) {
            const Json& prints = step["prints"];
            for (const Json& part : prints.is_array() ? prints : Json::array({prints})) {
                if (output.find(part.get<std::string>()) == std::string::npos) {
                    Fail(
                        fmt::format("{} did not print \"{}\": {}", arguments.front(), part.get<std::string>(), output));
                }
            }
        }
    }

    void Screenshot(const std::string& name) {
        RenderSystem* system = RenderSystem::Find();
        if (!system) Fail("nothing is drawn, so no picture can be taken");
        std::filesystem::create_directories(settings.out);
        Picture picture = system->CaptureNow();
        picture.SetChannels(Channels::Rgb);
        std::ofstream(settings.out / (name + ".png"), std::ios::binary) << EncodePng(picture);
    }

    void Run(const Json& step) {
        if (!step.is_object()) Fail("a step is written as {\"tap\": ...}");
        if (step.contains("tap")) return Tap(step);
        if (step.contains("drag")) return Drag(step);
        if (step.contains("release")) {
            if (pointerDown >= 0) {
                In().Touch(pointerDown, pointerAt, false);
                In().SetButton(0, 0, false);
                Frame();
                pointerDown = -1;
            }
            return;
        }
        if (step.contains("pinch")) return Pinch(step);
        if (step.contains("hover")) {
            const Aim aim = Reach(step["hover"]);
            In().MovePointer(0, PointerKind::Mouse, aim.point);
            Frame();
            return;
        }
        if (step.contains("wheel")) {
            const Aim aim = Reach(step["wheel"]);
            In().MovePointer(0, PointerKind::Mouse, aim.point);
            Frame();
            In().Scroll(0, Vec2(0, step.value("by", 1.0f)));
            Frame();
            return;
        }
        if (step.contains("key")) return Keys(step["key"].get<std::string>(), step.value("hold", 0.0));
        if (step.contains("keyDown") || step.contains("keyUp")) {
            const bool down = step.contains("keyDown");
            const std::string name = step[down ? "keyDown" : "keyUp"].get<std::string>();
            const Key key = KeyNamed(name);
            if (key == Key::None) Fail(fmt::format("there is no key \"{}\"", name));
            In().SetKey(key, down);
            Frame();
            return;
        }
        if (step.contains("type")) {
            In().Type(step["type"].get<std::string>());
            Frame();
            return;
        }
        if (step.contains("resize")) {
            if (!settings.window) Fail("there is no window to resize");
            settings.window->SetSize(IVec2(step["resize"][0].get<int>(), step["resize"][1].get<int>()));
            Frame();
            Frame();
            return;
        }
        if (step.contains("wait")) return Frames(step["wait"].get<double>());
        if (step.contains("until")) {
            const double within = step.value("within", 30.0);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(within);
            std::optional<std::string> why;
            while ((why = Check(step["until"]))) {
                if (std::chrono::steady_clock::now() > giveUp)
                    Fail(fmt::format("{} did not come about: {}", Shown(step["until"]), *why));
                Frame();
            }
            return;
        }
        if (step.contains("expect")) {
            if (auto why = Check(step["expect"]))
                Fail(fmt::format("{} does not hold: {}", Shown(step["expect"]), *why));
            return;
        }
        if (step.contains("screenshot")) return Screenshot(step["screenshot"].get<std::string>());
        if (step.contains("remember")) {
            remembered[step["remember"].get<std::string>()] =
                step.contains("asset") ? ReadAssetField(step) : ReadObjectField(step);
            return;
        }
        if (step.contains("allowError")) {
            allowed.push_back(step["allowError"].get<std::string>());
            return;
        }
        if (step.contains("call")) {
            Object* target = nullptr;
            if (step.contains("asset")) {
                static std::vector<Asset<DataAsset>> held;
                held.push_back(FindAsset(step["asset"].get<std::string>()));
                target = held.back().Get();
            } else if (step.contains("object")) {
                SceneObject* object = FindObject(step["object"].get<std::string>());
                if (object && step.contains("component")) {
                    const TypeInfo* type = FindType(step["component"].get<std::string>());
                    target = type ? static_cast<Object*>(object->Get(*type)) : nullptr;
                } else {
                    target = object;
                }
            }
            if (!target) Fail("there is nothing to call " + Shown(step["call"]) + " on");
            const Json argument = step.contains("with") ? step["with"] : Json();
            CallByName(*target, step["call"].get<std::string>(), ValueReader::Of(argument, "the step's \"with\""));
            Frame();
            return;
        }
        if (step.contains("run")) return RunCommand(step);
        if (step.contains("include")) {
            const Json included = Read(folder / (step["include"].get<std::string>() + ".json"));
            const Json& steps = included.is_array() ? included : included["steps"];
            for (const Json& inner : steps) Run(inner);
            return;
        }
        Fail("the step " + Shown(step) + " is none that a journey knows");
    }
};

JourneyPlayer::JourneyPlayer(Settings settings) : state(std::make_unique<State>()) {
    state->settings = std::move(settings);
    state->folder = state->settings.file.parent_path();
}

JourneyPlayer::~JourneyPlayer() = default;

Json JourneyPlayer::Read(const std::filesystem::path& file) {
    try {
        return Json::parse(ReadFile(file));
    } catch (const nlohmann::json::exception& error) {
        throw Error("the journey {} is no JSON: {}", file.string(), error.what());
    }
}

bool JourneyPlayer::Play(const Json& journey) {
    const Json& steps = journey.is_array() ? journey : journey["steps"];
    if (!steps.is_array()) {
        std::cerr << "The journey " << state->settings.file.string() << " has no list of \"steps\".\n";
        return false;
    }
    if (journey.is_object()) {
        for (const auto& [key, value] : journey.items()) {
            static const std::set<std::string> known{"about", "content", "scene", "size", "steps"};
            if (!known.contains(key)) {
                std::cerr << fmt::format("The journey {} has the setting \"{}\", which this player does not know.\n",
                                         state->settings.file.string(), key);
                return false;
            }
        }
    }
    int number = 0;
    try {
        state->Frame();
        for (const Json& step : steps) {
            ++number;
            state->Run(step);
            state->CheckLog();
        }
        state->Frame();
        state->CheckLog();
    } catch (const StepFailed& failure) {
        std::cerr << fmt::format("Step {} of {} failed: {}\n  {}\n", number, state->settings.file.filename().string(),
                                 steps.size() >= static_cast<std::size_t>(number) && number > 0
                                     ? steps[static_cast<std::size_t>(number - 1)].dump()
                                     : "",
                                 failure.reason);
        try {
            state->Screenshot("failure");
        } catch (...) {
        }
        return false;
    } catch (const std::exception& error) {
        std::cerr << fmt::format("Step {} of {} failed: {}\n", number, state->settings.file.filename().string(),
                                 error.what());
        try {
            state->Screenshot("failure");
        } catch (...) {
        }
        return false;
    }
    return true;
}

}  // namespace Engine
