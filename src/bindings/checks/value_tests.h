#pragma once

#include "engine/core/behaviour.h"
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

/// Tests an integer variable against values: each item tells whether the value equals its own.
class IntValueTest : public Engine::Behaviour {
public:
    struct IntValueTestItem : OutcomeEvents {
        static void Describe(Engine::TypeBuilder<IntValueTestItem>& type);
        DataType::IntReference testValue;
        int cachedValue = 1;  ///< The integer tested last.

        void Test(int v);
        /// Tests the last integer again whenever the test value's variable changes.
        void Register();
        void Unregister() { follow.Reset(); }

    private:
        Engine::Subscription follow;
    };

    static void Describe(Engine::TypeBuilder<IntValueTest>& type);

    Engine::Asset<DataType::IntVariable> bindedValue;
    std::vector<IntValueTestItem> mItems;

    void Process(int v);
    /// With the largest integer not above `v`.
    void Process(float v);

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// Tests an integer variable, written in a number format, against patterns.
class IntValueRegexTest : public Engine::Behaviour {
public:
    struct IntValueTestItem : OutcomeEvents {
        static void Describe(Engine::TypeBuilder<IntValueTestItem>& type);
        DataType::StringReference regex;  ///< Searched anywhere in the text; letter case matters.
        std::string format = "D";         ///< Of the invariant culture: "D3" writes 7 as 007.
        int cachedValue = 1;

        void Test(int v);
        void Register();
        void Unregister() { follow.Reset(); }

    private:
        Engine::Subscription follow;
    };

    static void Describe(Engine::TypeBuilder<IntValueRegexTest>& type);

    Engine::Asset<DataType::IntVariable> bindedValue;
    std::vector<IntValueTestItem> mItems;

    void Process(int v);
    void Process(float v);

private:
    void OnEnable() override;
    void OnDisable() override;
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
class DispatchBooleanEvent : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<DispatchBooleanEvent>& type);

    Engine::Asset<DataType::BooleanVariable> bindedValue;
    bool syncOnEnable = true;
    Engine::DesignerEvent<bool> onEventChange;
    Engine::DesignerEvent<bool> onEventChangeInverted;
    Engine::DesignerEvent<> onEventChangeTrue;
    Engine::DesignerEvent<> onEventChangeFalse;

    void Dispatch(bool s);

private:
    void OnEnable() override;
};

}  // namespace Morvane::Bindings
