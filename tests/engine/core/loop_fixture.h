#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace Testing {

/// A run of the engine without scenes, on a manual clock. Errors that a test does not take fail it.
class LoopTest : public testing::Test {
protected:
    static constexpr double kFrameSeconds = 1.0 / 64;

    ~LoopTest() override {
        runtime.reset();
        EXPECT_EQ(log.Take(Engine::Log::Level::Error), std::vector<std::string>());
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            clock->Advance(kFrameSeconds);
            runtime->RunFrame();
        }
    }

    Engine::Log::Capture log{Engine::Log::Capture::Printing::Stops};
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::optional<Engine::Runtime> runtime{std::in_place, clock};
};

}  // namespace Testing
