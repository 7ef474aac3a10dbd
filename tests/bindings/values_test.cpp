// Setters, sums, relays and colour blends around variables, wired from scene JSON.

#include "bindings/values/value_setters.h"
#include "engine/animation/clip.h"
#include "engine/input/input.h"
#include "engine/ui/controls.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Bindings;
using namespace Morvane::DataType;

// Follows values from variable assets through the components that write, add up, relay or blend
// them, and checks what arrives at the other end. Each test writes its assets as content first,
// then makes a scene object whose JSON names them, and then changes a variable or a control.
// LoadAsset gives the test the same variable that the components use, so both sides share its
// state. Relays answer within the call that changes the variable, while speeds, easing, input axes
// and blends need frames to run.
class Values : public EngineTest {};

TEST_F(Values, ASetterRunsAtASpeedWithinItsLimitsOrEasesToAValue) {
    // Starts at 9.5 so that one second at speed 2 would reach 11.5: the limit of 10 has to cut it,
    // and the speed stays set all the same.
    WriteContent("data/Angle.json", R"({"type": "FloatVariable", "defaultValue": 9.5})");
    Make(R"({"name": "Turn", "components": [{"type": "FloatVariableSetter", "target": "data/Angle",
        "smoothValueTime": 1, "useLimit": true, "minValue": 0, "maxValue": 10}]})");
    auto angle = LoadAsset<FloatVariable>("data/Angle");
    auto& setter = At<FloatVariableSetter>("/Turn");
    setter.SetSpeed(2);
    RunFor(1);
    EXPECT_EQ(angle->Value(), 10);
    EXPECT_EQ(setter.Speed(), 2);

    // Writing a value at once also ends the run, which leaves the speed at 0.
    setter.SetImmediate(1);
    EXPECT_EQ(setter.Speed(), 0);
    // Eases from 1 to 5 over the smoothValueTime of 1 s. Half a second later the value is near the
    // middle, 3, with a tolerance for whole frames.
    setter.SetValue(5);
    EXPECT_EQ(angle->Value(), 1) << "The first step writes the start.";
    RunFor(0.5);
    EXPECT_NEAR(angle->Value(), 3, 0.15);
    // A speed stops the blend where it is.
    setter.SetSpeed(1e-9f);
    // At 1e-9 a second the value moves far less than the tolerance of 1e-5 in the second that
    // follows. A blend still running would carry it on towards 5.
    const float stopped = angle->Value();
    RunFor(1);
    EXPECT_NEAR(angle->Value(), stopped, 1e-5);
    setter.SetImmediate(20);
    EXPECT_EQ(angle->Value(), 10);
}

TEST_F(Values, ASumFollowsItsTermsAndATextSetKeepsOnlyItsOwnTexts) {
    for (auto [name, value] : {std::pair{"A", 1.0f}, {"B", 2.0f}, {"C", 0.5f}}) {
        // The doubled braces are how fmt writes a literal brace; the last pair is the default
        // value.
        WriteContent(fmt::format("data/{}.json", name),
                     fmt::format(R"({{"type": "FloatVariable", "defaultValue": {}}})", value));
    }
    WriteContent("data/Sum.json", R"({"type": "FloatVariable"})");
    // The sum is worked out on enabling, before any term changes: 1 + 2 - 0.5 = 2.5. Raising C to
    // 1 then gives 2.
    Make(R"({"name": "Sum", "components": [{"type": "SumFloatVariable", "sumTarget": "data/Sum",
        "addList": ["data/A", "data/B"], "substractList": ["data/C"]}]})");
    EXPECT_EQ(LoadAsset<FloatVariable>("data/Sum")->Value(), 2.5f);
    LoadAsset<FloatVariable>("data/C")->Set(1);
    EXPECT_EQ(LoadAsset<FloatVariable>("data/Sum")->Value(), 2);

    WriteContent("data/Tags.json", R"({"type": "StringSet", "Items": ["kept"]})");
    WriteContent("data/Room.json", R"({"type": "StringVariable", "defaultValue": "room-12"})");
    // The literal needs a delimiter of its own because the regular expression contains a
    // parenthesis followed by a quote, which would end a plain raw string.
    Make(R"json({"name": "Tags", "components": [{"type": "StringSetBinding", "stringSet": "data/Tags", "bindingItems": [
        {"data": {"UseConstant": false, "Variable": "data/Room"},
         "remapItems": [{"regex": "room-([0-9]+)", "mappedValue": "R$1"}]},
        {"data": "R12"}, {"data": "  "}]}]})json");
    auto tags = LoadAsset<StringSet>("data/Tags");
    // The first item turns room-12 into R12 and the second gives R12 itself, yet the set holds it
    // once. The blank third item adds nothing.
    EXPECT_THAT(tags->Items, testing::ElementsAre("kept", "R12"));
    LoadAsset<StringVariable>("data/Room")->Set("room-7");
    EXPECT_THAT(tags->Items, testing::ElementsAre("kept", "R12", "R7")) << "The other item still gives R12.";
    // Disabling takes out the texts that the binding put in and leaves the one that was there
    // before it.
    At<StringSetBinding>("/Tags").SetEnabled(false);
    EXPECT_THAT(tags->Items, testing::ElementsAre("kept"));
}

