// Controls bound to variables through the registry of binding targets, wired from scene JSON.

#include "bindings/registry/ui_binding_targets.h"
#include "engine/input/input.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Bindings;
using Morvane::DataType::BooleanVariable;
using Morvane::DataType::FloatVariable;
using Morvane::DataType::StringVariable;

// Reads variables by the same "data/" paths that the scenes bind to, so a test sees what a binding
// wrote without asking the binding. Controls are changed through their own methods or by typed
// input, and the result is looked for in the variable, or the other way round.
class Registry : public EngineTest {
protected:
    template <class T>
    T& Data(const std::string& name) {
        return *LoadAsset<T>("data/" + name);
    }
};

// A descriptor that matters only for its name and priority. It refuses every binding, so it cannot
// take over a control while it sits in the shared registry.
struct NamedDescriptor : BindingTargetDescBase<MorvaneBindingTarget_EngineUI_Toggle> {
    NamedDescriptor(std::string name, int priority) {
        Name = std::move(name);
        Priority = priority;
    }
    bool CanBinde(MorvaneBinding&) const override { return false; }
    const TypeInfo& GetBindingType() const override { return TypeOf<BooleanVariable>(); }
};

TEST_F(Registry, KeepsDescriptorsByPriorityInTheOrderTheyCameAndIgnoresANameTwice) {
    // A lower number comes first and equal numbers keep the order of their arrival. The second "A"
    // has priority 1, so it would lead the list if it replaced the first or were added beside it.
    for (auto [name, priority] : {std::pair{"A", 100}, {"B", 50}, {"C", 100}, {"D", 200}, {"A", 1}}) {
        MorvaneBindingManager::RegisterTarget(std::make_shared<NamedDescriptor>(name, priority));
    }
    std::vector<std::string> order;
    // Copies the names first, so the registry is back in its former state before anything is
    // checked. It is shared, and later tests would otherwise find these entries.
    for (const auto& descriptor : MorvaneBindingManager::Targets()) order.push_back(descriptor->Name);
    for (const char* name : {"A", "B", "C", "D"}) MorvaneBindingManager::UnregisterTarget(name);

    // The toolkit's three kinds came first, at 100 each.
    EXPECT_THAT(order, testing::ElementsAre("B", "InputField", "Slider", "Toggle", "A", "C", "D"));
}

TEST_F(Registry, ASliderWritesTheVariableClampedWhileItKeepsItsOwnPosition) {
    WriteContent("data/Level.json", R"({"type": "FloatVariable", "defaultValue": 15})");
    // The binding's settings are JSON inside a JSON string, hence the escaped quotes. The slider
    // reaches 20 but the binding clamps to 10, so values between the two tell the control and the
    // variable apart.
    Make(R"({"name": "Level", "components": [{"type": "Slider", "maxValue": 20},
        {"type": "MorvaneBinding", "mVariable": "data/Level",
         "jsonData": "{\"clampValue\": true, \"minMaxValue\": {\"x\": 0, \"y\": 10}}"}]})");
    auto& slider = At<Slider>("/Level");
    auto& level = Data<FloatVariable>("Level");
    EXPECT_EQ(At<MorvaneBinding>("/Level").mMorvaneBindingTargetName,
              "Morvane.Bindings.MorvaneBindingTarget_EngineUI_Slider");

    // Enabling shows 15, and the slider's own event writes it back clamped.
    EXPECT_EQ(slider.Value(), 15);
    EXPECT_EQ(level.Value(), 10);
    // 12 is within the slider's own range, so it stays there while the variable gets 10.
    slider.SetValue(12);
    EXPECT_EQ(level.Value(), 10);
    EXPECT_EQ(slider.Value(), 12);
    // A value inside the clamped range passes unchanged.
    slider.SetValue(3);
    EXPECT_EQ(level.Value(), 3);

    // Later changes of the variable are not followed, until the binding is enabled again.
    level.Set(7);
    EXPECT_EQ(slider.Value(), 3);
    // Enabling reads the variable again. The 7 lies within the clamped range, so writing it back
    // changes nothing.
    At<MorvaneBinding>("/Level").SetEnabled(false);
    At<MorvaneBinding>("/Level").SetEnabled(true);
    EXPECT_EQ(slider.Value(), 7);
}

