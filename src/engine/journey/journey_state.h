#pragma once

// What the journey player keeps while it plays, shared by the files that hold its steps: journey.cpp (the
// application, its surroundings and the steps), journey_input.cpp (targets and pointers) and journey_checks.cpp
// (conditions).

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/io/child_process.h"
#include "engine/io/device.h"
#include "engine/io/folders.h"
#include "engine/io/picture_codecs.h"
#include "engine/journey/journey.h"
#include "engine/platform/screen.h"
#include "engine/ui/controls.h"

namespace Engine {

class Input;

namespace JourneyPlay {

constexpr double kFrame = 1.0 / 60;
/// How long a step waits for its target to be on the screen, still and uncovered.
constexpr double kTargetWait = 10;

/// A failed step: what the journey prints before it stops.
struct StepFailed {
    std::string reason;
};

[[noreturn]] void Fail(std::string reason);

std::string Shown(const Json& value);

/// The text that a label shows, without the tags of a rich one.
std::string VisibleText(const Label& label);

bool PathEndsWith(const SceneObject& object, std::string_view tail);

template <class F>
void ForEachActiveObject(const F& visit) {
    for (SceneObject* root : AllRoots()) root->ForEachInTree(Inactive::Skip, visit);
}

/// Reads a member of a JSON value by a dotted path: "position.y", "items.0.name", "items.count".
std::optional<Json> Member(Json value, std::string_view path);

/// The described fields of an object as JSON, defaults included.
Json FieldsOf(const Object& object);

/// The settings that a journey may give, with the values that hold when it gives none.
const Json& DefaultSettings();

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
    void Start(const std::filesystem::path& program, std::vector<std::string> arguments);

    void Stop();

private:
    std::unique_ptr<ChildProcess> child;
    int port = 0;
};

/// A free port of the loopback address, for a program that the journey starts. Another program may take it before
/// that one listens, so whoever uses it is ready to try again.
int FreeLoopbackPort();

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

}  // namespace JourneyPlay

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
    JourneyPlay::ServerProcess server;
    Json serverArguments = Json::array();
    /// The ports that "{port:NAME}" stands for, each chosen when it is first named.
    mutable std::map<std::string, int> ports;
    /// What "start" steps started, in order.
    std::vector<std::unique_ptr<ChildProcess>> helpers;
    std::optional<bool> network;
    Quat attitude{1, 0, 0, 0};
    std::optional<DeviceOrientation> held;
    std::shared_ptr<JourneyPlay::RecordingUrlOpener> opener = std::make_shared<JourneyPlay::RecordingUrlOpener>();
    std::shared_ptr<JourneyPlay::AnsweringSaveDialog> saveDialog = std::make_shared<JourneyPlay::AnsweringSaveDialog>();

    Input& In() { return Service<Input>(); }

    IVec2 ScreenSize() const;

    void Frame();

    void Frames(double seconds);

    void CheckLog();

    std::string Expand(std::string text) const;
    /// Expand over every text of a value; a text that is a port's name alone, "{port:mail}", becomes its number.
    Json Expand(const Json& value) const;

    /// The "start" step: a program beside the application, stopped when the journey ends.
    void StartHelper(const Json& step);

    // The application and its surroundings

    /// Starts the sample server with the journey's arguments; on its earlier port once it had one.
    void StartServer();

    /// The server step and setting: false stops it, true or a list of arguments starts it.
    void SetServer(const Json& wanted);

    /// Starts the application anew with the chosen settings, and plays the device around it.
    void StartApplication();

    void Restart(const Json& changed);

    static bool KnownSetting(const std::string& key);

    // Targets

    struct Aim {
        SceneObject* object = nullptr;
        Vec2 point{0};
        bool onScreen = false;
    };

    SceneObject* FindObject(std::string_view path) const;

    SceneObject* FindText(std::string_view text, bool whole, SceneObject* within, int index) const;

    /// The point of the screen where an object is seen: the middle of its rectangle, or its place in the world.
    std::optional<Vec2> ScreenPointOf(SceneObject& object, Vec2 fraction = Vec2(0.5f)) const;

    Aim Resolve(const Json& target) const;

    /// Whether what the raycast finds at the aim is the target, or a part of it.
    static bool Uncovered(const Aim& aim);

    /// Waits for the target to be on the screen, still and uncovered.
    Aim Reach(const Json& target);

    // Pointers

    int PointerOf(std::string_view with, int finger = 0) const;

    /// Puts a finger, the pen or a mouse button down at a point, or lifts it there.
    void Press(std::string_view with, int finger, Vec2 at, bool down);
    void Down(std::string_view with, int finger, Vec2 at) { Press(with, finger, at, true); }

    void Move(std::string_view with, int finger, Vec2 at);

    void Up(std::string_view with, int finger, Vec2 at) { Press(with, finger, at, false); }

    void Tap(const Json& step);

    void Drag(const Json& step);

    void Pinch(const Json& step);

    void Resize(const Json& step);

    static DeviceOrientation DeviceOrientationNamed(const std::string& name);

    void Keys(const std::string& chord, double hold);

    /// Seeded random input anywhere on the screen: taps, drags with one to three fingers, pinches, the wheel, keys
    /// and screen sizes. It checks nothing itself; a crash, an error or a wait that never ends fails the journey.
    /// With `in`, every one of its inputs is played where that condition holds: when an input has led away, the
    /// steps of `back` are played first, and they fail the journey unless they lead back.
    void Monkey(const Json& step);

    // Conditions

    Json ReadObjectField(const Json& condition);

    Json ReadAssetField(const Json& condition);

    /// Compares a value by the members of a condition; empty when it holds, else what it was.
    std::optional<std::string> Compare(const Json& value, const Json& condition);

    /// A screenshot saved earlier in this journey.
    Picture SavedScreenshot(const std::string& name) const;

    /// The comparisons of a region with the same region of an earlier screenshot; empty when they hold.
    std::optional<std::string> CompareWithScreenshot(const Picture& now, const Json& condition) const;

    /// What comes and goes with a presentation: the live objects, components, assets, subscriptions, routines and
    /// graphics resources, and every referable object besides. They are counted once no transfer, load or worker is
    /// pending, which leaves the clock where it was: a picture still loading at one count and shown at the next is
    /// not a leak. Work that is still pending after a minute fails the journey.
    Json LiveNow();

    /// Holds when none of the live counts is above what it was when they were remembered.
    std::optional<std::string> CheckLive(const Json& condition);

    /// Empty when the condition holds; otherwise why not.
    std::optional<std::string> Check(const Json& condition);

    // Steps

    /// Files that an argument with a * names, sorted; the argument itself when it names none.
    std::vector<std::string> Matching(const std::string& argument) const;

    void RunCommand(const Json& step);

    void Screenshot(const std::string& name);

    void Run(const Json& step);
};

}  // namespace Engine
