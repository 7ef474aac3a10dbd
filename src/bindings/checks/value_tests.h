#pragma once

#include <cmath>

#include "engine/core/behaviour.h"
#include "foundation/data/events.h"
#include "foundation/data/sets.h"

namespace Morvane::Bindings {

/// The four events that an outcome is told with: the outcome, its negation, and one of two plain events.
struct OutcomeEvents {
    Engine::DesignerEvent<bool> onTestChanged;
    Engine::DesignerEvent<bool> onTestChangeInverted;
    Engine::DesignerEvent<> onTestChangeTrue;
    Engine::DesignerEvent<> onTestChangeFalse;

    /// Every evaluation tells its outcome, changed or not.
    void Dispatch(bool s) const;
};

/// What both integer tests share: a bound variable, items that each test an integer, and the last integer an
/// item tested, which it tests again when its own reference's variable changes.
template <class Item>
class IntegerTest : public Engine::Behaviour {
public:
    Engine::Asset<DataType::IntVariable> bindedValue;
    std::vector<Item> mItems;

    /// Public, so that UI events can drive the test without a bound variable.
    void Process(int v) {
        for (auto& item : mItems) item.Test(v);
    }
    /// With the largest integer not above `v`.
    void Process(float v) { Process(static_cast<int>(std::floor(v))); }

protected:
    template <class Test>
    static void DescribeTest(Engine::TypeBuilder<Test>& type) {
        type.Field("bindedValue", &Test::bindedValue)
            .Field("mItems", &Test::mItems)
            .Operation("Process", Engine::Overload<int>(&Test::Process))
            .Operation("Process", Engine::Overload<float>(&Test::Process));
    }

    void OnEnable() override {
        if (bindedValue) Process(bindedValue->Value());
        for (auto& item : mItems) item.Register();
        if (bindedValue) WhileEnabled(bindedValue->onChanged.Subscribe([this] { Process(bindedValue->Value()); }));
    }
    void OnDisable() override {
        for (auto& item : mItems) item.follow.Reset();
    }
};

/// An item of an integer test whose reference, when it is a variable, is followed while the test is enabled.
template <class Self, class Reference>
struct IntegerTestItem : OutcomeEvents {
    Reference reference;
    int cachedValue = 1;  ///< The integer tested last.
    Engine::Subscription follow;

    void Register() {
        if (!reference.HasValidVariable()) return;
        follow = reference.Variable->onChanged.Subscribe([this] { static_cast<Self*>(this)->Test(cachedValue); });
    }
};

/// Tells whether the integer equals its test value.
struct IntValueTestItem : IntegerTestItem<IntValueTestItem, DataType::IntReference> {
    static void Describe(Engine::TypeBuilder<IntValueTestItem>& type);
    void Test(int v);
};

/// Tells whether its pattern is found in the integer written in a number format.
struct IntValueRegexTestItem : IntegerTestItem<IntValueRegexTestItem, DataType::StringReference> {
    static void Describe(Engine::TypeBuilder<IntValueRegexTestItem>& type);
    std::string format = "D";  ///< Of the invariant culture: "D3" writes 7 as 007.
    void Test(int v);
};

/// Tests an integer variable against values.
class IntValueTest : public IntegerTest<IntValueTestItem> {
public:
    using IntValueTestItem = Bindings::IntValueTestItem;
    static void Describe(Engine::TypeBuilder<IntValueTest>& type) { DescribeTest(type); }
};

/// Tests an integer variable, written in a number format, against patterns searched anywhere in the text.
class IntValueRegexTest : public IntegerTest<IntValueRegexTestItem> {
public:
    using IntValueTestItem = IntValueRegexTestItem;
    static void Describe(Engine::TypeBuilder<IntValueRegexTest>& type) { DescribeTest(type); }
};

/// Tests a text variable against patterns, each item with one event.
class StringValueTest : public Engine::Behaviour {
public:
    struct StringValueTestItem {
        static void Describe(Engine::TypeBuilder<StringValueTestItem>& type);
        std::string regex;
        Engine::DesignerEvent<bool> onTestResult;
    };

    static void Describe(Engine::TypeBuilder<StringValueTest>& type);

    Engine::Asset<DataType::StringVariable> mBindingValue;
    std::vector<StringValueTestItem> testList;

    void Test();

private:
    void OnEnable() override;
};

/// Tests the chosen value of an enumeration against alternatives written "A###B".
class EnumStateTest : public Engine::Behaviour {
public:
    struct EnumStateTestItem : OutcomeEvents {
        static void Describe(Engine::TypeBuilder<EnumStateTestItem>& type);
        std::string testValue;

        bool Matches(std::string_view value) const;
    };

    static void Describe(Engine::TypeBuilder<EnumStateTest>& type);

    Engine::Asset<DataType::EnumVariable> data;
    Engine::Asset<DataType::StringVariable> bindedValue;
    bool syncOnEnable = true;
    std::vector<EnumStateTestItem> mItems;

    void Refresh();

private:
    void OnEnable() override;
};

/// Tells whether a float variable lies within a range, and whether it reached either bound; it may hold the
/// variable within the range.
class CheckFloatVariableRange : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CheckFloatVariableRange>& type);

    Engine::Asset<DataType::FloatVariable> mValue;
    DataType::FloatReference mMin;
    DataType::FloatReference mMax;
    /// Writes the bound that the value passed. Not while the minimum lies above the maximum.
    bool clampValue = false;
    Engine::DesignerEvent<bool> onInRangeEvent;
    Engine::DesignerEvent<bool> onNotInRangeEvent;
    Engine::DesignerEvent<bool> onLowerBoundOrEqualEvent;
    Engine::DesignerEvent<bool> onUpperBoundOrEqualEvent;

    bool InRange() const { return _inRange; }
    bool IsLowerBoundsOrEqual() const { return _isLowerOrEqual; }
    bool IsUpperBoundsOrEqual() const { return _isUpperOrEqual; }

private:
    void OnEnable() override;
    /// The initial evaluation tells all four events; later ones only what changed.
    void Evaluate(bool initial);

    bool _inRange = false;
    bool _isLowerOrEqual = false;
    bool _isUpperOrEqual = false;
};

/// Relays a boolean variable as events.
class DispatchBooleanEvent : public Engine::Behaviour, public Events::StateEvents {
public:
    static void Describe(Engine::TypeBuilder<DispatchBooleanEvent>& type);

    Engine::Asset<DataType::BooleanVariable> bindedValue;
    bool syncOnEnable = true;

private:
    void OnEnable() override;
};

}  // namespace Morvane::Bindings
