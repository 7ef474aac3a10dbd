// Messages sent at moments of an object's life, and formulas over shared flags, wired from scene JSON.

#include "bindings/messages/event_messages.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Bindings;
using Morvane::DataType::IntVariable;

// Counts sent messages in variables: a message adds 1 to an IntVariable asset, and the test reads
// the value back. Counter must write the asset before a scene names it. Ids of sent messages are
// shared for the whole run, so every test here uses numbers of its own.
class Messages : public EngineTest {
protected:
    // Looks the variable up at each call, so it shows what the actions have added so far.
    int Count(const char* name) { return LoadAsset<IntVariable>(fmt::format("data/{}", name))->Value(); }
    void Counter(const char* name) { WriteContent(fmt::format("data/{}.json", name), R"({"type": "IntVariable"})"); }
};

TEST_F(Messages, IdsAreSharedForTheRunAndOnceOnlyItemsSendOnce) {
    for (const char* name : {"First", "Second", "Once", "Again"}) Counter(name);
    // The first two items share an id but only the second is limited to once per session. The last
    // item's action also calls Process on its own object, which starts a pass inside the running
    // one.
    Make(R"({"name": "Mail", "components": [{"type": "SimpleEventMessage", "messageList": [
        {"sendOnProcess": true, "uniqueId": 1001, "actionEvent": {"target": "data/First", "call": "Add", "with": 1}},
        {"sendOnProcess": true, "uniqueId": 1001, "sendOnlyOncePerAppSession": true,
         "actionEvent": {"target": "data/Second", "call": "Add", "with": 1}},
        {"sendOnEnable": true, "sendOnDisable": true, "sendOnlyOnce": true, "uniqueId": 1002,
         "actionEvent": {"target": "data/Once", "call": "Add", "with": 1}},
        {"sendOnProcess": true, "sendOnlyOnce": true, "uniqueId": 1003,
         "actionEvent": [{"target": "data/Again", "call": "Add", "with": 1}, {"target": ".", "call": "Process"}]}]}]})");
    auto& mail = At<SimpleEventMessage>("/Mail");
    // This call adds 2 to "First": once in its own pass and once in the pass that the last item
    // starts. The second call adds 1, as that item is spent. An item must be marked as sent before
    // its action runs, or the inner pass would send it again without end.
    mail.Process();
    mail.Process();
    // The last item's own pass sends the first once more.
    EXPECT_EQ(Count("First"), 3);
    EXPECT_EQ(Count("Second"), 0) << "The first item recorded the id before the second was looked at.";
    EXPECT_EQ(Count("Again"), 1) << "An item that asks for another pass is sent already in it.";
    // The limit spans both triggers: neither this disabling nor the enabling after it may add a
    // second message.
    ObjectAt("/Mail").SetActive(false);
    ObjectAt("/Mail").SetActive(true);
    EXPECT_EQ(Count("Once"), 1);
    // The id is recorded even though its item is limited by sendOnlyOnce and not by the session.
    EXPECT_TRUE(SimpleEventMessage::WasSent(1003));
}

TEST_F(Messages, DelayedPassesReplaceEachOtherAndFramesRoundToEven) {
    Counter("Sent");
    Make(R"({"name": "Later", "components": [{"type": "SimpleEventMessage", "messageList": [
        {"sendOnProcess": true, "uniqueId": 2001, "actionEvent": {"target": "data/Sent", "call": "Add", "with": 1}}]}]})");
    auto& later = At<SimpleEventMessage>("/Later");
    // Due in two seconds. The request by frames comes after one second and must take its place,
    // not run beside it.
    later.ProcessWithDelay(2);
    RunFor(1);
    later.ProcessWithFrameDelay(3);
    RunFrames(2);
    EXPECT_EQ(Count("Sent"), 0);
    RunFrames(1);
    EXPECT_EQ(Count("Sent"), 1);
    // Goes past the moment at which the first request was due, so it would have raised the count
    // to 2 had it survived.
    RunFor(2);
    EXPECT_EQ(Count("Sent"), 1) << "The timed request was replaced.";

    // A delay of zero is carried out within the call: the count rises with no frame run, and a
    // warning is left.
    later.ProcessWithDelay(0);
    EXPECT_EQ(Count("Sent"), 2);
    EXPECT_THAT(TakeWarnings(),
                testing::ElementsAre("[Later] ProcessWithDelay wrong delay specified, processing events now : 0"));

    // Halves go to the even neighbour: 1.5 and 2.5 both give 2 frames. Rounding halves up would
    // give 3 for the second, and cutting off would give 1 for the first.
    for (auto [delay, frames] : {std::pair{1.5f, 2}, {2.5f, 2}}) {
        Counter("Enabled");
        // The variable may still be loaded with the count of the case before.
        LoadAsset<IntVariable>("data/Enabled")->Set(0);
        // Created inactive, so that the delay starts at SetActive and not while the object is
        // being made.
        Make(fmt::format(R"({{"name": "Wait", "active": false, "components": [{{"type": "SimpleEventMessage",
            "delayType": "frameDelay", "delayedOnEnable": {}, "messageList": [{{"sendOnEnable": true, "uniqueId": 2002,
            "actionEvent": {{"target": "data/Enabled", "call": "Add", "with": 1}}}}]}}]}})",
                         delay));
        ObjectAt("/Wait").SetActive(true);
        RunFrames(frames - 1);
        EXPECT_EQ(Count("Enabled"), 0) << delay;
        RunFrames(1);
        EXPECT_EQ(Count("Enabled"), 1) << delay;
        // Frees the path "/Wait" for the next case.
        DestroyNow(ObjectAt("/Wait"));
    }
}

