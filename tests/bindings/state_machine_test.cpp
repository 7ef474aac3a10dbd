// The integer state kit, assembled in scene JSON.

#include "bindings/state_machine/integer_states.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace VornFSM;

// Exercises the state kit at two levels: a table feeds the output arithmetic directly, and scenes
// built from JSON run whole chains. In a scene, writing an input works out the tests that read it,
// a changed test works out its state or raises its event, and a changed state runs output lists
// that write another input. No frame is run here, so the expectations rely on that chain finishing
// inside SetInValue.
class StateMachine : public EngineTest {};

TEST_F(StateMachine, OutputsWrapInThirtyTwoBitsAndLeaveADivisionByZeroAlone) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    using F = OutputFunctionType;
    // A shift count is taken modulo 32, so 1 shifted left by 33 is 1 shifted by 1, or 2. 7 / -2
    // drops the fraction and gives -3. kMin / -1 has no positive counterpart in 32 bits and wraps
    // back to kMin, and 65536 * 65536 is 2^32, which leaves 0.
    struct Case {
        F function;
        std::int32_t o, p;
        // Empty stands for no result, as with a divisor of zero.
        std::optional<std::int32_t> result;
    } cases[] = {
        {F::ShiftLeft, 1, 33, 2},      {F::ShiftRight, -8, 1, -4},     {F::Logical_Inv, 0, 5, -1},
        {F::Divide, 7, -2, -3},        {F::Divide, kMin, -1, kMin},    {F::Divide, 1, 0, std::nullopt},
        {F::Modulo, -7, 2, -1},        {F::Modulo, kMin, -1, 0},       {F::Modulo, 1, 0, std::nullopt},
        {F::Add, 2147483647, 1, kMin}, {F::Multiply, 65536, 65536, 0}, {F::Logical_Nand, 6, 3, ~2},
        {F::Logical_Nor, 4, 1, ~5},    {F::Sub, kMin, 1, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VornFsmOutputOperation::Apply(c.function, c.o, c.p), c.result)
            << EnumName(c.function) << " " << c.o << " " << c.p;
    }
}

TEST_F(StateMachine, AStateIsTrueWhileAnyActiveGroupHoldsAndRunsItsOutputs) {
    // Open holds when A > 10, or when B passes its test and C equals B. The test on B names no
    // function; it passes at 1 and fails at 0. Count shows which lists ran: activation assigns
    // 100, turning true adds 1, turning false takes 10.
    Make(R"({"name": "Logic", "children": [
        {"name": "A", "components": [{"type": "VornFsmInput", "mInputValue": 11}]},
        {"name": "B", "components": [{"type": "VornFsmInput"}]},
        {"name": "C", "components": [{"type": "VornFsmInput"}]},
        {"name": "Count", "components": [{"type": "VornFsmInput"}]}],
      "components": [{"type": "VornFsmDriver", "states": [{"name": "Open",
        "OrOperationList": [
          {"AndOpList": [{"testOpFunction": "Greater", "in1": "./A:VornFsmInput", "inConst": 10}]},
          {"AndOpList": [{"in1": "./B:VornFsmInput", "inConst": 1}, {"testOpFunction": "Equal", "opType": "TwoInput",
                          "in1": "./C:VornFsmInput", "in2": "./B:VornFsmInput"}]}],
        "OnActivateOutput": [{"opList": [{"outFuncType": "Equal", "opType": "OneConstParameter", "paramOffsetConst": 100,
                                          "outValue": "./Count:VornFsmInput"}]}],
        "OnStateChangeToTrue": [{"opList": [{"outFuncType": "Add", "opType": "OneConstParameter", "paramOffsetConst": 1,
                                             "outValue": "./Count:VornFsmInput"}]}],
        "OnStateChangeToFalse": [{"opList": [{"outFuncType": "Sub", "opType": "OneConstParameter",
                                              "paramOffsetConst": 10, "outValue": "./Count:VornFsmInput"}]}]}]}]})");
    auto input = [&](const char* name) -> AVornFsmInput& { return At<VornFsmInput>(fmt::format("/Logic/{}", name)); };
    auto& state = At<VornFsmDriver>("/Logic").states[0];
    EXPECT_EQ(input("Count").InValue(), 100);
    EXPECT_FALSE(state.State()) << "Not worked out when registered, only at the next change of a test.";
    EXPECT_TRUE(state.OrOperationList[0].AndOpList[0].TestResult());

    // Greater is strict, so 10 fails. The state was false before, so the false list must not run:
    // Count has to stay at 100 for the 101 below.
    input("A").SetInValue(10);
    EXPECT_FALSE(state.State()) << "The first test went false; the state already was.";
    input("A").SetInValue(12);
    EXPECT_TRUE(state.State());
    EXPECT_EQ(input("Count").InValue(), 101);
    input("A").SetInValue(0);
    EXPECT_EQ(input("Count").InValue(), 91);

    // C is still 0, so the second test of the group fails although the first one passes.
    input("B").SetInValue(1);
    EXPECT_FALSE(state.State()) << "B and C differ.";
    input("C").SetInValue(1);
    EXPECT_TRUE(state.State());

    // An unchanged value raises nothing.
    int raised = 0;
    auto counting = input("C").onInputChangedEvent.Subscribe([&] { ++raised; });
    input("C").SetInValue(1);
    EXPECT_EQ(raised, 0);

    // Disabling the driver reaches down to the single tests, which stop being active.
    At<VornFsmDriver>("/Logic").SetEnabled(false);
    EXPECT_FALSE(state.OrOperationList[0].AndOpList[0].Active());
}

TEST_F(StateMachine, ATestTellsTheSceneWhenItsResultChanges) {
    Make(R"({"name": "Lamp"})");
    // The event hands the test's new result to SetActive: 11 to 10 sends false, 10 to 12 sends
    // true.
    Make(R"({"name": "Logic", "children": [{"name": "A", "components": [{"type": "VornFsmInput", "mInputValue": 11}]}],
      "components": [{"type": "VornFsmDriver", "states": [{"name": "Warm", "OrOperationList": [{"AndOpList": [
          {"testOpFunction": "Greater", "in1": "./A:VornFsmInput", "inConst": 10,
           "onTestOperationChangedEvent": {"target": "/Lamp", "call": "SetActive"}}]}]}]}]})");
    auto& a = At<VornFsmInput>("/Logic/A");
    a.SetInValue(10);
    EXPECT_FALSE(ObjectAt("/Lamp").IsActive());
    a.SetInValue(12);
    EXPECT_TRUE(ObjectAt("/Lamp").IsActive());
}

}  // namespace
}  // namespace Testing
