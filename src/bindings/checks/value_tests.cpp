/*
 * Compares variables with expected numbers, patterns, enumeration names and bounds, and turns the
 * answers into designer events. The item tests report on every run, whether or not the answer
 * differs from the last one. The range check instead reports everything once on enabling,
 * remembers its three answers, and from then on raises only those that changed. Components listen
 * through WhileEnabled, and whether they subscribe before or after their first report decides if
 * changes made during that report are heard.
 */
#include "bindings/checks/value_tests.h"

#include <cmath>

#include "engine/text/numbers.h"
#include "engine/text/pattern.h"

namespace Morvane::Bindings {
namespace {

// Works on the concrete item type because the builder's fields belong to it. An Item must have all
// four events under these names.
template <class Item>
void DescribeOutcome(Engine::TypeBuilder<Item>& type) {
    type.Field("onTestChanged", &Item::onTestChanged)
        .Field("onTestChangeInverted", &Item::onTestChangeInverted)
        .Field("onTestChangeTrue", &Item::onTestChangeTrue)
        .Field("onTestChangeFalse", &Item::onTestChangeFalse);
}

// A faulty pattern is logged and counts as not found, so listeners get the same outcome as for a
// plain mismatch. The pattern is built anew at each call, so a changed one takes effect at the
// next test.
bool Searches(std::string_view pattern, std::string_view text) {
    try {
        return Engine::Pattern(pattern).IsFoundIn(text);
    } catch (const std::exception& error) {
        Engine::Log::Error("The pattern \"{}\" is faulty: {}", pattern, error.what());
        return false;
    }
}

}  // namespace

void OutcomeEvents::Dispatch(bool s) const {
    Events::RaiseFourWays(s, onTestChanged, onTestChangeInverted, onTestChangeTrue, onTestChangeFalse);
}

// Integers

void IntValueTestItem::Describe(Engine::TypeBuilder<IntValueTestItem>& type) {
    type.Field("testValue", &IntValueTestItem::reference);
    DescribeOutcome(type);
}

void IntValueTestItem::Test(int v) {
    // Stored before the events go out, so a handler that reads it finds the number just tested.
    cachedValue = v;
    Dispatch(v == reference.Value());
}

void IntValueRegexTestItem::Describe(Engine::TypeBuilder<IntValueRegexTestItem>& type) {
    type.Field("regex", &IntValueRegexTestItem::reference).Field("format", &IntValueRegexTestItem::format);
    DescribeOutcome(type);
}

void IntValueRegexTestItem::Test(int v) {
    cachedValue = v;
    std::string text;
    try {
        // The invariant culture keeps the text the same whatever the machine's regional settings,
        // so one pattern serves everywhere. If the format is refused, text stays empty and is
        // still searched: the outcome is raised all the same, and a pattern that accepts empty
        // text passes.
        text = Engine::FormatNumber(static_cast<std::int64_t>(v), format, Engine::Culture::Invariant());
    } catch (const std::exception& error) {
        Engine::Log::Error("The number format \"{}\" is not known: {}", format, error.what());
    }
    Dispatch(Searches(reference.Value(), text));
}

// Text patterns

void StringValueTest::StringValueTestItem::Describe(Engine::TypeBuilder<StringValueTestItem>& type) {
    type.Field("regex", &StringValueTestItem::regex).Field("onTestResult", &StringValueTestItem::onTestResult);
}

void StringValueTest::Describe(Engine::TypeBuilder<StringValueTest>& type) {
    type.Field("mBindingValue", &StringValueTest::mBindingValue)
        .Field("testList", &StringValueTest::testList)
        .Operation("Test", &StringValueTest::Test);
}

void StringValueTest::Test() {
    if (!mBindingValue) return;
    // The variable is read again for each item, so when a handler changes it, the items after that
    // one are tested against the new text.
    for (const auto& item : testList) item.onTestResult.Raise(Searches(item.regex, mBindingValue->Value()));
}

void StringValueTest::OnEnable() {
    if (!mBindingValue) return;
    // Subscribed before the first test, so a change made by one of that test's handlers is heard.
    WhileEnabled(mBindingValue->onChanged.Subscribe([this] { Test(); }));
    Test();
}

// Enumeration alternatives

void EnumStateTest::EnumStateTestItem::Describe(Engine::TypeBuilder<EnumStateTestItem>& type) {
    type.Field("testValue", &EnumStateTestItem::testValue);
    DescribeOutcome(type);
}

// Splits testValue at "###" and compares whole pieces, case included. In "red###blue" the
// separator is found at 3, giving "red"; the search resumes at 6, finds no other, and takes the
// rest, "blue". Empty pieces are passed over, so an empty value matches nothing.
bool EnumStateTest::EnumStateTestItem::Matches(std::string_view value) const {
    std::size_t start = 0;
    // The start may equal the size after a closing separator; substr allows that and yields an
    // empty piece.
    while (start <= testValue.size()) {
        const std::size_t end = testValue.find("###", start);
        const std::string_view piece =
            std::string_view(testValue).substr(start, end == std::string::npos ? end : end - start);
        if (!piece.empty() && piece == value) return true;
        if (end == std::string::npos) break;
        start = end + 3;
    }
    return false;
}

void EnumStateTest::Describe(Engine::TypeBuilder<EnumStateTest>& type) {
    type.Field("data", &EnumStateTest::data)
        .Field("bindedValue", &EnumStateTest::bindedValue)
        .Field("syncOnEnable", &EnumStateTest::syncOnEnable)
        .Field("mItems", &EnumStateTest::mItems)
        .Operation("Refresh", &EnumStateTest::Refresh);
}

void EnumStateTest::Refresh() {
    if (!data || !bindedValue) return;
    const std::string& value = bindedValue->Value();
    // An invalid value raises no event at all, not even the false ones, so listeners keep what
    // they were last told.
    if (!data->IsValide(value)) {
        Engine::Log::Info("[EnumStateTest : {}] binded value is not valid : {}", Name(), value);
        return;
    }
    for (const auto& item : mItems) item.Dispatch(item.Matches(value));
}

void EnumStateTest::OnEnable() {
    for (const auto& item : mItems) {
        // This only logs; it takes no item off the list that Refresh walks.
        if (!data || !data->IsValide(item.testValue)) {
            Engine::Log::Info("[EnumStateTest : {}] binded value is not valid : {}", Name(), item.testValue);
        }
    }
    if (bindedValue) WhileEnabled(bindedValue->onChanged.Subscribe([this] { Refresh(); }));
    if (syncOnEnable) Refresh();
}

// Range

void CheckFloatVariableRange::Describe(Engine::TypeBuilder<CheckFloatVariableRange>& type) {
    type.Field("mValue", &CheckFloatVariableRange::mValue)
        .Field("mMin", &CheckFloatVariableRange::mMin)
        .Field("mMax", &CheckFloatVariableRange::mMax)
        .Field("clampValue", &CheckFloatVariableRange::clampValue)
        .Field("onInRangeEvent", &CheckFloatVariableRange::onInRangeEvent)
        .Field("onNotInRangeEvent", &CheckFloatVariableRange::onNotInRangeEvent)
        .Field("onLowerBoundOrEqualEvent", &CheckFloatVariableRange::onLowerBoundOrEqualEvent)
        .Field("onUpperBoundOrEqualEvent", &CheckFloatVariableRange::onUpperBoundOrEqualEvent)
        .Property("InRange", &CheckFloatVariableRange::InRange)
        .Property("IsLowerBoundsOrEqual", &CheckFloatVariableRange::IsLowerBoundsOrEqual)
        .Property("IsUpperBoundsOrEqual", &CheckFloatVariableRange::IsUpperBoundsOrEqual);
}

void CheckFloatVariableRange::OnEnable() {
    if (!mValue) return;
    // Runs before the subscriptions, so that a clamping write inside it does not come back as a
    // comparison with answers not yet set.
    Evaluate(true);
    WhileEnabled(mValue->onChanged.Subscribe([this] { Evaluate(false); }));
    for (const auto* bound : {&mMin, &mMax}) {
        // Only bounds taken from a variable can change by signal; a constant one has nothing to
        // listen to.
        if (bound->HasValidVariable()) WhileEnabled(bound->Variable->onChanged.Subscribe([this] { Evaluate(false); }));
    }
}

// Both bounds belong to the range: in 0 to 10, a value of 10 is in range and at the upper bound at
// once, and with equal bounds all three answers can be true. A value that is not a number fails
// every comparison, so it is neither clamped nor given a true answer.
void CheckFloatVariableRange::Evaluate(bool initial) {
    if (!mValue) return;
    const float min = mMin.Value();
    const float max = mMax.Value();
    // With crossed bounds the two writes would undo each other without end.
    if (clampValue && min <= max) {
        if (mValue->Value() < min) {
            mValue->Set(min);
        } else if (mValue->Value() > max) {
            mValue->Set(max);
        }
    }
    // Read again because clamping may have replaced it: 12 in 0 to 10 is judged as 10.
    const float value = mValue->Value();
    const bool inRange = value >= mMin.Value() && value <= mMax.Value();
    const bool lower = value <= mMin.Value();
    const bool upper = value >= mMax.Value();
    // The first pass raises everything without comparing, since the stored answers may date from
    // an earlier enabling.
    if (initial) {
        _inRange = inRange;
        _isLowerOrEqual = lower;
        _isUpperOrEqual = upper;
        onInRangeEvent.Raise(inRange);
        onNotInRangeEvent.Raise(!inRange);
        onLowerBoundOrEqualEvent.Raise(lower);
        onUpperBoundOrEqualEvent.Raise(upper);
        return;
    }
    // Each answer is stored before its events, so a handler that changes the value and re-enters
    // here compares with the new answer and does not raise the old change again. In 0 to 10, going
    // from 5 to 10 raises only the upper bound event; going on to 12 unclamped raises only the two
    // range events.
    if (inRange != _inRange) {
        _inRange = inRange;
        onInRangeEvent.Raise(inRange);
        onNotInRangeEvent.Raise(!inRange);
    }
    if (lower != _isLowerOrEqual) {
        _isLowerOrEqual = lower;
        onLowerBoundOrEqualEvent.Raise(lower);
    }
    if (upper != _isUpperOrEqual) {
        _isUpperOrEqual = upper;
        onUpperBoundOrEqualEvent.Raise(upper);
    }
}

// Boolean relay

void DispatchBooleanEvent::Describe(Engine::TypeBuilder<DispatchBooleanEvent>& type) {
    type.Field("bindedValue", &DispatchBooleanEvent::bindedValue)
        .Field("syncOnEnable", &DispatchBooleanEvent::syncOnEnable);
    Events::DescribeStateEvents(type).Operation("Dispatch", &DispatchBooleanEvent::Dispatch);
}

void DispatchBooleanEvent::OnEnable() {
    if (!bindedValue) return;
    WhileEnabled(bindedValue->onChanged.Subscribe([this] { Dispatch(bindedValue->Value()); }));
    // With syncOnEnable off, listeners hear nothing until the variable next changes.
    if (syncOnEnable) Dispatch(bindedValue->Value());
}

ENGINE_REGISTER(IntValueTest, IntValueRegexTest, StringValueTest, EnumStateTest, CheckFloatVariableRange,
                DispatchBooleanEvent);

}  // namespace Morvane::Bindings
