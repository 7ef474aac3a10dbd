#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/assets/content.h"
#include "engine/core/behaviour.h"
#include "support/paths.h"

namespace Testing {

/// A run of the engine on a manual clock, with an empty content folder of its own mounted. The test fails if an
/// error is logged that it does not take.
class EngineTest : public testing::Test {
protected:
    static constexpr double kFrameSeconds = 1.0 / 64;

    EngineTest();
    ~EngineTest() override;

    void RunFrames(int count = 1);
    /// Runs frames until the clock has moved on by that much.
    void RunFor(double seconds);
    /// Runs frames until `condition` holds, and returns false if it never does. The clock stands still while work
    /// is pending.
    [[nodiscard]] bool RunUntil(const std::function<bool()>& condition);

    /// Runs frames until the task is done, and returns its result or throws its failure.
    template <class T>
    T Await(const Engine::Task<T>& task) {
        EXPECT_TRUE(RunUntil([&] { return task.IsDone(); })) << "The task never finished.";
        return task.Result();
    }

    /// Writes a file of the content folder: `WriteContent("data/Count.json", R"({"type": "IntVariable"})")`.
    void WriteContent(const std::string& path, std::string_view text) const;
    /// Makes an object from its JSON in the active scene.
    Engine::SceneObject& Make(std::string_view json, Engine::SceneObject* parent = nullptr);
    /// Loads a scene from the JSON list of its objects, in place of the loaded ones.
    void LoadScene(std::string_view objectsJson);

    /// By FindObject, inactive ones included. Throws if there is none.
    Engine::SceneObject& ObjectAt(std::string_view path) const;
    template <class T>
    T& At(std::string_view path) const {
        return ObjectAt(path).Require<T>();
    }

    /// The lines logged since the last call.
    std::vector<std::string> TakeErrors() { return log.Take(Engine::Log::Level::Error); }
    std::vector<std::string> TakeWarnings() { return log.Take(Engine::Log::Level::Warning); }

    TempFolder folder;  ///< For the test's own files; the content is in content/ below it.
    Engine::Log::Capture log{Engine::Log::Capture::Printing::Stops};
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::optional<Engine::Runtime> runtime;  ///< Reset it to see what happens at quit.
};

}  // namespace Testing
