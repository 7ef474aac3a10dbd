#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"

/// A kit for logic over integers without code: inputs hold an integer, tests compare them, states are true while
/// any of their groups of tests is all true, and run output operations and events as they change.
namespace VornFSM {

/// A component holding one integer. A derived input decides which value a request stores.
class AVornFsmInput : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AVornFsmInput>& type);

    std::int32_t mInputValue = 0;
    Engine::DesignerEvent<int> onInputChangedEvent;  ///< With the new value, after each change.

    std::int32_t InValue() const { return mInputValue; }
    /// Stores what GetValideValue makes of `v`, when that is another value.
    void SetInValue(std::int32_t v);

protected:
    virtual std::int32_t GetValideValue(std::int32_t v) = 0;
    virtual void OnValueChange() = 0;
};

/// An input that stores every value it is given.
class VornFsmInput : public AVornFsmInput {
protected:
    std::int32_t GetValideValue(std::int32_t v) override { return v; }
    void OnValueChange() override {}
};

enum class TestOperationFunction {
    Greater = 0,
    GreaterOrEqual = 1,
    Less = 2,
    LessOrEqual = 3,
    Equal = 4,
    NotEqual = 5
};
enum class TestOperationType { TwoInput = 0, OneInput = 1 };

/// Compares an input with another or with a constant, while active.
struct VornFsmTestOperation {
    static void Describe(Engine::TypeBuilder<VornFsmTestOperation>& type);

    TestOperationFunction testOpFunction = TestOperationFunction::Equal;
    TestOperationType opType = TestOperationType::OneInput;
    Engine::Handle<AVornFsmInput> in1;
    Engine::Handle<AVornFsmInput> in2;
    std::int32_t inConst = -1;
    Engine::DesignerEvent<bool> onTestOperationChangedEvent;  ///< With the new result, when it changes.

    bool Active() const { return mIsActive; }
    /// Activating follows the inputs and computes the result; a test that lacks an input stays inactive.
    void SetActive(bool active);
    bool TestResult() const { return mTestResult; }
    void SetTestResult(bool result);
    bool Evaluate() const;

private:
    bool mIsActive = false;
    bool mTestResult = false;
    TestOperationFunction evaluateFunction = TestOperationFunction::Equal;
    Engine::Subscription first;
    Engine::Subscription second;
};

enum class OutputFunctionType {
    Equal = 0,
    Add = 1,
    Sub = 2,
    Multiply = 3,
    Divide = 4,
    ShiftLeft = 5,
    ShiftRight = 6,
    Modulo = 7,
    Logical_And = 8,
    Logical_Or = 9,
    Logical_Xor = 10,
    Logical_Nand = 11,
    Logical_Nor = 12,
    Logical_Inv = 13,
};
enum class OutputOperationType { OneInput = 0, OneInputPlusOneConstParameter = 1, OneConstParameter = 2 };

/// Writes an input from its value and a parameter, in 32-bit arithmetic that wraps around.
struct VornFsmOutputOperation {
    static void Describe(Engine::TypeBuilder<VornFsmOutputOperation>& type);

    OutputFunctionType outFuncType = OutputFunctionType::Equal;
    OutputOperationType opType = OutputOperationType::OneInput;
    Engine::Handle<AVornFsmInput> outValue;
    Engine::Handle<AVornFsmInput> inputValue;
    std::int32_t paramOffsetConst = -1;

    void Init();
    void ProcessOutput() const;
    /// The value that the operation gives for o and p; none when it divides by 0.
    static std::optional<std::int32_t> Apply(OutputFunctionType function, std::int32_t o, std::int32_t p);

private:
    OutputFunctionType outFunction = OutputFunctionType::Equal;
};

struct AndOperation {
    static void Describe(Engine::TypeBuilder<AndOperation>& type);
    bool active = true;
    std::vector<VornFsmTestOperation> AndOpList;
};

struct OutOperation {
    static void Describe(Engine::TypeBuilder<OutOperation>& type);
    bool active = true;
    Engine::DesignerEvent<> uEvent;
    std::vector<VornFsmOutputOperation> opList;
};

/// True while any active group has all its tests true; runs its lists as it is activated and as it changes.
struct VornFsmState {
    static void Describe(Engine::TypeBuilder<VornFsmState>& type);

    std::string name = "UnknownState";
    std::string ID;
    std::vector<AndOperation> OrOperationList;
    std::vector<OutOperation> OnActivateOutput;
    std::vector<OutOperation> OnDeactivateOutput;
    std::vector<OutOperation> OnStateChangeToTrue;
    std::vector<OutOperation> OnStateChangeToFalse;

    void RegisterOperation();
    void UnregisterOperation();
    bool Active() const { return mIsActive; }
    void SetActive(bool active);
    bool State() const { return mState; }
    void SetState(bool state);

private:
    void OnTestChanged();
    static void Run(const std::vector<OutOperation>& list);

    bool mIsActive = false;
    bool mState = false;
    std::vector<Engine::Subscription> testSubscriptions;
};

/// Owns states: initialises their outputs once, registers and activates them while enabled.
class VornFsmDriver : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<VornFsmDriver>& type);
    std::vector<VornFsmState> states;

private:
    void OnEnable() override;
    void OnDisable() override;
    bool isInit = false;
};

}  // namespace VornFSM
