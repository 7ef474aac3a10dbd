// Tests of variables that raise designer events, wired from scene JSON.

#include "bindings/checks/value_tests.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Bindings;
using namespace Morvane::DataType;

class Checks : public EngineTest {
protected:
    /// Records the events of an outcome as "changed:1 inverted:0 true".
    template <class Item>
    void Record(Item& item, std::vector<std::string>& heard) {
        // The handlers write through a reference to the caller's vector, so that vector must
        // outlive every event raised while they are subscribed. Format {:d} prints a bool as 1 or
        // 0.
        subscriptions.push_back(
            item.onTestChanged.Subscribe([&](bool s) { heard.push_back(fmt::format("changed:{:d}", s)); }));
        subscriptions.push_back(
            item.onTestChangeInverted.Subscribe([&](bool s) { heard.push_back(fmt::format("inverted:{:d}", s)); }));
        subscriptions.push_back(item.onTestChangeTrue.Subscribe([&] { heard.push_back("true"); }));
        subscriptions.push_back(item.onTestChangeFalse.Subscribe([&] { heard.push_back("false"); }));
    }
    // Kept in the fixture because the handlers have to go on listening after Record returns.
    std::vector<Subscription> subscriptions;
};

TEST_F(Checks, IntegerTestsTellEveryEvaluationAndRetestTheLastValueWhenTheirReferenceMoves) {
    WriteContent("data/Floor.json", R"({"type": "IntVariable"})");
    WriteContent("data/Wanted.json", R"({"type": "IntVariable", "defaultValue": 1})");
    // The first component follows data/Floor. The second has no bound value but takes its
    // reference from data/Wanted, so a change on the reference side can be tested by itself.
    Make(R"({"name": "Test", "components": [{"type": "IntValueTest", "bindedValue": "data/Floor",
        "mItems": [{"testValue": 2}, {"testValue": 3}]}, {"type": "IntValueTest", "mItems": [{"testValue": "data/Wanted"}]}]})");
    auto tests = ObjectAt("/Test").GetAll<IntValueTest>();
    std::vector<std::string> two, three, free;
    Record(tests[0]->mItems[0], two);
    Record(tests[0]->mItems[1], three);
    Record(tests[1]->mItems[0], free);
    auto floor = LoadAsset<IntVariable>("data/Floor");
    // From 0 to 3: the item wanting 2 fails and the one wanting 3 passes. Each outcome is told as
    // three events in a fixed order: the result, its inverse, then the event for true or for
    // false.
    floor->Set(3);
    EXPECT_THAT(two, testing::ElementsAre("changed:0", "inverted:1", "false"));
    EXPECT_THAT(three, testing::ElementsAre("changed:1", "inverted:0", "true"));
    // SetValue raises the value even when it is equal, so the second round adds three more events
    // to the first three.
    floor->SetValue(3);
    EXPECT_EQ(three.size(), 6u) << "An unchanged value raised anew is told again.";

    // Unbound, it tests what it is handed; its reference's variable retests the last integer, 1 before any.
    LoadAsset<IntVariable>("data/Wanted")->Set(5);
    LoadAsset<IntVariable>("data/Wanted")->Set(1);
    EXPECT_THAT(free, testing::ElementsAre("changed:0", "inverted:1", "false", "changed:1", "inverted:0", "true"));
    free.clear();
    tests[1]->Process(2.7f);
    // The float is brought to an integer before the test, and -0.5 becomes -1. Cutting off the
    // fraction would give 0 instead.
    tests[1]->Process(-0.5f);
    EXPECT_EQ(tests[1]->mItems[0].cachedValue, -1);
}

TEST_F(Checks, PatternsSearchFormattedIntegersAndTexts) {
    Make(R"({"name": "Digits", "components": [{"type": "IntValueRegexTest", "mItems": [
        {"regex": "^[0-9]$"}, {"regex": "^[0-9]$", "format": "D3"}]}]})");
    auto& test = At<IntValueRegexTest>("/Digits");
    // The first pattern wants exactly one digit. Plain 7 fits, 12 is too long and -3 begins with a
    // sign. With D3 the text for 7 is "007", so the padded item fails for each of the three
    // values.
    for (auto [value, plain, padded] : {std::tuple{7, true, false}, {12, false, false}, {-3, false, false}}) {
        std::vector<bool> outcomes;
        // The first item is evaluated before the second, so outcomes holds the plain result and
        // then the padded one. Both subscriptions last for one value.
        auto a = test.mItems[0].onTestChanged.Subscribe([&](bool s) { outcomes.push_back(s); });
        auto b = test.mItems[1].onTestChanged.Subscribe([&](bool s) { outcomes.push_back(s); });
        test.Process(value);
        EXPECT_THAT(outcomes, testing::ElementsAre(plain, padded)) << value;
    }

    WriteContent("data/Note.json", R"({"type": "StringVariable", "defaultValue": "xxabcxx"})");
    WriteContent("data/Found.json", R"({"type": "BooleanVariable"})");
    // The pattern is searched for inside the text, so "abc" is found in "xxabcxx" without matching
    // the whole. The result is already in data/Found when the object has been made, before any
    // change to the note.
    Make(R"({"name": "Text", "components": [{"type": "StringValueTest", "mBindingValue": "data/Note",
        "testList": [{"regex": "abc", "onTestResult": {"target": "data/Found", "call": "Set"}}]}]})");
    EXPECT_TRUE(LoadAsset<BooleanVariable>("data/Found")->Value());
    LoadAsset<StringVariable>("data/Note")->Set("ABC");
    EXPECT_FALSE(LoadAsset<BooleanVariable>("data/Found")->Value()) << "Letter case matters.";
}

