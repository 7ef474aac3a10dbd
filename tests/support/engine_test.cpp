/*
 * Runs an engine for a test on a clock that moves only when the test advances it. The constructor
 * starts the runtime and mounts a content folder, to which WriteContent and LoadScene add files,
 * and the destructor reports errors that nobody took.
 */
#include "support/engine_test.h"

#include <chrono>
#include <thread>

#include "engine/core/loop/workers.h"

namespace Testing {

namespace {

/// Frames that RunUntil tries before it gives up: ten minutes of the test clock.
constexpr int kMostFrames = 64 * 600;
/// How long RunUntil waits in all for workers, in real time.
constexpr auto kLongestWait = std::chrono::seconds(60);

}  // namespace

EngineTest::EngineTest() {
    runtime.emplace(clock);
    const auto content = folder / "content";
    std::filesystem::create_directories(content);
    Engine::Service<Engine::Content>().MountFolder(content);
}

EngineTest::~EngineTest() {
    // The runtime goes first, so that errors logged while it shuts down are reported as well.
    runtime.reset();
    for (const std::string& error : TakeErrors()) ADD_FAILURE() << "An error was logged: " << error;
}

void EngineTest::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        clock->Advance(kFrameSeconds);
        runtime->RunFrame();
    }
}

void EngineTest::RunFor(double seconds) {
    // Half a frame is taken off so that rounding in the clock cannot add a frame: for two frames'
    // time the end is at 1.5, and two frames run.
    const double end = clock->Seconds() + seconds - kFrameSeconds / 2;
    while (clock->Seconds() < end) RunFrames();
}

bool EngineTest::RunUntil(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
    for (int frames = 0; frames < kMostFrames;) {
        if (condition()) return true;
        if (Engine::PendingWork::Any()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Runs a frame without advancing the clock or counting it, so slow workers use up real
            // time but not the test's frames.
            runtime->RunFrame();
            continue;
        }
        RunFrames();
        ++frames;
    }
    return condition();
}

void EngineTest::WriteContent(const std::string& path, std::string_view text) const {
    folder.Write(std::filesystem::path("content") / path, text);
}

Engine::SceneObject& EngineTest::Make(std::string_view json, Engine::SceneObject* parent) {
    return Engine::Instantiate(Engine::ValueReader::Parse(json, "a test object"), parent);
}

void EngineTest::LoadScene(std::string_view objectsJson) {
    // The counter outlives a single test, so scene names do not repeat within the process.
    static int loads = 0;
    const std::string name = "TestScene" + std::to_string(++loads);
    WriteContent("scenes/" + name + ".json", R"({"objects": )" + std::string(objectsJson) + "}");
    EXPECT_TRUE(Engine::Service<Engine::Scenes>().Load(name)) << "The test scene did not load.";
}

Engine::SceneObject& EngineTest::ObjectAt(std::string_view path) const {
    Engine::SceneObject* found = Engine::FindObject(path, Engine::Inactive::Include);
    if (!found) throw Engine::Error("There is no object at \"{}\".", path);
    return *found;
}

}  // namespace Testing