TEST_F(Values, RelaysPassChangesOnAndEnableOnlyWhereAsked) {
    WriteContent("data/Count.json", R"({"type": "IntVariable", "defaultValue": 3})");
    WriteContent("data/Label.json", R"({"type": "StringVariable", "defaultValue": "x"})");
    WriteContent("data/Seen.json", R"({"type": "IntVariable"})");
    WriteContent("data/Said.json", R"({"type": "StringVariable"})");
    // The two relays differ at the start: the integer one passes its value on when enabled, the
    // text one waits for the first change unless processOnEnable is set.
    Make(R"({"name": "Relay", "components": [
        {"type": "IntValueEvent", "mValue": "data/Count", "onChangeEvent": {"target": "data/Seen", "call": "Set"}},
        {"type": "StringEventBinding", "stringVariable": "data/Label", "onChanged": {"target": "data/Said", "call": "Set"}}]})");
    EXPECT_EQ(LoadAsset<IntVariable>("data/Seen")->Value(), 3);
    EXPECT_EQ(LoadAsset<StringVariable>("data/Said")->Value(), "") << "processOnEnable is off.";
    LoadAsset<StringVariable>("data/Label")->Set("y");
    EXPECT_EQ(LoadAsset<StringVariable>("data/Said")->Value(), "y");
}

TEST_F(Values, InputAxesFeedVariablesOnlyWhenTheyMoveAndAnUnknownAxisIsReportedEveryFrame) {
    for (const char* name : {"Pan", "Tilt"}) WriteContent(fmt::format("data/{}.json", name), R"({"type": "FloatVariable"})");
    // The unknown axis stands between two known ones, so that the test can tell the item before it
    // from the item after it.
    Make(R"({"name": "Keys", "components": [{"type": "MorvaneInputBinding", "morvaneInputBindingItems": [
        {"axisName": "Horizontal", "mValue": "data/Pan", "scale": -1},
        {"axisName": "Roll", "mValue": "data/Tilt"},
        {"axisName": "Vertical", "mValue": "data/Tilt"}]}]})");
    auto& pan = *LoadAsset<FloatVariable>("data/Pan");
    auto& tilt = *LoadAsset<FloatVariable>("data/Tilt");
    // Empties the list of errors, so that the count below covers just the two frames that follow.
    TakeErrors();
    Service<Input>().SetKey(Key::Right, true);
    Service<Input>().SetKey(Key::Up, true);
    RunFrames(2);
    // The right key moves the horizontal axis to 1, and the scale of -1 turns that into -1.
    EXPECT_EQ(pan.Value(), -1);
    EXPECT_EQ(tilt.Value(), 0) << "the items after an unknown axis wait";
    const std::vector<std::string> errors = TakeErrors();
    // An assertion rather than an expectation, because the next line reads the first element.
    ASSERT_EQ(errors.size(), 2U) << "once a frame";
    EXPECT_THAT(errors[0], testing::HasSubstr("\"Roll\""));

    // The axis has not moved: what another component wrote stays.
    pan.Set(5);
    RunFrames(1);
    EXPECT_EQ(pan.Value(), 5);
    // Releasing the key moves the axis from 1 back to 0. That is a change, so this time the 5 is
    // overwritten.
    Service<Input>().SetKey(Key::Right, false);
    RunFrames(1);
    EXPECT_EQ(pan.Value(), 0);
    TakeErrors();
}

