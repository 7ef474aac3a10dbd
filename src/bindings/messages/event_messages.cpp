/*
 * Raises lists of designer events at chosen moments and evaluates formulas over named flags. The
 * ids of sent messages and the flags sit in static containers that all components share.
 * SimpleEventMessage brings its enable, process and disable moments to Send, either directly or at
 * the end of a routine that waits in a named slot, where a newer request replaces the older.
 * TagActionMessage reads the flags only when a test is run, so flags have to be set before the
 * test that depends on them.
 */
#include "bindings/messages/event_messages.h"

#include <cmath>
#include <set>

#include "engine/text/numbers.h"
#include "foundation/markers/field_markers.h"

namespace Morvane::Bindings {
namespace {

std::set<std::int32_t>& SentIds() {
    static std::set<std::int32_t> ids;
    return ids;
}

// The transparent comparator lets a lookup take a string_view without building a string.
std::map<std::string, bool, std::less<>>& Tags() {
    static std::map<std::string, bool, std::less<>> tags;
    return tags;
}

// Two slots keep a delayed enable and a delayed process from replacing each other, while time and
// frame delays of Process share one.
constexpr const char* kEnableSlot = "enable";
constexpr const char* kProcessSlot = "process";

}  // namespace

void SimpleEventMessage::SimpleEventMessageItem::Describe(Engine::TypeBuilder<SimpleEventMessageItem>& type) {
    type.Field("sendOnEnable", &SimpleEventMessageItem::sendOnEnable)
        .Field("sendOnProcess", &SimpleEventMessageItem::sendOnProcess)
        .Field("sendOnDisable", &SimpleEventMessageItem::sendOnDisable)
        .Field("sendOnlyOnce", &SimpleEventMessageItem::sendOnlyOnce)
        .Field("sendOnlyOncePerAppSession", &SimpleEventMessageItem::sendOnlyOncePerAppSession);
    VornTools::Mark(type.Field("uniqueId", &SimpleEventMessageItem::uniqueId), VornTools::VornUniqueIdAttribute{});
    type.Field("actionEvent", &SimpleEventMessageItem::actionEvent);
}

void SimpleEventMessage::Describe(Engine::TypeBuilder<SimpleEventMessage>& type) {
    type.Field("delayType", &SimpleEventMessage::delayType)
        .Field("delayedOnEnable", &SimpleEventMessage::delayedOnEnable)
        .Field("delayedOnEnableVariable", &SimpleEventMessage::delayedOnEnableVariable)
        .Field("messageList", &SimpleEventMessage::messageList)
        .Property("Delay", &SimpleEventMessage::Delay)
        .Operation("Process", &SimpleEventMessage::Process)
        .Operation("ProcessWithDelay", &SimpleEventMessage::ProcessWithDelay)
        .Operation("ProcessWithFrameDelay", &SimpleEventMessage::ProcessWithFrameDelay);
}

bool SimpleEventMessage::WasSent(std::int32_t id) {
    return SentIds().contains(id);
}

void SimpleEventMessage::Send(Moment moment) {
    for (std::size_t i = 0; i < messageList.size(); ++i) {
        SimpleEventMessageItem& item = messageList[i];
        // This test goes by id across all components, so items with equal ids, the default 0
        // included, count as one message. The next test goes by the item itself.
        if (item.sendOnlyOncePerAppSession && WasSent(item.uniqueId)) continue;
        if (item.sendOnlyOnce && item.hasbeenSent) continue;
        // One item may answer to several moments, but the tests above cover them together: with
        // sendOnlyOnce, an item sent on enable is not sent again on disable.
        const bool now = moment == Moment::Enable    ? item.sendOnEnable
                         : moment == Moment::Process ? item.sendOnProcess
                                                     : item.sendOnDisable;
        if (!now) continue;
        // Marked before the event runs: an event that disables the object or asks for another pass must find it
        // sent already.
        item.hasbeenSent = true;
        // Recorded for items without a once flag too, so that WasSent can answer for them.
        SentIds().insert(item.uniqueId);
        const Engine::DesignerEvent<>& event = item.actionEvent;
        event.Raise();
        if (i >= messageList.size()) break;
    }
}

void SimpleEventMessage::Process() {
    Send(Moment::Process);
}

void SimpleEventMessage::ProcessWithDelay(float delay) {
    // A delay of zero or less processes at once and leaves a request already waiting in the slot
    // in place.
    if (delay <= 0) {
        Engine::Log::Warning("[{}] ProcessWithDelay wrong delay specified, processing events now : {}", Name(),
                             Engine::FormatNumber(delay, "G5"));
        Process();
        return;
    }
    CreateAndStartRoutine(kProcessSlot, DelayType::timeDelay, delay, [this] { Process(); });
}

void SimpleEventMessage::ProcessWithFrameDelay(int delay) {
    if (delay <= 0) {
        Engine::Log::Warning("[{}] ProcessWithDelay wrong delay specified, processing events now : {}", Name(), delay);
        Process();
        return;
    }
    // The frame count travels as a float, which holds whole numbers exactly up to 16777216, and is
    // rounded back in DelayedAction.
    CreateAndStartRoutine(kProcessSlot, DelayType::frameDelay, static_cast<float>(delay), [this] { Process(); });
}

void SimpleEventMessage::OnEnable() {
    const float delay = Delay();
    if (delay == 0) {
        Send(Moment::Enable);
    } else {
        CreateAndStartRoutine(kEnableSlot, delayType, delay, [this] { Send(Moment::Enable); });
    }
}

void SimpleEventMessage::CreateAndStartRoutine(const std::string& slot, DelayType type, float t,
                                               std::function<void()> action) {
    if (auto found = routines.find(slot); found != routines.end()) found->second.routine.Stop();
    // Only the identity of this pointer matters: it tells this request from a later one in the
    // same slot.
    auto ticket = std::make_shared<int>();
    // The slot is filled before the routine starts, because the action may run, and even ask for a
    // new delay here, before StartRoutine returns.
    routines[slot] = {{}, ticket};
    auto routine = StartRoutine(DelayedAction(slot, type, t, std::move(action), ticket));
    // The handle is kept only if the slot still belongs to this request. Without the test, an
    // older handle could overwrite that of a newer request, which could then no longer be stopped.
    if (auto found = routines.find(slot); found != routines.end() && found->second.ticket == ticket) {
        found->second.routine = routine;
    }
}

// The slot name and the action are taken by value because the coroutine outlives the call that
// started it; a reference to the caller's temporary string would dangle after the first wait.
Engine::Routine SimpleEventMessage::DelayedAction(std::string slot, DelayType type, float t,
                                                  std::function<void()> action, std::shared_ptr<int> ticket) {
    if (type == DelayType::timeDelay) {
        co_await Engine::RealSeconds(t);
    } else {
        // Rounds to the nearest whole frame, by default with halves to the even number: 2.5 waits
        // 2 frames, 3.5 waits 4, and 0.4 waits none.
        const int frames = static_cast<int>(std::nearbyint(t));
        for (int i = 0; i < frames; ++i) co_await Engine::NextFrame();
    }
    action();
    // The action may have asked for a new delay in this slot: that one stays.
    if (auto found = routines.find(slot); found != routines.end() && found->second.ticket == ticket) {
        routines.erase(found);
    }
}

// Flags

void TagActionMessage::TagItem::Describe(Engine::TypeBuilder<TagItem>& type) {
    type.Field("tagName", &TagItem::tagName).Field("invert", &TagItem::invert);
}

void TagActionMessage::TagAndOp::Describe(Engine::TypeBuilder<TagAndOp>& type) {
    type.Field("andOpList", &TagAndOp::andOpList).Field("invert", &TagAndOp::invert);
}

void TagActionMessage::TagOrOp::Describe(Engine::TypeBuilder<TagOrOp>& type) {
    type.Field("orOpList", &TagOrOp::orOpList).Field("invert", &TagOrOp::invert);
}

bool TagActionMessage::TagOrOp::Evaluate() const {
    auto group = [](const TagAndOp& op) {
        // A term holds when its flag differs from its invert. For "A and not B" with A set and B
        // never set, true != false and false != true both hold, so the group is true. A group with
        // no terms is true before its own inversion.
        const bool all = std::ranges::all_of(
            op.andOpList, [](const TagItem& item) { return GetTagValue(item.tagName) != item.invert; });
        return all != op.invert;
    };
    // With no groups the OR is false, so an empty formula gives the value of invert.
    return std::ranges::any_of(orOpList, group) != invert;
}

void TagActionMessage::Describe(Engine::TypeBuilder<TagActionMessage>& type) {
    type.Field("operation", &TagActionMessage::operation)
        .Field("testOnEnable", &TagActionMessage::testOnEnable)
        .Field("onTestResult", &TagActionMessage::onTestResult)
        .Operation("DoTest", &TagActionMessage::DoTest)
        .Operation("SetTagValueOn", &TagActionMessage::SetTagValueOn)
        .Operation("SetTagValueOff", &TagActionMessage::SetTagValueOff)
        .Operation("ClearAllTag", &TagActionMessage::ClearAllTag);
}

bool TagActionMessage::GetTagValue(std::string_view tagName) {
    // Looks up with find rather than operator[], so that testing an unknown name adds no entry to
    // the table.
    const auto found = Tags().find(tagName);
    return found != Tags().end() && found->second;
}

void TagActionMessage::sSetTagValue(const std::string& tagName, bool v) {
    Tags()[tagName] = v;
}

void TagActionMessage::sClearAllTag() {
    Tags().clear();
}

ENGINE_REGISTER(SimpleEventMessage, TagActionMessage);

}  // namespace Morvane::Bindings