TEST_F(Registry, AnInvertedToggleAndAFieldThatKeepsTheFirstMatchOfItsPattern) {
    WriteContent("data/Lit.json", R"({"type": "BooleanVariable", "defaultValue": true})");
    WriteContent("data/Code.json", R"({"type": "StringVariable"})");
    // The inversion works both ways: the stored true shows as off, and switching the toggle on
    // writes false.
    Make(R"({"name": "Lit", "components": [{"type": "Toggle"},
        {"type": "MorvaneBinding", "mVariable": "data/Lit", "jsonData": "{\"invert\": true}"}]})");
    Make(R"({"name": "Code", "components": [{"type": "InputField"},
        {"type": "MorvaneBinding", "mVariable": "data/Code",
         "jsonData": "{\"useRegexOperation\": true, \"regex\": \"[0-9]+\"}"}]})");

    auto& toggle = At<Toggle>("/Lit");
    EXPECT_FALSE(toggle.IsOn());
    toggle.SetIsOn(true);
    EXPECT_FALSE(Data<BooleanVariable>("Lit").Value());

    auto& field = At<InputField>("/Code");
    auto& code = Data<StringVariable>("Code");
    // The pattern matches twice in the first text, at "123" and "45", and only the first match is
    // kept. The second text has no match and is written as it was typed.
    for (auto [typed, written] : {std::pair{"abc123def45", "123"}, {"abc", "abc"}}) {
        field.Select();
        // Empties what the previous case left in the field, or the new text would be added to it.
        field.SetText("");
        Service<Input>().Type(typed);
        RunFrames(1);
        EXPECT_EQ(code.Value(), "") << "Each keystroke is no end of an edit.";
        // Return ends the edit, and that is when the variable is written.
        Service<Input>().SetKey(Key::Return, true);
        RunFrames(1);
        // Let go here so that the next case's Return is a new press and not one still held.
        Service<Input>().SetKey(Key::Return, false);
        EXPECT_EQ(code.Value(), written);
        // The next case expects an empty variable before its own Return.
        code.Set("");
    }
    // What was typed may be a password: it reaches the debug level only, which a release never prints.
    int typedLines = 0;
    for (const Log::Line& line : log.Lines()) {
        if (line.text.find("[OnInputValueChanged]") == std::string::npos) continue;
        // Counted so that the check of the level cannot pass merely because no such line was
        // found; each of the two finished edits leaves one.
        ++typedLines;
        EXPECT_EQ(line.level, Log::Level::Debug) << line.text;
    }
    EXPECT_EQ(typedLines, 2);
}

TEST_F(Registry, AStoredTargetFindsItsControlAgainOrGivesWayToOneThatFits) {
    WriteContent("data/Lit.json", R"({"type": "BooleanVariable", "defaultValue": true})");
    // A stored toggle target that lost its control reference goes on serving.
    Make(R"({"name": "Kept", "components": [{"type": "Toggle"},
        {"type": "MorvaneBinding", "mVariable": "data/Lit",
         "mMorvaneBindingTarget": {"type": "MorvaneBindingTarget_EngineUI_Toggle"}}]})");
    // Getting the stored kind back does not yet prove that it has its control. The checks that
    // follow do, in both directions: the toggle shows the variable's true, and switching it off
    // writes false.
    auto& kept = At<MorvaneBinding>("/Kept");
    ASSERT_NE(dynamic_cast<MorvaneBindingTarget_EngineUI_Toggle*>(kept.mMorvaneBindingTarget.get()), nullptr);
    EXPECT_TRUE(At<Toggle>("/Kept").IsOn());
    At<Toggle>("/Kept").SetIsOn(false);
    EXPECT_FALSE(Data<BooleanVariable>("Lit").Value());

    // A stored name of a kind that no longer fits: the general search replaces it.
    Make(R"({"name": "Moved", "components": [{"type": "Toggle"},
        {"type": "MorvaneBinding", "mVariable": "data/Lit",
         "mMorvaneBindingTargetName": "Morvane.Bindings.MorvaneBindingTarget_EngineUI_Slider"}]})");
    // The stored name asks for a slider but the object has a toggle. The name itself is rewritten,
    // so it tells the kind that was found.
    EXPECT_EQ(At<MorvaneBinding>("/Moved").mMorvaneBindingTargetName,
              "Morvane.Bindings.MorvaneBindingTarget_EngineUI_Toggle");

    // No control that any kind binds, and a variable of the wrong class.
    Make(R"({"name": "Bare", "components": [{"type": "MorvaneBinding", "mVariable": "data/Lit"}]})");
    // Finding no control leaves the target empty and is not reported: the only error taken below
    // is the one for the variable of the wrong class.
    EXPECT_EQ(At<MorvaneBinding>("/Bare").mMorvaneBindingTarget, nullptr);
    Make(
        R"({"name": "Wrong", "components": [{"type": "Slider"}, {"type": "MorvaneBinding", "mVariable": "data/Lit"}]})");
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("Lit is no FloatVariable")));
    // The refused binding must leave the variable alone. It has been false since the first toggle
    // was switched off.
    At<Slider>("/Wrong").SetValue(0.5f);
    EXPECT_FALSE(Data<BooleanVariable>("Lit").Value());
}

}  // namespace
}  // namespace Testing
