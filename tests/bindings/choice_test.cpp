// Sliders, dropdowns and pages tied to data, wired from scene JSON against the toolkit's controls.

#include "bindings/widgets/choice_bindings.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Bindings;
using namespace Morvane::DataType;

class Choices : public EngineTest {};

// The slider's range comes from a data asset that also points at the variable holding the value,
// so control and variable must follow each other without the scene naming the variable.
TEST_F(Choices, SliderDataSetTheRangeAndTheSliderWritesTheCurrentValue) {
    WriteContent("data/Height.json", R"({"type": "FloatVariable", "defaultValue": 4})");
    WriteContent("data/Floors.json", R"({"type": "IntVariable", "defaultValue": 1})");
    WriteContent("data/HeightSlider.json", R"({"type": "SliderVariableFloat", "minValue": 0, "maxValue": 10,
        "currentValue": "data/Height"})");
    WriteContent("data/FloorSlider.json", R"({"type": "SliderVariableInt", "minValue": 0, "maxValue": 9,
        "currentValue": "data/Floors"})");
    WriteContent("data/Moved.json", R"({"type": "MorvaneDataEvent"})");
    Make(R"({"name": "Height", "components": [{"type": "Slider"}, {"type": "SliderBinding",
        "sliderDataFloat": "data/HeightSlider", "onChangedEvent": "data/Moved"}]})");
    // The binding brings its slider when the object has none.
    Make(R"({"name": "Floors", "components": [{"type": "SliderBinding", "sliderDataInt": "data/FloorSlider"}]})");
    auto& height = At<Slider>("/Height");
    EXPECT_EQ(height.MaxValue(), 10);
    EXPECT_EQ(height.Value(), 4);
    int raised = 0;
    // Counting starts after the object is made, so whatever setting up the slider may raise is not
    // in the count.
    auto counting = LoadAsset<MorvaneDataEvent>("data/Moved")->OnEventRaised.Subscribe([&] { ++raised; });
    // One move means one event: the variable's change comes back to the same binding and must not
    // count as a second move.
    height.SetValue(7);
    EXPECT_EQ(LoadAsset<FloatVariable>("data/Height")->Value(), 7);
    EXPECT_EQ(raised, 1);
    LoadAsset<FloatVariable>("data/Height")->Set(2);
    EXPECT_EQ(height.Value(), 2);

    auto& floors = At<Slider>("/Floors");
    auto floorCount = LoadAsset<IntVariable>("data/Floors");
    // The slider moves freely but the variable holds whole numbers. Halves go to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding halves up would write 3 for the first, and
    // cutting off would write 3 for the second.
    for (auto [position, written] : {std::pair{2.5f, 2}, {3.5f, 4}, {3.7f, 4}}) {
        floors.SetValue(position);
        EXPECT_EQ(floorCount->Value(), written) << position;
    }
}

TEST_F(Choices, RemapCurvesReshapeWhatTheSliderShowsAndWrites) {
    WriteContent("data/Light.json", R"({"type": "FloatVariable", "defaultValue": 0.5})");
    WriteContent("data/LightSlider.json", R"({"type": "SliderVariableFloat", "minValue": 0, "maxValue": 1,
        "currentValue": "data/Light"})");
    // Keys are pairs of input and output. One curve serves each direction, and the checks read
    // them at keys, 0.5 to 0.25 and 0.49 to 0.7, so the results do not depend on how values
    // between keys are worked out.
    Make(R"({"name": "Light", "components": [{"type": "Slider"}, {"type": "SliderBinding",
        "sliderDataFloat": "data/LightSlider", "useRemapCurve": true,
        "var2sliderRemapCurve": [[0, 0], [0.5, 0.25], [1, 1]],
        "slider2varRemapCurve": [[0, 0], [0.25, 0.5], [0.49, 0.7], [1, 1]]}]})");
    EXPECT_NEAR(At<Slider>("/Light").Value(), 0.25f, 1e-6f);
    At<Slider>("/Light").SetValue(0.49f);
    EXPECT_NEAR(LoadAsset<FloatVariable>("data/Light")->Value(), 0.7f, 1e-6f);
}