TEST_F(Messages, ADelayThatAPassStartsIsStillReplacedByALaterRequest) {
    Counter("Passes");
    // The second item asks for another pass in five frames while a delayed pass is still running.
    // It is sent only once, so later passes start no further delay.
    Make(R"({"name": "Chain", "components": [{"type": "SimpleEventMessage", "messageList": [
        {"sendOnProcess": true, "uniqueId": 3001, "actionEvent": {"target": "data/Passes", "call": "Add", "with": 1}},
        {"sendOnProcess": true, "sendOnlyOnce": true, "uniqueId": 3002,
         "actionEvent": {"target": ".", "call": "ProcessWithFrameDelay", "with": 5}}]}]})");
    auto& chain = At<SimpleEventMessage>("/Chain");
    chain.ProcessWithFrameDelay(1);
    RunFrames(1);
    EXPECT_EQ(Count("Passes"), 1);
    // The pass asked for another in five frames; this request takes its place.
    chain.ProcessWithFrameDelay(2);
    // Eight frames cover both the two of the new request and the five of the old one. Had the old
    // one stayed, the count would be 3.
    RunFrames(8);
    EXPECT_EQ(Count("Passes"), 2);
}

TEST_F(Messages, FlagFormulasReadUnsetNamesAsFalse) {
    // Flags are shared by all these components and outlive a test, so values left from before must
    // go first.
    TagActionMessage::sClearAllTag();
    // Four formulas: (A and not B) or C; no group at all; the same inverted; and one group without
    // terms.
    Make(R"({"name": "Tags", "components": [{"type": "TagActionMessage", "operation": {"orOpList": [
        {"andOpList": [{"tagName": "A"}, {"tagName": "B", "invert": true}]}, {"andOpList": [{"tagName": "C"}]}]}},
        {"type": "TagActionMessage"}, {"type": "TagActionMessage", "operation": {"invert": true}},
        {"type": "TagActionMessage", "operation": {"orOpList": [{}]}}]})");
    auto all = ObjectAt("/Tags").GetAll<TagActionMessage>();
    // DoTest gives its answer through the event, before it returns, so the value can be read
    // straight after the call.
    auto result = [](TagActionMessage& test) {
        bool got = false;
        auto listening = test.onTestResult.Subscribe([&](bool s) { got = s; });
        test.DoTest();
        return got;
    };
    // B is not set at all, so it reads as false and its inverted term as true. With A on, the
    // first group holds, although C is off.
    all[0]->SetTagValueOn("A");
    all[0]->SetTagValueOff("C");
    EXPECT_TRUE(result(*all[0]));
    EXPECT_FALSE(result(*all[1])) << "No group at all.";
    // An "or" over nothing is false, and the inversion turns it to true.
    EXPECT_TRUE(result(*all[2]));
    // An "and" over nothing is true, so a group without terms carries the whole formula.
    EXPECT_TRUE(result(*all[3])) << "One empty group.";
    // Cleared through another component on purpose: the first formula changes with it, because the
    // flags belong to none of them. A is now unset and fails its group, and C fails the other.
    all[1]->ClearAllTag();
    EXPECT_FALSE(result(*all[0]));
}

}  // namespace
}  // namespace Testing
