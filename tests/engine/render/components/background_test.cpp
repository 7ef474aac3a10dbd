// A window in the background holds the run, unless it may run there.

#include <SDL.h>
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/render/components/render_system.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

class WindowInBackground : public EngineTest {
protected:
    WindowInBackground() {
        if (!window) window = OpenWindow({.title = "tests", .size = {32, 32}, .headless = true});
        window->SetRunInBackground(false);
        RenderSystem::Start(*window).drawsEveryFrame = false;
        paused = runtime->onPaused.Subscribe([this](bool value) { pauses.push_back(value); });
        updates = runtime->AddStep(Phase::Update, [this] { seenRestored.push_back(restored.load()); });
    }
    ~WindowInBackground() override {
        // The next test's window starts in front.
        Tell(SDL_WINDOWEVENT_RESTORED);
        Tell(SDL_WINDOWEVENT_FOCUS_GAINED);
        window->PumpEvents();
    }

    /// The system, on a thread of its own: a while later it flags `restored` and then says so of the window.
    std::thread ComesBackLater(Uint8 change) {
        return std::thread([this, change] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            restored = true;
            Tell(change);
        });
    }

    /// What the system says of the window.
    static void Tell(Uint8 change) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = change;
        SDL_PushEvent(&event);
    }

    static inline std::unique_ptr<Window> window;
    std::vector<bool> pauses;
    std::vector<bool> seenRestored;
    std::atomic<bool> restored = false;
    Subscription paused, updates;
};

TEST_F(WindowInBackground, AMinimisedWindowHoldsTheFrameUntilItIsRestored) {
    RunFrames(1);
    EXPECT_FALSE(window->IsInBackground());
    Tell(SDL_WINDOWEVENT_MINIMIZED);
    std::thread system = ComesBackLater(SDL_WINDOWEVENT_RESTORED);
    RunFrames(1);
    system.join();
    EXPECT_FALSE(window->IsInBackground());
    EXPECT_THAT(pauses, testing::ElementsAre(true, false)) << "the behaviours hear the pause and its end";
    ASSERT_EQ(seenRestored.size(), 2U);
    EXPECT_TRUE(seenRestored[1]) << "nothing of the frame ran while the window was down";
}

TEST_F(WindowInBackground, AWindowThatMayRunThereGoesOnWhileHidden) {
    // A window that only lost the keyboard's focus is still seen, and runs on.
    Tell(SDL_WINDOWEVENT_FOCUS_LOST);
    RunFrames(2);
    EXPECT_FALSE(window->IsInBackground());
    EXPECT_TRUE(pauses.empty());

    window->SetRunInBackground(true);
    Tell(SDL_WINDOWEVENT_HIDDEN);
    RunFrames(3);
    EXPECT_TRUE(window->IsInBackground());
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(seenRestored.size(), 5U);

    // Without leave, the same window holds the next frame until it is shown again.
    window->SetRunInBackground(false);
    std::thread system = ComesBackLater(SDL_WINDOWEVENT_SHOWN);
    RunFrames(1);
    system.join();
    EXPECT_THAT(pauses, testing::ElementsAre(true, false));
    EXPECT_TRUE(seenRestored.back());
}

}  // namespace
}  // namespace Testing
