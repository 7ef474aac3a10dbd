/*
 * Plays a journey's steps against the application and cleans up afterwards. Play merges the
 * journey's settings into the defaults, brings up the sample server, then the application, and
 * hands the steps to Run in turn. Run picks an action by the step's key and lets time pass through
 * Frame, which also looks for new errors in the log. A failure leaves any depth as an exception
 * that Play catches, so code after a Fail may rely on the condition tested. What has to outlast a
 * restart is kept in State and put in again by StartApplication.
 */
#include "engine/journey/journey_state.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <thread>

#include "engine/core/files.h"
#include "engine/core/loop/workers.h"
#include "engine/core/scene/world.h"
#include "engine/io/child_process.h"
#include "engine/io/device.h"
#include "engine/io/picture_codecs.h"
#include "engine/platform/gyroscope.h"
#include "engine/platform/screen.h"
#include "engine/render/components/render_system.h"
#include "engine/ui/controls.h"

namespace Engine {

using namespace JourneyPlay;

// Falls back to 1280 x 720 while there is no render system, so that callers get a size before
// anything is drawn.
IVec2 JourneyPlayer::State::ScreenSize() const {
    RenderSystem* system = RenderSystem::Find();
    return system ? system->ScreenSize() : IVec2(1280, 720);
}

void JourneyPlayer::State::Frame() {
    // The clock stands still while a transfer, a load or a worker is pending.
    const bool pending = PendingWork::Any();
    // Pending work needs real time, so the short sleep leaves it the processor instead of spinning
    // through frames.
    if (pending) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    settings.frame(pending ? 0 : kFrame);
    CheckLog();
}

void JourneyPlayer::State::Frames(double seconds) {
    // The half frame taken off the limit keeps summed rounding errors from adding a frame: at 1/60
    // s a frame, 0.1 s gives a limit of 0.0917 and six frames, the last at t = 0.0833. Zero
    // seconds run none. Frames spent on pending work count too, although the clock stands still in
    // them.
    for (double t = 0; t < seconds - kFrame / 2; t += kFrame) Frame();
}

// Reads on from where the last call stopped, as errorsSeen keeps the place in the log. The allowed
// texts are compared at that moment, so an "allowError" step has to come before the step whose
// error it excuses.
void JourneyPlayer::State::CheckLog() {
    const auto lines = log.Lines();
    for (; errorsSeen < lines.size(); ++errorsSeen) {
        const Log::Line& line = lines[errorsSeen];
        if (line.level != Log::Level::Error) continue;
        const bool fine = std::ranges::any_of(
            allowed, [&](const std::string& part) { return line.text.find(part) != std::string::npos; });
        if (!fine) Fail("an error was logged: " + line.text);
    }
}

// Searches from the start again after each replacement, so a placeholder may stand several times
// in one text. The server's address is asked for only when the text names it, and the step fails
// when no server runs.
std::string JourneyPlayer::State::Expand(std::string text) const {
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
    constexpr std::string_view kPort = "{port:";
    for (std::size_t at; (at = text.find(kPort)) != std::string::npos;) {
        const std::size_t end = text.find('}', at);
        if (end == std::string::npos) Fail("\"" + text + "\" opens a {port:...} that it does not close");
        const std::string name = text.substr(at + kPort.size(), end - at - kPort.size());
        // A name draws a free port at its first use and keeps it, so a helper's arguments and a
        // later step that both say {port:web} meet on one number. In "x={port:web}" at is 2 and
        // end is 11, so the name is the 3 characters from 8 on.
        auto [entry, fresh] = ports.try_emplace(name, 0);
        if (fresh) entry->second = FreeLoopbackPort();
        text.replace(at, end + 1 - at, std::to_string(entry->second));
    }
    return text;
}

// Goes through lists and objects member by member; the keys of objects stay as they are, and
// numbers, booleans and null come back unchanged.
Json JourneyPlayer::State::Expand(const Json& value) const {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        const std::string expanded = Expand(text);
        // A text that is one port and nothing else becomes a number. "{port:a}{port:b}" has its
        // first closing brace before the end and stays text.
        const bool portAlone = text.starts_with("{port:") && text.ends_with('}') && text.find('}') == text.size() - 1;
        return portAlone ? Json(std::stoi(expanded)) : Json(expanded);
    }
    if (value.is_array() || value.is_object()) {
        Json expanded = value;
        for (auto& member : expanded) member = Expand(member);
        return expanded;
    }
    return value;
}