TEST_F(Values, RelaysOfFloatsAndColoursAndAForwardedValueReachTheirControls) {
    WriteContent("data/Level.json", R"({"type": "FloatVariable"})");
    WriteContent("data/Tint.json", R"({"type": "ColorVariable", "defaultValue": "#0000FF"})");
    WriteContent("anims/Sweep.json", R"({"type": "AnimationClip", "tracks": [
        {"path": "Gauge", "property": "ForwardFloatValue.currentValue", "curves": [[[0, 0], [1, 1]]]}]})");
    // Level and Gauge both end at the slider of Shown, one through an event and one through a
    // forwarded field. Swatch relays to the image beside it, and the button of Red calls that
    // relay with a fixed colour.
    Make(R"({"name": "Panel", "children": [
        {"name": "Level", "components": [{"type": "Slider"},
            {"type": "FloatEventBinding", "floatVariable": "data/Level", "onChanged": {"target": "/Panel/Shown:Slider", "set": "value"}}]},
        {"name": "Shown", "components": [{"type": "Slider"}]},
        {"name": "Swatch", "components": [{"type": "Image"},
            {"type": "ColorEventBinding", "colorVariable": "data/Tint", "onChanged": {"target": "./:Image", "set": "color"}}]},
        {"name": "Red", "components": [{"type": "Button",
            "onClick": {"target": "/Panel/Swatch:ColorEventBinding", "call": "SetColor", "with": "#FF0000"}}]},
        {"name": "Gauge", "components": [{"type": "ForwardFloatValue", "targetSlider": "/Panel/Shown:Slider",
                                         "targetScrollbar": "./Bar:ScrollBar"}],
         "children": [{"name": "Bar", "components": [{"type": "ScrollBar"}]}]}]})");
    EXPECT_EQ(At<Image>("/Panel/Swatch").GetColor(), Color(0, 0, 1, 1)) << "passed on when enabled";
    // The click sets the colour on the relay, not on the image; the image turns red because the
    // relay passes it on.
    At<Button>("/Panel/Red").onClick.Raise();
    EXPECT_EQ(At<Image>("/Panel/Swatch").GetColor(), Color(1, 0, 0, 1));

    EXPECT_EQ(At<Slider>("/Panel/Shown").Value(), 0) << "a float relay says nothing when enabled";
    LoadAsset<FloatVariable>("data/Level")->Set(0.25f);
    EXPECT_FLOAT_EQ(At<Slider>("/Panel/Shown").Value(), 0.25f);

    // Sampling only writes the currentValue field. The frame that follows lets the component carry
    // 0.75 to the slider and to the scroll bar.
    LoadAsset<AnimationClip>("anims/Sweep")->Sample(ObjectAt("/Panel"), 0.75);
    RunFrames(1);
    EXPECT_FLOAT_EQ(At<Slider>("/Panel/Shown").Value(), 0.75f);
    EXPECT_FLOAT_EQ(At<ScrollBar>("/Panel/Gauge/Bar").Value(), 0.75f);
}

TEST_F(Values, MaterialsBlendToTheColourAndADisableMidwayEndsTheBlendBeforeRestoring) {
    WriteContent("materials/Wall.json",
                 R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": "#000000"}})");
    WriteContent("data/Paint.json", R"({"type": "ColorVariable", "defaultValue": "#0000FF"})");
    WriteContent("data/Blending.json", R"({"type": "BooleanVariable"})");
    Make(R"({"name": "Paint", "components": [{"type": "MaterialsColorBinding", "m_Materials": ["materials/Wall"],
        "color": "data/Paint", "isLerping": "data/Blending", "syncOnEnable": false}]})");
    auto wall = LoadAsset<Material>("materials/Wall");
    auto blending = LoadAsset<BooleanVariable>("data/Blending");
    // The change itself starts the blend: the flag is already true with no frame run in between.
    LoadAsset<ColorVariable>("data/Paint")->Set(Colors::White);
    EXPECT_TRUE(blending->Value());
    RunFor(0.5);
    // Red goes from 0 to 1, so a wide band around the middle shows a blend under way without
    // depending on its exact curve.
    EXPECT_GT(wall->MainColor().r, 0.3f);
    EXPECT_LT(wall->MainColor().r, 0.7f);

    // Three colours are possible here: the black of the material file, the white being blended to,
    // and the variable's default blue. Blue is the one expected.
    At<MaterialsColorBinding>("/Paint").SetEnabled(false);
    EXPECT_FALSE(blending->Value());
    EXPECT_EQ(wall->MainColor(), Color(0, 0, 1, 1)) << "The default colour is put back.";
    // Longer than the rest of the blend, so one that outlived the disabling would have repainted
    // the wall by now.
    RunFor(1);
    EXPECT_EQ(wall->MainColor(), Color(0, 0, 1, 1)) << "Nothing goes on blending.";
}

}  // namespace
}  // namespace Testing