TEST_F(Choices, EnumerationsGivePositionsAndOptionsOnlyToTheValuesThatTakePart) {
    WriteContent("data/Finish.json", R"({"type": "EnumVariable", "values": ["A", "B", "C"]})");
    WriteContent("data/Chosen.json", R"({"type": "StringVariable", "defaultValue": "B"})");
    WriteContent("data/CShown.json", R"({"type": "BooleanVariable", "defaultValue": true})");
    // A and C have items and B has none, so the positions are 0 for A and 1 for C, and the maximum
    // is 1. C takes part as long as data/CShown is true.
    Make(R"({"name": "Slide", "components": [{"type": "Slider"}, {"type": "SliderEnumBinding", "data": "data/Finish",
        "bindedValue": "data/Chosen", "items": [{"enumKey": "A"}, {"enumKey": "C", "active": "data/CShown"}]}]})");
    auto chosen = LoadAsset<StringVariable>("data/Chosen");
    auto& slider = At<Slider>("/Slide");
    EXPECT_EQ(slider.MaxValue(), 1);
    EXPECT_EQ(chosen->Value(), "A") << "B has no position: the value at the first one is taken.";
    slider.SetValue(1);
    EXPECT_EQ(chosen->Value(), "C");

    WriteContent("data/Picked.json", R"({"type": "StringVariable", "defaultValue": "C"})");
    // Three cases meet here: A has an item that is switched off and is hidden, B has no item but
    // is shown under its own name because ignoreMissing is false, and C shows its item's text
    // "Oak".
    Make(R"({"name": "Drop", "components": [{"type": "Dropdown"}, {"type": "DropdownEnumBinding", "data": "data/Finish",
        "bindedValue": "data/Picked", "ignoreMissing": false, "useLocalization": false,
        "items": [{"enumKey": "A", "active": false}, {"enumKey": "C", "text": "Oak", "active": "data/CShown"}]}]})");
    auto& drop = At<Dropdown>("/Drop");
    // The options are read anew at each call, since switching an item on or off rebuilds them.
    auto texts = [&] {
        std::vector<std::string> all;
        for (const auto& option : drop.options) all.push_back(option.text);
        return all;
    };
    EXPECT_THAT(texts(), testing::ElementsAre("B", "Oak"));
    // C is the third value of the enumeration but the second option shown. The position counts
    // shown options, so it has to be mapped back to a value when the dropdown is used.
    EXPECT_EQ(drop.Value(), 1);
    auto picked = LoadAsset<StringVariable>("data/Picked");
    drop.SetValue(0);
    EXPECT_EQ(picked->Value(), "B");
    picked->Set("C");
    EXPECT_EQ(drop.Value(), 1);

    // Switching an item off rebuilds the options; the chosen value falls back to the first one that is shown.
    LoadAsset<BooleanVariable>("data/CShown")->Set(false);
    EXPECT_THAT(texts(), testing::ElementsAre("B"));
    EXPECT_EQ(picked->Value(), "B");
    EXPECT_EQ(drop.Value(), 0);
    EXPECT_EQ(slider.MaxValue(), 0);
    EXPECT_EQ(chosen->Value(), "A");
}

TEST_F(Choices, PagesAndAnIntegerFollowEachOther) {
    WriteContent("data/Page.json", R"({"type": "IntVariable", "defaultValue": 2})");
    // The content is 3000 wide and the view 1000, which makes three pages numbered from 0. The
    // stored 2 is therefore the last one, C.
    Make(R"({"name": "Pages", "rect": {"size": [1000, 400]},
             "components": [{"type": "ScrollView", "content": "./Content:UiRect", "vertical": false},
                            {"type": "SnapPages"}, {"type": "ScrollSnapPageIntBinding", "pageData": "data/Page"}],
             "children": [{"name": "Content", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                                                       "size": [3000, 0]},
                           "children": [{"name": "A", "rect": {"size": [1000, 400]}},
                                        {"name": "B", "rect": {"size": [1000, 400]}},
                                        {"name": "C", "rect": {"size": [1000, 400]}}]}]})");
    auto& pages = At<SnapPages>("/Pages");
    auto page = LoadAsset<IntVariable>("data/Page");
    EXPECT_EQ(pages.CurrentPage(), 2) << "Jumped to at once when enabled.";
    page->Set(1);
    // After the jump at the start, a change of the variable is given a second to bring the page
    // across.
    RunFor(1);
    EXPECT_EQ(pages.CurrentPage(), 1);
    // In the other direction the variable is written within the call: no frame runs before the
    // check.
    pages.GoToPage(0);
    EXPECT_EQ(page->Value(), 0);
}

TEST_F(Choices, GroupedSlidersShareWhatTheMovedOneLeaves) {
    // The three values add up to 1, the total that the group keeps when one of them moves.
    Make(R"({"name": "Shares", "components": [{"type": "SliderGroup", "sliders": ["./A", "./B", "./C"]}],
        "children": [{"name": "A", "components": [{"type": "Slider", "value": 0.2}]},
                     {"name": "B", "components": [{"type": "Slider", "value": 0.3}]},
                     {"name": "C", "components": [{"type": "Slider", "value": 0.5}]}]})");
    // A leaves 0.4 for the others, shared in their old proportion of 0.3 to 0.5: 0.4 × 3/8 = 0.15
    // and 0.4 × 5/8 = 0.25.
    At<Slider>("/Shares/A").SetValue(0.6f);
    EXPECT_NEAR(At<Slider>("/Shares/B").Value(), 0.15f, 1e-6f);
    EXPECT_NEAR(At<Slider>("/Shares/C").Value(), 0.25f, 1e-6f);
    // At 1 nothing is left and both others fall to 0, which wipes out their proportion. When A
    // goes back to 0.4, the free 0.6 is therefore split evenly, 0.3 each.
    At<Slider>("/Shares/A").SetValue(1);
    At<Slider>("/Shares/A").SetValue(0.4f);
    EXPECT_NEAR(At<Slider>("/Shares/B").Value(), 0.3f, 1e-6f);
    EXPECT_NEAR(At<Slider>("/Shares/C").Value(), 0.3f, 1e-6f);
    At<SliderGroup>("/Shares").SetEnabled(false);
    At<Slider>("/Shares/A").SetValue(0.8f);
    EXPECT_NEAR(At<Slider>("/Shares/B").Value(), 0.3f, 1e-6f) << "a disabled group lets its sliders be";

    Make(R"({"name": "Steps", "components": [{"type": "Slider", "wholeNumbers": true, "maxValue": 3, "value": 3},
        {"type": "SliderOperation"}]})");
    // The slider already stands at its maximum of 3. A further step stays there and does not wrap
    // round to 0, and a step back then gives 2.
    At<SliderOperation>("/Steps").Next();
    EXPECT_EQ(At<Slider>("/Steps").Value(), 3);
    At<SliderOperation>("/Steps").Previous();
    EXPECT_EQ(At<Slider>("/Steps").Value(), 2);
}

}  // namespace
}  // namespace Testing