// Returns once the program's "ready" file is there, and keeps the program in helpers until Play
// ends it. The wait goes by real time and runs no frame, so the application stands still
// meanwhile.
void JourneyPlayer::State::StartHelper(const Json& step) {
    if (!step["start"].is_array() || step["start"].empty()) Fail("\"start\" takes the words of a command");
    if (!step.contains("ready")) Fail("\"start\" needs \"ready\": the file that the program writes once it listens");
    const std::string words = step["start"].dump();
    // A port that another program took first makes the helper end at once: it is tried again on new ports.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Ports named in the command are forgotten before each attempt, so Expand draws new ones
        // and later steps see those of the attempt that succeeded. A port that only "ready" names
        // is not in words and keeps its number.
        std::erase_if(ports, [&](const auto& port) { return words.find("{port:" + port.first + "}") != std::string::npos; });
        std::vector<std::string> arguments;
        for (const Json& word : step["start"]) arguments.push_back(Expand(word.get<std::string>()));
        const std::filesystem::path ready = Expand(step["ready"].get<std::string>());
        std::error_code ignored;
        // A file left by an earlier run or attempt would make the helper look ready before it
        // listens.
        std::filesystem::remove(ready, ignored);
        std::filesystem::create_directories(ready.parent_path(), ignored);
        std::unique_ptr<ChildProcess> child;
        try {
            // The object lives for this block alone, so it covers the start of the child and none
            // of the waiting after it.
            const MachineLocale outside(machineLocale);
            child = std::make_unique<ChildProcess>(arguments, ChildPipes{.input = true});
        } catch (const std::exception& error) {
            Fail(fmt::format("{} could not be started: {}", arguments.front(), error.what()));
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Ends on the file or on the child's exit. An exit without the file leads to the next
        // attempt; a child that does neither for 20 seconds fails the step without another one.
        while (!std::filesystem::exists(ready) && !child->ExitStatus()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                child->Terminate();
                Fail(fmt::format("{} did not write {} within 20 seconds", arguments.front(), ready.string()));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (std::filesystem::exists(ready)) {
            helpers.push_back(std::move(child));
            return;
        }
    }
    Fail(fmt::format("{} ended five times before it was ready", step["start"].front().get<std::string>()));
}

void JourneyPlayer::State::StartServer() {
    if (settings.sampleServer.empty()) Fail("this program knows no sample server to start");
    std::vector<std::string> arguments;
    bool content = false;
    for (const Json& word : serverArguments) {
        arguments.push_back(Expand(word.get<std::string>()));
        content = content || arguments.back() == "--content";
    }
    // Without a "--content" of the journey's own, the application's folder is put in front: the
    // list ["--slow"] becomes "--content", the folder, "--slow".
    if (!content) arguments.insert(arguments.begin(), {"--content", folders.application.string()});
    const MachineLocale outside(machineLocale);
    server.Start(settings.sampleServer, std::move(arguments));
}

// A list replaces the kept arguments before the start, and true starts with those kept. So one
// step can stop a server and a later plain true brings it back with the same arguments.
void JourneyPlayer::State::SetServer(const Json& wanted) {
    if (wanted.is_boolean() && !wanted.get<bool>()) return server.Stop();
    if (wanted.is_array()) {
        serverArguments = wanted;
    } else if (!wanted.is_boolean()) {
        Fail("\"server\" is true, false or a list of the server's arguments");
    }
    StartServer();
}

void JourneyPlayer::State::StartApplication() {
    std::vector<std::string> arguments;
    if (chosen.contains("arguments")) {
        for (const Json& word : chosen["arguments"]) arguments.push_back(Expand(word.get<std::string>()));
    }
    // The application's server paths take their address from here.
    if (server.Port() > 0) arguments.insert(arguments.end(), {"--server", server.Address()});
    // The new run has seen no press, so a finger still down from the run before is forgotten.
    pointerDown = -1;
    settings.start(chosen, arguments);
    // The services are fetched after the start and given the simulated state again: a network
    // switched off before a restart is still off after it.
    Device& device = Service<Device>();
    device.PretendReachability(network);
    device.SetUrlOpener(opener);
    device.SetSaveDialog(saveDialog);
    Service<Gyroscope>().SetSimulatedAttitude(attitude);
    if (held) Service<Screen>().HoldDevice(*held);
}

// The changes stay in chosen and so hold for later restarts too; an empty object restarts with the
// settings as they are. The server is not touched here and has a step of its own.
void JourneyPlayer::State::Restart(const Json& changed) {
    if (!changed.is_object()) Fail("\"restart\" takes the settings that change, as {\"language\": \"fr\"}");
    for (const auto& [key, value] : changed.items()) {
        if (key == "server" || key == "steps" || !KnownSetting(key)) {
            Fail(fmt::format("\"{}\" is no setting that a restart can change", key));
        }
        chosen[key] = value;
    }
    // The handles to called assets are let go while the application they came from still runs.
    calledAssets.clear();
    settings.stop();
    StartApplication();
    Frame();
}

// Play and Restart both ask here, so a new setting has to join this list before a journey may name
// it.
bool JourneyPlayer::State::KnownSetting(const std::string& key) {
    static const std::set<std::string> known{"about",    "content",  "scene",     "size",   "dpi",        "notch",
                                             "language", "platform", "arguments", "server", "stillProps", "steps"};
    return known.contains(key);
}

// Stars count in the last part of the path only: "shots/a*.png" lists the folder shots and tests
// the names against "a.*.png". The result is sorted, because a directory is listed in no fixed
// order. When nothing fits, the argument comes back as it was, so the command still receives a
// word.
std::vector<std::string> JourneyPlayer::State::Matching(const std::string& argument) const {
    if (argument.find('*') == std::string::npos) return {argument};
    const std::filesystem::path pattern(argument);
    std::vector<std::string> found;
    std::error_code error;
    const std::string wanted = std::regex_replace(pattern.filename().string(), std::regex(R"(\*)"), ".*");
    // With the error code a folder that is missing does not throw and counts as one without
    // entries.
    for (const auto& entry : std::filesystem::directory_iterator(pattern.parent_path(), error)) {
        if (std::regex_match(entry.path().filename().string(), std::regex(wanted)))
            found.push_back(entry.path().string());
    }
    std::ranges::sort(found);
    return found.empty() ? std::vector<std::string>{argument} : found;
}

void JourneyPlayer::State::RunCommand(const Json& step) {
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
        // The output is read to its end before the wait, because a child that fills the pipe while
        // nobody reads would never finish. No frame runs until the command has ended.
        output = child.ReadToEnd();
        status = child.Wait();
    } catch (const std::exception& error) {
        Fail(fmt::format("{} could not be started: {}", arguments.front(), error.what()));
    }
    if (status != 0) Fail(fmt::format("{} ended with {}: {}", arguments.front(), status, output));
    if (step.contains("prints")) {
        const Json& prints = step["prints"];
        // A single text is wrapped in a list so that one loop serves both forms. The parts may
        // occur in the output in any order.
        for (const Json& part : prints.is_array() ? prints : Json::array({prints})) {
            if (output.find(part.get<std::string>()) == std::string::npos) {
                Fail(fmt::format("{} did not print \"{}\": {}", arguments.front(), part.get<std::string>(), output));
            }
        }
    }
}