TEST_F(Checks, EnumerationAlternativesAndValuesOutsideTheEnumeration) {
    WriteContent("data/Modes.json", R"({"type": "EnumVariable", "values": ["A", "B", "C"]})");
    WriteContent("data/Mode.json", R"({"type": "StringVariable", "defaultValue": "B"})");
    // Alternatives are separated by "###". An empty alternative matches none of the values, so
    // "A###" behaves like plain "A" and "###" holds for nothing.
    Make(R"({"name": "Enum", "components": [{"type": "EnumStateTest", "data": "data/Modes", "bindedValue": "data/Mode",
        "mItems": [{"testValue": "A###B"}, {"testValue": "A###"}, {"testValue": "###"}]}]})");
    auto& test = At<EnumStateTest>("/Enum");
    // Subscribing just before Refresh collects the results of that one evaluation, in the order of
    // the items, and leaves out whatever setting the variable raised earlier.
    auto outcomes = [&] {
        std::vector<bool> all;
        std::vector<Subscription> held;
        for (auto& item : test.mItems) held.push_back(item.onTestChanged.Subscribe([&](bool s) { all.push_back(s); }));
        test.Refresh();
        return all;
    };
    auto mode = LoadAsset<StringVariable>("data/Mode");
    EXPECT_THAT(outcomes(), testing::ElementsAre(true, false, false));
    mode->Set("A");
    EXPECT_THAT(outcomes(), testing::ElementsAre(true, true, false));
    mode->Set("C");
    EXPECT_THAT(outcomes(), testing::ElementsAre(false, false, false));
    // Z is not among the enumeration's values, so the items are not evaluated. The list is empty,
    // which is different from three results of false.
    mode->Set("Z");
    EXPECT_THAT(outcomes(), testing::IsEmpty());
}

TEST_F(Checks, ARangeTellsItsBoundsAndClampsOnlyWhenTheBoundsAreInOrder) {
    WriteContent("data/Budget.json", R"({"type": "FloatVariable", "defaultValue": 10})");
    WriteContent("data/Max.json", R"({"type": "FloatVariable", "defaultValue": 10})");
    // The lower bound is a constant and the upper one a variable, so the range itself can move
    // later in the test.
    Make(R"({"name": "Range", "components": [{"type": "CheckFloatVariableRange", "mValue": "data/Budget",
        "mMin": 0, "mMax": "data/Max", "clampValue": true}]})");
    auto& range = At<CheckFloatVariableRange>("/Range");
    std::vector<std::string> heard;
    auto a = range.onInRangeEvent.Subscribe([&](bool s) { heard.push_back(fmt::format("in:{:d}", s)); });
    auto b = range.onUpperBoundOrEqualEvent.Subscribe([&](bool s) { heard.push_back(fmt::format("upper:{:d}", s)); });
    auto c = range.onLowerBoundOrEqualEvent.Subscribe([&](bool s) { heard.push_back(fmt::format("lower:{:d}", s)); });
    // The bounds belong to the range: at 10 the value is in range and on the upper bound at once.
    EXPECT_TRUE(range.InRange());
    EXPECT_TRUE(range.IsUpperBoundsOrEqual());
    auto budget = LoadAsset<FloatVariable>("data/Budget");
    budget->Set(11);
    EXPECT_EQ(budget->Value(), 10);
    EXPECT_THAT(heard, testing::IsEmpty()) << "Clamped back to 10, nothing changed.";
    // Events tell changes of a flag, not evaluations. Going from 10 to 5 stays in range and above
    // the lower bound, so just the upper flag is told.
    budget->Set(5);
    EXPECT_THAT(heard, testing::ElementsAre("upper:0"));

    // Crossed bounds leave the value alone; the flags are worked out all the same.
    heard.clear();
    // Moving a bound is enough to check again. With 0 to -1 there is nothing sensible to clamp to,
    // so 5 stays. It is now out of range and above -1, while the lower flag is still false and
    // stays silent.
    LoadAsset<FloatVariable>("data/Max")->Set(-1);
    EXPECT_EQ(budget->Value(), 5);
    EXPECT_THAT(heard, testing::ElementsAre("in:0", "upper:1"));
}

}  // namespace
}  // namespace Testing
