#include "engine/journey/journey.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "engine/core/files.h"
#include "engine/core/loop/workers.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"
#include "engine/core/scene/world.h"
#include "engine/io/child_process.h"
#include "engine/io/device.h"
#include "engine/io/folders.h"
#include "engine/io/picture_codecs.h"
#include "engine/platform/gyroscope.h"
#include "engine/platform/screen.h"
#include "engine/render/components/render_system.h"
#include "engine/render/gpu_counts.h"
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

/// The sample server of a journey, in a process of its own so that stopping it is what a real outage is.
class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { Stop(); }

    bool Running() const { return child != nullptr; }
    /// 0 until it first listened; then the port that it keeps across restarts.
    int Port() const { return port; }
    std::string Address() const { return fmt::format("http://127.0.0.1:{}/", port); }

    /// Starts `program` with `arguments` and waits, in real time, until it listens.
    void Start(const std::filesystem::path& program, std::vector<std::string> arguments) {
        Stop();
        static int started = 0;
        const std::filesystem::path ready =
            std::filesystem::temp_directory_path() / fmt::format("morvane-journey-server-{}-{}", ::getpid(), ++started);
        std::filesystem::remove(ready);
        arguments.insert(arguments.begin(), program.string());
        if (port > 0) {
            arguments.insert(arguments.end(), {"--port", std::to_string(port)});
        } else {
            arguments.emplace_back("--any-port");
        }
        // Holding its input ties the server to this process: were the application to crash, the server would end
        // too instead of keeping the journey's output open.
        arguments.insert(arguments.end(), {"--ready-file", ready.string(), "--while-input-open"});
        try {
            child = std::make_unique<ChildProcess>(arguments, ChildPipes{.input = true});
        } catch (const std::exception& error) {
            Fail(fmt::format("the sample server {} could not be started: {}", program.string(), error.what()));
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (true) {
            std::error_code missing;
            // The line is whole once its line feed is there.
            if (std::filesystem::file_size(ready, missing) > 0 && !missing && ReadFile(ready).ends_with('\n')) {
                const int listening = std::atoi(ReadFile(ready).c_str());
                std::filesystem::remove(ready, missing);
                if (listening > 0) {
                    port = listening;
                    return;
                }
            }
            if (const auto status = child->ExitStatus()) {
                child.reset();
                Fail(fmt::format("the sample server ended with {} before it listened", *status));
            }
            if (std::chrono::steady_clock::now() > giveUp) {
                Stop();
                Fail("the sample server did not listen within 20 seconds");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void Stop() {
        if (!child) return;
        child->Terminate();
        child->Wait();
        child.reset();
    }

private:
    std::unique_ptr<ChildProcess> child;
    int port = 0;
};

/// Hands what the application opens outside itself to the journey, which never lets it out.
class RecordingUrlOpener : public UrlOpener {
public:
    void Open(std::string_view url) override {
        Log::Info("The desktop was asked to open {}.", url);
        opened.emplace_back(url);
    }
    std::vector<std::string> opened;
};

/// Answers the next save dialog as the journey said; without an answer the visitor cancels.
class AnsweringSaveDialog : public FileSaveDialog {
public:
    std::optional<std::filesystem::path> Ask(const SaveQuestion&) override {
        std::lock_guard lock(guard);
        return std::exchange(answer, std::nullopt);
    }
    void Answer(std::filesystem::path path) {
        std::lock_guard lock(guard);
        answer = std::move(path);
    }

private:
    std::mutex guard;  // The dialog is asked from a worker.
    std::optional<std::filesystem::path> answer;
};

/// While it lives, the process has the machine's own locale again, so that outside programs that a journey starts
/// do not run in the language that the device plays.
class MachineLocale {
public:
    explicit MachineLocale(const std::optional<std::string>& machine) {
        if (const char* now = std::getenv("LC_ALL")) played = now;
        machine ? setenv("LC_ALL", machine->c_str(), 1) : unsetenv("LC_ALL");
    }
    ~MachineLocale() { played ? setenv("LC_ALL", played->c_str(), 1) : unsetenv("LC_ALL"); }
    MachineLocale(const MachineLocale&) = delete;
    MachineLocale& operator=(const MachineLocale&) = delete;

private:
    std::optional<std::string> played;
};

/// The settings that a journey may give, with the values that hold when it gives none.
const Json& DefaultSettings() {
    static const Json defaults = {{"size", {1280, 720}}, {"language", "en"}, {"platform", "Linux"}};
    return defaults;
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

    Folders folders;  ///< The application's, as its launcher sets them.
    /// LC_ALL as the machine had it, before the device's language was played; nothing when it was not set.
    std::optional<std::string> machineLocale;
    /// Assets that a step called, kept loaded so that what the call set stays, until the application quits.
    std::vector<Asset<DataAsset>> calledAssets;

    // What the device is and does, kept across restarts of the application.
    Json chosen;  ///< The settings of the application's start.
    ServerProcess server;
    Json serverArguments = Json::array();
    std::optional<bool> network;
    Quat attitude{1, 0, 0, 0};
    std::optional<DeviceOrientation> held;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<AnsweringSaveDialog> saveDialog = std::make_shared<AnsweringSaveDialog>();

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
        replace("{data}", folders.persistent.parent_path().string());
        replace("{share}", folders.application.string());
        if (text.find("{server}") != std::string::npos) {
            if (server.Port() == 0) Fail("{server} is named, but the journey has no \"server\"");
            replace("{server}", server.Address());
        }
        return text;
    }

    // The application and its surroundings

    /// Starts the sample server with the journey's arguments; on its earlier port once it had one.
    void StartServer() {
        if (settings.sampleServer.empty()) Fail("this program knows no sample server to start");
        std::vector<std::string> arguments;
        bool content = false;
        for (const Json& word : serverArguments) {
            arguments.push_back(Expand(word.get<std::string>()));
            content = content || arguments.back() == "--content";
        }
        if (!content) arguments.insert(arguments.begin(), {"--content", folders.application.string()});
        const MachineLocale outside(machineLocale);
        server.Start(settings.sampleServer, std::move(arguments));
    }

    /// The server step and setting: false stops it, true or a list of arguments starts it.
    void SetServer(const Json& wanted) {
        if (wanted.is_boolean() && !wanted.get<bool>()) return server.Stop();
        if (wanted.is_array()) {
            serverArguments = wanted;
        } else if (!wanted.is_boolean()) {
            Fail("\"server\" is true, false or a list of the server's arguments");
        }
        StartServer();
    }

    /// Starts the application anew with the chosen settings, and plays the device around it.
    void StartApplication() {
        std::vector<std::string> arguments;
        if (chosen.contains("arguments")) {
            for (const Json& word : chosen["arguments"]) arguments.push_back(Expand(word.get<std::string>()));
        }
        // The application's server paths take their address from here.
        if (server.Port() > 0) arguments.insert(arguments.end(), {"--server", server.Address()});
        pointerDown = -1;
        settings.start(chosen, arguments);
        Device& device = Service<Device>();
        device.PretendReachability(network);
        device.SetUrlOpener(opener);
        device.SetSaveDialog(saveDialog);
        Service<Gyroscope>().SetSimulatedAttitude(attitude);
        if (held) Service<Screen>().HoldDevice(*held);
    }

    void Restart(const Json& changed) {
        if (!changed.is_object()) Fail("\"restart\" takes the settings that change, as {\"language\": \"fr\"}");
        for (const auto& [key, value] : changed.items()) {
            if (key == "server" || key == "steps" || !KnownSetting(key)) {
                Fail(fmt::format("\"{}\" is no setting that a restart can change", key));
            }
            chosen[key] = value;
        }
        calledAssets.clear();
        settings.stop();
        StartApplication();
        Frame();
    }

    static bool KnownSetting(const std::string& key) {
        static const std::set<std::string> known{"about",    "content",  "scene",     "size",   "dpi",  "notch",
                                                 "language", "platform", "arguments", "server", "steps"};
        return known.contains(key);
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

    void Resize(const Json& step) {
        Window* window = settings.window();
        if (!window) Fail("there is no window to resize");
        const Json& given = step["resize"];
        if (!given.is_array() || given.size() != 2) Fail("\"resize\" takes [width, height] in pixels");
        const IVec2 size(given[0].get<int>(), given[1].get<int>());
        chosen["size"] = given;
        if (step.contains("dpi")) chosen["dpi"] = step["dpi"];
        if (step.contains("notch")) chosen["notch"] = step["notch"];
        if (chosen.contains("dpi") || chosen.contains("notch")) {
            // Another device: its screen replaces the earlier one's.
            const SimulatedDevice device{
                .size = size, .dpi = chosen.value("dpi", Screen::kFallbackDpi), .notch = chosen.value("notch", 0.0f)};
            Screen& screen = ProvideService<Screen>(std::shared_ptr<Screen>(MakeSimulatedScreen(*window, device)));
            if (held) screen.HoldDevice(*held);
        } else {
            window->SetSize(size);
        }
        Frame();
        Frame();
    }

    static DeviceOrientation DeviceOrientationNamed(const std::string& name) {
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

    /// Seeded random input anywhere on the screen: taps, drags with one to three fingers, pinches, the wheel, keys
    /// and screen sizes. It checks nothing itself; a crash, an error or a wait that never ends fails the journey.
    /// With `in`, every one of its inputs is played where that condition holds: when an input has led away, the
    /// steps of `back` are played first, and they fail the journey unless they lead back.
    void Monkey(const Json& step) {
        const int count = step["monkey"].get<int>();
        const Json* in = step.contains("in") ? &step["in"] : nullptr;
        if (in && !step.contains("back")) Fail("a monkey with \"in\" needs the steps that lead \"back\" there");
        int returns = 0;
        auto comeBack = [&] {
            if (!in || !Check(*in)) return;
            for (const Json& back : step["back"]) Run(back);
            if (auto why = Check(*in)) Fail(fmt::format("the monkey's way back did not lead to {}: {}", Shown(*in), *why));
            ++returns;
        };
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
            const Json point = {at.x / static_cast<float>(ScreenSize().x), at.y / static_cast<float>(ScreenSize().y)};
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
                Keys(keys[static_cast<std::size_t>(kind) % keys.size()], 0);
            } else if (settings.window()) {
                const auto& size = sizes[static_cast<std::size_t>(i) % sizes.size()];
                Resize({{"resize", {size[0], size[1]}}});
            }
            Frames(chance(0.0f, 0.4f));
        }
        for (int f = 0; f < 3; ++f) Up("touch", f, anywhere());
        Frames(1);
        comeBack();
        if (in) Log::Info("The monkey played {} inputs in {} and was led back {} times.", count, Shown(*in), returns);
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
            const Vec3 p = object->Position(), local = object->LocalPosition(), scale = object->LocalScale();
            const Vec3 turned = ToEuler(object->Rotation());
            fields["position"] = {p.x, p.y, p.z};
            fields["localPosition"] = {local.x, local.y, local.z};
            fields["rotation"] = {turned.x, turned.y, turned.z};
            fields["scale"] = {scale.x, scale.y, scale.z};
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

    static Vec4 MeanColor(const Picture& picture, const Json& region) {
        const auto [x0, y0, x1, y1] = RegionPixels(picture, region);
        Vec4 sum(0);
        int count = 0;
        for (int row = y0; row < y1; ++row) {
            for (int column = x0; column < x1; ++column) {
                const Pixel p = picture.At(column, row);
                sum += Vec4(p.r, p.g, p.b, p.a);
                ++count;
            }
        }
        return count ? sum / static_cast<float>(count) : Vec4(0);
    }

    /// A screenshot saved earlier in this journey.
    Picture SavedScreenshot(const std::string& name) const {
        const std::filesystem::path file = settings.out / (name + ".png");
        if (!std::filesystem::exists(file)) Fail(fmt::format("there is no screenshot \"{}\" to compare with", name));
        DecodedPicture decoded = DecodePicture(ReadFile(file));
        if (!decoded) Fail(fmt::format("the screenshot {} cannot be read: {}", file.string(), decoded.error));
        return std::move(decoded.picture);
    }

    /// The comparisons of a region with the same region of an earlier screenshot; empty when they hold.
    std::optional<std::string> CompareWithScreenshot(const Picture& now, const Json& condition) const {
        const Json& region = condition["pixels"];
        const float within = condition.value("within", 2.0f);
        for (const char* kind : {"differsFrom", "sameAs"}) {
            if (!condition.contains(kind)) continue;
            const Picture before = SavedScreenshot(condition[kind].get<std::string>());
            if (before.Width() != now.Width() || before.Height() != now.Height()) {
                Fail(fmt::format("the screenshot {} is {}x{}, the screen {}x{}", Shown(condition[kind]), before.Width(),
                                 before.Height(), now.Width(), now.Height()));
            }
            // With "at", the region is compared with one of its size at that place of the screenshot.
            Json there = region;
            if (condition.contains("at")) {
                const Json& at = condition["at"];
                if (!at.is_array() || at.size() != 2) Fail("\"at\" takes [x, y] as fractions");
                there = Json::array({at[0], at[1], region[2], region[3]});
            }
            const float difference = MeanDifference(now, before, region, there);
            const bool differs = difference > within;
            if (differs != (std::string_view(kind) == "differsFrom"))
                return fmt::format("it differs from it by {:.1f} on average", difference);
        }
        for (const char* kind : {"brighterThan", "darkerThan"}) {
            if (!condition.contains(kind)) continue;
            const Picture before = SavedScreenshot(condition[kind].get<std::string>());
            const float then = Brightness(MeanColor(before, region)), seen = Brightness(MeanColor(now, region));
            const bool holds = std::string_view(kind) == "brighterThan" ? seen > then + within : seen < then - within;
            if (!holds) return fmt::format("its brightness is {:.1f}, and was {:.1f}", seen, then);
        }
        return std::nullopt;
    }

    static float Brightness(Vec4 color) { return 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b; }

    /// The mean difference of the colour channels of two pictures of one size, over a region of the first and a
    /// region of the same size in the second.
    static float MeanDifference(const Picture& a, const Picture& b, const Json& region, const Json& there) {
        const auto [x0, y0, x1, y1] = RegionPixels(a, region);
        const auto [u0, v0, u1, v1] = RegionPixels(b, there);
        if (u1 - u0 != x1 - x0 || v1 - v0 != y1 - y0) Fail("the two regions compared must lie whole on the screen");
        double sum = 0;
        long count = 0;
        for (int row = y0; row < y1; ++row) {
            for (int column = x0; column < x1; ++column) {
                const Pixel p = a.At(column, row), q = b.At(column - x0 + u0, row - y0 + v0);
                sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                count += 3;
            }
        }
        return count ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
    }

    /// The pixels of a region given in fractions from the bottom left: first column and row, and past the last.
    static std::array<int, 4> RegionPixels(const Picture& picture, const Json& region) {
        const Vec2 size(picture.Width(), picture.Height());
        const int x = static_cast<int>(region[0].get<float>() * size.x);
        const int y = static_cast<int>(region[1].get<float>() * size.y);
        const int w = std::max(1, static_cast<int>(region[2].get<float>() * size.x));
        const int h = std::max(1, static_cast<int>(region[3].get<float>() * size.y));
        return {std::max(0, x), std::max(0, y), std::min(picture.Width(), x + w), std::min(picture.Height(), y + h)};
    }

    /// What comes and goes with a presentation: the live objects, components, assets, subscriptions, routines and
    /// graphics resources, and every referable object besides. They are counted once no transfer, load or worker is
    /// pending, which leaves the clock where it was: a picture still loading at one count and shown at the next is
    /// not a leak. Work that is still pending after a minute fails the journey.
    Json LiveNow() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (PendingWork::Any()) {
            if (std::chrono::steady_clock::now() > giveUp)
                Fail("work was still pending after a minute: nothing was counted");
            Frame();
        }
        const LiveCounts counts = Runtime::Current().Counts();
        return {{"objects", counts.objects},
                {"components", counts.components},
                {"assets", counts.assets},
                {"subscriptions", counts.subscriptions},
                {"routines", counts.routines},
                {"graphics resources", LiveGpuResources()},
                {"referable objects", Object::LiveCount()}};
    }

    /// Holds when none of the live counts is above what it was when they were remembered.
    std::optional<std::string> CheckLive(const Json& condition) {
        const std::string name = condition["memory"].get<std::string>();
        const auto was = remembered.find(name);
        if (was == remembered.end() || !was->second.contains("referable objects")) {
            Fail("no live counts were remembered as " + Shown(name));
        }
        const Json now = LiveNow();
        std::vector<std::string> grown;
        for (const auto& [what, count] : now.items()) {
            const int more = count.get<int>() - was->second[what].get<int>();
            if (more > 0) grown.push_back(fmt::format("{} more {}", more, what));
        }
        if (grown.empty()) return std::nullopt;
        return fmt::format("{} than at \"{}\"", fmt::join(grown, ", "), name);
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
        if (condition.is_object() && condition.contains("memory")) return CheckLive(condition);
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
            if (log.Contains(Expand(condition["log"].get<std::string>()))) return std::nullopt;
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
        if (condition.is_object() && condition.contains("opened")) {
            const std::string part = condition["opened"].get<std::string>();
            if (std::ranges::any_of(opener->opened, [&](const std::string& url) { return url.find(part) != url.npos; }))
                return std::nullopt;
            return opener->opened.empty() ? "nothing was opened" : "only " + Shown(opener->opened) + " was opened";
        }
        if (condition.is_object() && condition.contains("pixels")) {
            RenderSystem* system = RenderSystem::Find();
            if (!system) return "nothing is drawn";
            const Picture picture = system->CaptureNow();
            const Json& region = condition["pixels"];
            if (!region.is_array() || region.size() != 4) Fail("\"pixels\" takes [x, y, width, height] as fractions");
            if (auto why = CompareWithScreenshot(picture, condition)) return why;
            const Vec4 mean = MeanColor(picture, region);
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
            const MachineLocale outside(machineLocale);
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
        // What the step shows, as the story of the journey goes on.
        if (step.contains("about") && step["about"].is_string())
            std::cout << "  " << step["about"].get<std::string>() << std::endl;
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
        if (step.contains("resize")) return Resize(step);
        if (step.contains("monkey")) return Monkey(step);
        if (step.contains("rotate")) {
            held = DeviceOrientationNamed(step["rotate"].get<std::string>());
            Service<Screen>().HoldDevice(*held);
            Frame();
            Frame();
            return;
        }
        if (step.contains("look")) {
            const Json& look = step["look"];
            if (!look.is_array() || look.size() != 2) Fail("\"look\" takes [pitch, yaw] in degrees");
            attitude = Quat(glm::radians(Vec3(look[0].get<float>(), look[1].get<float>(), 0.0f)));
            Service<Gyroscope>().SetSimulatedAttitude(attitude);
            Frame();
            return;
        }
        if (step.contains("network")) {
            network = step["network"].get<bool>();
            Service<Device>().PretendReachability(network);
            Frame();
            return;
        }
        if (step.contains("saveAs")) {
            saveDialog->Answer(Expand(step["saveAs"].get<std::string>()));
            return;
        }
        if (step.contains("restart")) return Restart(step["restart"]);
        if (step.contains("server")) {
            SetServer(step["server"]);
            Frame();
            return;
        }
        if (step.contains("wait")) return Frames(step["wait"].get<double>());
        if (step.contains("advance")) {
            // The clock runs on while work is pending, so a worker that is still busy is seen past its time-out.
            // Frames of a quarter second keep scaled time in step with it, so that fades and notices end as well.
            const double seconds = step["advance"].get<double>();
            if (!(seconds > 0)) Fail("\"advance\" takes a number of seconds above 0");
            constexpr double kStride = 0.25;
            for (double passed = 0; passed < seconds - 1e-9; passed += kStride) {
                settings.frame(std::min(kStride, seconds - passed));
                CheckLog();
            }
            return;
        }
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
            const std::string name = step["remember"].get<std::string>();
            if (step.value("memory", false)) {
                remembered[name] = LiveNow();
            } else {
                remembered[name] = step.contains("asset") ? ReadAssetField(step) : ReadObjectField(step);
            }
            return;
        }
        if (step.contains("allowError")) {
            allowed.push_back(step["allowError"].get<std::string>());
            return;
        }
        if (step.contains("call")) {
            Object* target = nullptr;
            if (step.contains("asset")) {
                calledAssets.push_back(FindAsset(step["asset"].get<std::string>()));
                target = calledAssets.back().Get();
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
    state->folder = std::filesystem::absolute(state->settings.file).parent_path();
    if (!state->settings.dataDir.empty()) state->folders.KeepDataIn(state->settings.dataDir);
    if (const char* machine = std::getenv("LC_ALL")) state->machineLocale = machine;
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
    state->chosen = DefaultSettings();
    if (journey.is_object()) {
        for (const auto& [key, value] : journey.items()) {
            if (!State::KnownSetting(key)) {
                std::cerr << fmt::format("The journey {} has the setting \"{}\", which this player does not know.\n",
                                         state->settings.file.string(), key);
                return false;
            }
            if (key != "steps" && key != "about") state->chosen[key] = value;
        }
    }
    int number = 0;
    std::string failed;
    try {
        if (state->chosen.contains("server")) {
            const Json wanted = state->chosen["server"];
            state->chosen.erase("server");
            if (!(wanted.is_boolean() && !wanted.get<bool>())) state->SetServer(wanted);
        }
        state->StartApplication();
        state->Frame();
        for (const Json& step : steps) {
            ++number;
            state->Run(step);
            state->CheckLog();
        }
        state->Frame();
        state->CheckLog();
    } catch (const StepFailed& failure) {
        failed = fmt::format("Step {} of {} failed: {}\n  {}\n", number, state->settings.file.filename().string(),
                             number > 0 && steps.size() >= static_cast<std::size_t>(number)
                                 ? steps[static_cast<std::size_t>(number - 1)].dump()
                                 : "",
                             failure.reason);
    } catch (const std::exception& error) {
        failed =
            fmt::format("Step {} of {} failed: {}\n", number, state->settings.file.filename().string(), error.what());
    }
    if (!failed.empty()) {
        std::cerr << failed;
        try {
            state->Screenshot("failure");
        } catch (...) {
        }
    }
    // The application quits before the server that it talks to.
    state->calledAssets.clear();
    if (state->settings.stop) state->settings.stop();
    state->server.Stop();
    return failed.empty();
}

}  // namespace Engine