// Saves without the alpha channel, under the path where SavedScreenshot looks later; a second
// picture of the same name replaces the first.
void JourneyPlayer::State::Screenshot(const std::string& name) {
    RenderSystem* system = RenderSystem::Find();
    if (!system) Fail("nothing is drawn, so no picture can be taken");
    std::filesystem::create_directories(settings.out);
    Picture picture = system->CaptureNow();
    picture.SetChannels(Channels::Rgb);
    std::ofstream(settings.out / (name + ".png"), std::ios::binary) << EncodePng(picture);
}

// Tries the known keys in a fixed order and carries out the first one found; further keys are that
// action's parameters or go unread. "about" is no action, so a step that holds nothing else
// reaches the failure at the end.
void JourneyPlayer::State::Run(const Json& step) {
    if (!step.is_object()) Fail("a step is written as {\"tap\": ...}");
    // What the step shows, as the story of the journey goes on.
    if (step.contains("about") && step["about"].is_string())
        std::cout << "  " << step["about"].get<std::string>() << std::endl;
    if (step.contains("tap")) return Tap(step);
    if (step.contains("drag")) return Drag(step);
    if (step.contains("release")) {
        // With nothing held the step passes without a frame. Otherwise touch and button are both
        // let go, at the place where the pointer last was.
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
        // The move gets a frame of its own, so the pointer already rests on the target when the
        // wheel turns.
        Frame();
        In().Scroll(0, Vec2(0, step.value("by", 1.0f)));
        Frame();
        return;
    }
    if (step.contains("key")) return Keys(step["key"].get<std::string>(), step.value("hold", 0.0));
    if (step.contains("keyDown") || step.contains("keyUp")) {
        // Nothing lets the key go when a "keyDown" step ends, so it stays held through the steps
        // that follow until a "keyUp" names it.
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
        // Kept as well as applied, so that StartApplication can turn the device the same way after
        // a restart.
        held = DeviceOrientationNamed(step["rotate"].get<std::string>());
        Service<Screen>().HoldDevice(*held);
        Frame();
        Frame();
        return;
    }
    if (step.contains("look")) {
        const Json& look = step["look"];
        if (!look.is_array() || look.size() != 2) Fail("\"look\" takes [pitch, yaw] in degrees");
        // The third angle stays 0: [10, 90] becomes about 0.175 and 1.571 radians.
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
        // 0.6 seconds run as frames of 0.25, 0.25 and 0.1. The small margin keeps a rounding rest
        // from adding an almost empty frame. Frame is not used, since it would pass 0 while work
        // is pending.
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
        // A condition that already holds costs no frame. The limit counts real seconds, as the
        // journey's clock may stand still. Only a returned reason is waited out: a Fail inside
        // Check, as for a field of an object that does not exist, ends the step at once.
        while ((why = Check(step["until"]))) {
            if (std::chrono::steady_clock::now() > giveUp)
                Fail(fmt::format("{} did not come about: {}", Shown(step["until"]), *why));
            Frame();
        }
        return;
    }
    if (step.contains("expect")) {
        if (auto why = Check(step["expect"])) Fail(fmt::format("{} does not hold: {}", Shown(step["expect"]), *why));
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
            // The handle is kept until the next restart or the end of the play, so the asset is
            // still held after the step.
            calledAssets.push_back(FindAsset(step["asset"].get<std::string>()));
            target = calledAssets.back().Get();
        } else if (step.contains("object")) {
            SceneObject* object = FindObject(step["object"].get<std::string>());
            if (object && step.contains("component")) {
                const TypeInfo* type = FindType(step["component"].get<std::string>());
                // A missing object, type or component leaves target null, and the one check below
                // reports them all.
                target = type ? static_cast<Object*>(object->Get(*type)) : nullptr;
            } else {
                target = object;
            }
        }
        if (!target) Fail("there is nothing to call " + Shown(step["call"]) + " on");
        const Json argument = step.contains("with") ? Expand(step["with"]) : Json();
        CallByName(*target, step["call"].get<std::string>(), ValueReader::Of(argument, "the step's \"with\""));
        Frame();
        return;
    }
    if (step.contains("run")) return RunCommand(step);
    if (step.contains("start")) return StartHelper(step);
    if (step.contains("include")) {
        // The path starts from the first journey's folder, also for an include within an included
        // file. Of an object only the "steps" are used. The inner steps run under the number of
        // the including step, which is the one a failure reports.
        const Json included = Read(folder / (step["include"].get<std::string>() + ".json"));
        const Json& steps = included.is_array() ? included : included["steps"];
        for (const Json& inner : steps) Run(inner);
        return;
    }
    Fail("the step " + Shown(step) + " is none that a journey knows");
}

