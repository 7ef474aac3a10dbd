#include "bindings/state_machine/integer_states.h"

#include <limits>

namespace VornFSM {
namespace {

template <class E>
bool Known(E value, E last) {
    return static_cast<int>(value) >= 0 && static_cast<int>(value) <= static_cast<int>(last);
}

std::int32_t Wrap(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

}  // namespace

void AVornFsmInput::Describe(Engine::TypeBuilder<AVornFsmInput>& type) {
    type.Field("mInputValue", &AVornFsmInput::mInputValue)
        .Field("onInputChangedEvent", &AVornFsmInput::onInputChangedEvent)
        .Property("InValue", &AVornFsmInput::InValue, &AVornFsmInput::SetInValue);
}

void AVornFsmInput::SetInValue(std::int32_t v) {
    if (v == mInputValue) return;
    const std::int32_t w = GetValideValue(v);
    if (w == mInputValue) return;
    mInputValue = w;
    OnValueChange();
    onInputChangedEvent.Raise(w);
}

// Tests

void VornFsmTestOperation::Describe(Engine::TypeBuilder<VornFsmTestOperation>& type) {
    type.Field("testOpFunction", &VornFsmTestOperation::testOpFunction)
        .Field("opType", &VornFsmTestOperation::opType)
        .Field("in1", &VornFsmTestOperation::in1)
        .Field("in2", &VornFsmTestOperation::in2)
        .Field("inConst", &VornFsmTestOperation::inConst)
        .Field("onTestOperationChangedEvent", &VornFsmTestOperation::onTestOperationChangedEvent);
}

void VornFsmTestOperation::SetActive(bool active) {
    if (active == mIsActive) return;
    if (!active) {
        first.Reset();
        second.Reset();
        mIsActive = false;
        return;
    }
    if (!in1 || (opType == TestOperationType::TwoInput && !in2)) return;
    mIsActive = true;
    auto follow = [this] { SetTestResult(Evaluate()); };
    first = in1->onInputChangedEvent.Subscribe(follow);
    if (in2) second = in2->onInputChangedEvent.Subscribe(follow);
    if (Known(testOpFunction, TestOperationFunction::NotEqual)) evaluateFunction = testOpFunction;
    SetTestResult(Evaluate());
}

void VornFsmTestOperation::SetTestResult(bool result) {
    if (result == mTestResult) return;
    mTestResult = result;
    onTestOperationChangedEvent.Raise(result);
}

bool VornFsmTestOperation::Evaluate() const {
    if (!in1) return false;
    const std::int32_t a = in1->InValue();
    const std::int32_t b = opType == TestOperationType::TwoInput ? (in2 ? in2->InValue() : 0) : inConst;
    switch (evaluateFunction) {
        case TestOperationFunction::Greater:
            return a > b;
        case TestOperationFunction::GreaterOrEqual:
            return a >= b;
        case TestOperationFunction::Less:
            return a < b;
        case TestOperationFunction::LessOrEqual:
            return a <= b;
        case TestOperationFunction::Equal:
            return a == b;
        case TestOperationFunction::NotEqual:
            return a != b;
    }
    return false;
}

// Outputs

void VornFsmOutputOperation::Describe(Engine::TypeBuilder<VornFsmOutputOperation>& type) {
    type.Field("outFuncType", &VornFsmOutputOperation::outFuncType)
        .Field("opType", &VornFsmOutputOperation::opType)
        .Field("outValue", &VornFsmOutputOperation::outValue)
        .Field("inputValue", &VornFsmOutputOperation::inputValue)
        .Field("paramOffsetConst", &VornFsmOutputOperation::paramOffsetConst);
}

void VornFsmOutputOperation::Init() {
    if (Known(outFuncType, OutputFunctionType::Logical_Inv)) outFunction = outFuncType;
}

std::optional<std::int32_t> VornFsmOutputOperation::Apply(OutputFunctionType function, std::int32_t o, std::int32_t p) {
    const std::int64_t wide = o;
    const int shift = static_cast<int>(static_cast<std::uint32_t>(p) % 32);
    switch (function) {
        case OutputFunctionType::Equal:
            return p;
        case OutputFunctionType::Add:
            return Wrap(wide + p);
        case OutputFunctionType::Sub:
            return Wrap(wide - p);
        case OutputFunctionType::Multiply:
            return Wrap(wide * p);
        case OutputFunctionType::Divide:
            if (p == 0) return std::nullopt;
            return Wrap(wide / p);  // the smallest integer over -1 wraps back to itself
        case OutputFunctionType::ShiftLeft:
            return Wrap(static_cast<std::int64_t>(static_cast<std::uint32_t>(o) << shift));
        case OutputFunctionType::ShiftRight:
            return o >> shift;
        case OutputFunctionType::Modulo:
            if (p == 0) return std::nullopt;
            return static_cast<std::int32_t>(wide % p);  // 0 for the smallest integer and -1, where % on 32 bits traps
        case OutputFunctionType::Logical_And:
            return o & p;
        case OutputFunctionType::Logical_Or:
            return o | p;
        case OutputFunctionType::Logical_Xor:
            return o ^ p;
        case OutputFunctionType::Logical_Nand:
            return ~(o & p);
        case OutputFunctionType::Logical_Nor:
            return ~(o | p);
        case OutputFunctionType::Logical_Inv:
            return ~o;
    }
    return std::nullopt;
}

void VornFsmOutputOperation::ProcessOutput() const {
    if (!outValue) return;
    std::int32_t p = paramOffsetConst;
    if (opType != OutputOperationType::OneConstParameter) {
        const std::int32_t read = inputValue ? inputValue->InValue() : 0;
        p = opType == OutputOperationType::OneInput ? read : Wrap(static_cast<std::int64_t>(read) + paramOffsetConst);
    }
    if (auto value = Apply(outFunction, outValue->InValue(), p)) outValue->SetInValue(*value);
}

void AndOperation::Describe(Engine::TypeBuilder<AndOperation>& type) {
    type.Field("active", &AndOperation::active).Field("AndOpList", &AndOperation::AndOpList);
}

void OutOperation::Describe(Engine::TypeBuilder<OutOperation>& type) {
    type.Field("active", &OutOperation::active)
        .Field("uEvent", &OutOperation::uEvent)
        .Field("opList", &OutOperation::opList);
}

// States

void VornFsmState::Describe(Engine::TypeBuilder<VornFsmState>& type) {
    type.Field("name", &VornFsmState::name)
        .Field("ID", &VornFsmState::ID)
        .Field("OrOperationList", &VornFsmState::OrOperationList)
        .Field("OnActivateOutput", &VornFsmState::OnActivateOutput)
        .Field("OnDeactivateOutput", &VornFsmState::OnDeactivateOutput)
        .Field("OnStateChangeToTrue", &VornFsmState::OnStateChangeToTrue)
        .Field("OnStateChangeToFalse", &VornFsmState::OnStateChangeToFalse);
}

void VornFsmState::RegisterOperation() {
    for (auto& group : OrOperationList) {
        if (!group.active) continue;
        for (auto& test : group.AndOpList) {
            test.SetActive(true);
            testSubscriptions.push_back(test.onTestOperationChangedEvent.Subscribe([this] { OnTestChanged(); }));
        }
    }
}

void VornFsmState::UnregisterOperation() {
    for (auto& group : OrOperationList) {
        if (!group.active) continue;
        for (auto& test : group.AndOpList) test.SetActive(false);
    }
    testSubscriptions.clear();
}

void VornFsmState::OnTestChanged() {
    bool result = false;
    for (const auto& group : OrOperationList) {
        if (!group.active) continue;
        if (std::ranges::all_of(group.AndOpList, &VornFsmTestOperation::TestResult)) {
            result = true;
            break;
        }
    }
    SetState(result);
}

void VornFsmState::SetActive(bool active) {
    if (active == mIsActive) return;
    mIsActive = active;
    Run(active ? OnActivateOutput : OnDeactivateOutput);
}

void VornFsmState::SetState(bool state) {
    if (state == mState) return;
    mState = state;
    Run(state ? OnStateChangeToTrue : OnStateChangeToFalse);
}

void VornFsmState::Run(const std::vector<OutOperation>& list) {
    for (const OutOperation& out : list) {
        if (!out.active) continue;
        out.uEvent.Raise();
        for (const auto& operation : out.opList) operation.ProcessOutput();
    }
}

void VornFsmDriver::Describe(Engine::TypeBuilder<VornFsmDriver>& type) {
    type.Field("states", &VornFsmDriver::states);
}

void VornFsmDriver::OnEnable() {
    if (!isInit) {
        isInit = true;
        for (auto& state : states) {
            for (auto* list : {&state.OnActivateOutput, &state.OnDeactivateOutput, &state.OnStateChangeToTrue,
                               &state.OnStateChangeToFalse}) {
                for (auto& out : *list) {
                    for (auto& operation : out.opList) operation.Init();
                }
            }
        }
    }
    for (auto& state : states) {
        state.RegisterOperation();
        state.SetActive(true);
    }
}

void VornFsmDriver::OnDisable() {
    for (auto& state : states) {
        state.SetActive(false);
        state.UnregisterOperation();
    }
}

ENGINE_REGISTER(VornFsmInput, VornFsmDriver);

}  // namespace VornFSM
