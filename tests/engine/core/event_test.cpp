/*
 * Checks what an event does when its listeners subscribe, leave, raise again, clear or destroy it
 * from inside a call. A subscription owns its listener, so the tests keep it in a variable or
 * detach it. Further tests cover a throwing listener, the lifetime of captured values and raising
 * without allocations.
 */
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "support/allocations/allocation_counting.h"

namespace Engine {
namespace {

TEST(Events, ListenersRunInOrderAndChangesDuringARaiseCountFromTheNext) {
    Event<int> event;
    std::vector<std::string> heard;
    Subscription late;
    Subscription second;
    auto first = event.Subscribe([&](int value) {
        heard.push_back("first " + std::to_string(value));
        second.Reset();  // leaves before its turn
        // Stays out of the raise of 1 that is under way, but the nested raise of 2 starts later
        // and includes it, so "late" is heard once, at the end.
        if (!late) late = event.Subscribe([&] { heard.push_back("late"); });
    });
    second = event.Subscribe([&](int) { heard.push_back("second"); });
    auto third = event.Subscribe([&](int value) {
        heard.push_back("third");
        // The check on the value keeps the nesting one level deep.
        if (value == 1) event.Raise(2);  // re-entrant
    });

    event.Raise(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "third", "first 2", "third", "late"}));
    EXPECT_FALSE(second);
    EXPECT_TRUE(late);
}

TEST(Events, AListenerMayDestroyTheEventOrClearIt) {
    auto event = std::make_unique<Event<>>();
    int calls = 0;
    auto destroyer = event->Subscribe([&] {
        ++calls;
        // Destroys the event in the middle of its own raise, which then has to end before the next
        // listener: calls stays at 1.
        event.reset();
    });
    auto after = event->Subscribe([&] { ++calls; });
    event->Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(destroyer);

    Event<> cleared;
    auto clearer = cleared.Subscribe([&] {
        cleared.ClearListeners();
        // Detached, since the local subscription would otherwise take the listener with it at the
        // end of this call. The clear removed clearer too, so the second raise reaches the new
        // listener alone and calls goes from 1 to 2.
        auto added = cleared.Subscribe([&] { ++calls; });
        added.Detach();
    });
    auto skipped = cleared.Subscribe([&] { calls += 100; });
    cleared.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(skipped);
    cleared.Raise();
    EXPECT_EQ(calls, 2);
}

TEST(Events, AFailingListenerIsLoggedAndTheOthersStillRun) {
    Log::Capture log(Log::Capture::Printing::Stops);
    Event<> event;
    bool reached = false;
    auto failing = event.Subscribe([] { throw std::runtime_error("the door is stuck"); });
    auto next = event.Subscribe([&] { reached = true; });
    event.Raise();
    EXPECT_TRUE(reached);
    const auto errors = log.Take(Log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the door is stuck"), std::string::npos);
}

TEST(Events, LeavingFreesTheListenerAndDetachingKeepsItWithTheEvent) {
    const int before = Subscription::LiveCount();
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    auto event = std::make_unique<Event<>>();
    {
        auto subscription = event->Subscribe([captured] { ++*captured; });
        EXPECT_EQ(Subscription::LiveCount(), before + 1);
        // Leaves the listener's copy as the last owner, so watch expires exactly when the listener
        // is freed.
        captured.reset();
        event->Raise();
        EXPECT_EQ(*watch.lock(), 1);
    }
    EXPECT_TRUE(watch.expired()) << "the listener outlived its subscription";
    EXPECT_EQ(Subscription::LiveCount(), before);

    captured = std::make_shared<int>(0);
    watch = captured;
    event->Subscribe([captured] { ++*captured; }).Detach();
    captured.reset();
    event->Raise();
    event->Raise();
    EXPECT_EQ(*watch.lock(), 2);
    // A detached listener still runs but no longer counts as a live subscription.
    EXPECT_EQ(Subscription::LiveCount(), before);
    event.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(Events, RaisingAllocatesNothing) {
    if (!Testing::CanCountAllocations()) GTEST_SKIP() << "allocations cannot be counted under the thread sanitizer";
    Event<const std::string&, int> event;
    int total = 0;
    std::vector<Subscription> subscriptions;
    for (int i = 0; i < 20; ++i) {
        subscriptions.push_back(event.Subscribe(
            [&](const std::string& text, int value) { total += value + static_cast<int>(text.size()); }));
    }
    subscriptions[3].Reset();
    // Too long for a small-string buffer, so a copy made for a listener would show up as an
    // allocation.
    const std::string text = "a text longer than any small-string buffer";
    event.Raise(text, 0);
    EXPECT_EQ(Testing::AllocationsDuring([&] { event.Raise(text, 1); }), 0);
    // 19 of the 20 listeners remain. Each adds 0 + 42 in the first raise and 1 + 42 in the counted
    // one, 1615 in all.
    EXPECT_EQ(total, 19 * (1 + 2 * static_cast<int>(text.size())));
}

}  // namespace
}  // namespace Engine