JourneyPlayer::JourneyPlayer(Settings settings) : state(std::make_unique<State>()) {
    state->settings = std::move(settings);
    // Made absolute at once, so that a later change of the working directory moves neither {here}
    // nor the included files.
    state->folder = std::filesystem::absolute(state->settings.file).parent_path();
    if (!state->settings.dataDir.empty()) state->folders.KeepDataIn(state->settings.dataDir);
    if (const char* machine = std::getenv("LC_ALL")) state->machineLocale = machine;
}

// Defined here, where State is complete: the header only declares it, and unique_ptr needs the
// whole type to delete it.
JourneyPlayer::~JourneyPlayer() = default;

Json JourneyPlayer::Read(const std::filesystem::path& file) {
    try {
        // Only the parser's errors are given the journey's name; an exception from ReadFile passes
        // through as it is.
        return Json::parse(ReadFile(file));
    } catch (const nlohmann::json::exception& error) {
        throw Error("the journey {} is no JSON: {}", file.string(), error.what());
    }
}

// The list and the names of the settings are checked before anything starts, so these refusals
// return without a clean-up. From then on a failure is noted in failed and the clean-up at the end
// still runs.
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
            // A copy, since the next line removes the entry. The server comes up before the
            // application, whose command line takes its address.
            const Json wanted = state->chosen["server"];
            state->chosen.erase("server");
            if (!(wanted.is_boolean() && !wanted.get<bool>())) state->SetServer(wanted);
        }
        state->StartApplication();
        state->Frame();
        for (const Json& step : steps) {
            ++number;
            state->Run(step);
            // Finds errors logged during steps that run no frame, such as "run".
            state->CheckLog();
        }
        state->Frame();
        state->CheckLog();
    } catch (const StepFailed& failure) {
        // number is still 0 while the server and the application start, so no step is quoted then;
        // step 3 is quoted from steps[2].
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
        // The picture can fail for the same reason as the step, for instance when nothing is
        // drawn. That must not keep the clean-up below from running.
        try {
            state->Screenshot("failure");
        } catch (...) {
        }
    }
    // The application quits before the server that it talks to.
    state->calledAssets.clear();
    if (state->settings.stop) state->settings.stop();
    state->server.Stop();
    // Each helper is waited for after it is told to end, so the play does not return while one
    // still runs.
    for (const auto& helper : state->helpers) {
        helper->Terminate();
        helper->Wait();
    }
    state->helpers.clear();
    return failed.empty();
}

}  // namespace Engine
