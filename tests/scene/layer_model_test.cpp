// Floors and layers: the model's two indices, what it shows, its variable, and its controller.

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "foundation/data/variables.h"
#include "scene/layers/layer_model.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using Morvane::Layer::LayerController;
using Morvane::Layer::LayerModel;

// The tests read the model from two sides: which objects under /Floors are active, and how often
// onLayerChanged has fired since the model was built.
class Layers : public EngineTest {
protected:
    /// Names A, B, C with A and C selectable; /Floors/A is shown on A, /Floors/C on C, /Floors/Both on either.
    LayerModel& MakeModel(std::string_view extra = "") {
        // The mask 5 is binary 101, so A (bit 0) and C (bit 2) are selectable and B is not.
        // Filtered index 1 is therefore raw index 2, and the visibility masks use the raw bits: 1
        // for A, 4 for C, 5 for either. The text in extra goes in after the layers array, so it
        // has to begin with a comma. The last entry has no target, which the model has to put up
        // with.
        Make(fmt::format(R"({{"name": "Floors", "children": [{{"name": "A"}}, {{"name": "C"}}, {{"name": "Both"}},
            {{"name": "Button", "components": [{{"type": "Button"}}]}}],
          "components": [{{"type": "LayerModel", "layerNames": ["A", "B", "C"], "layerActiveStateMask": 5,
            "layers": [{{"target": "./A", "visibilityMask": 1}}, {{"target": "./C", "visibilityMask": 4}},
                       {{"target": "./Both", "visibilityMask": 5}}, {{"target": "./Button", "visibilityMask": 1,
                        "setUiInteractable": true}}, {{"visibilityMask": 1}}] {} }}]}})", extra));
        LayerModel& model = At<LayerModel>("/Floors");
        // Counting starts once the model exists, so whatever it applied on creation is left out.
        // The reset matters to the test that calls this once per case.
        changes = 0;
        subscription = model.onLayerChanged.Subscribe([this] { ++changes; });
        return model;
    }

    bool Shown(std::string_view name) const { return ObjectAt(fmt::format("/Floors/{}", name)).IsActive(); }

    int changes = 0;
    Subscription subscription;
};

TEST_F(Layers, OnlySelectableNamesCountAndMinusOneIsTheLast) {
    LayerModel& model = MakeModel();
    EXPECT_EQ(model.Count(), 2);
    EXPECT_THAT(model.FilteredLayerName(), testing::ElementsAre("A", "C"));
    // The index still reads -1, although the layer applied is the last selectable one, C. That is
    // also why there is no next layer but there is a previous one.
    EXPECT_EQ(model.Value(), -1);
    EXPECT_EQ(model.LayerName(), "C");
    EXPECT_TRUE(Shown("C"));
    EXPECT_FALSE(Shown("A"));
    EXPECT_FALSE(model.HasNext());
    EXPECT_TRUE(model.HasPrevious());

    model.SetValue(0);
    EXPECT_TRUE(Shown("A"));
    EXPECT_FALSE(Shown("C"));
    EXPECT_TRUE(Shown("Both"));
    EXPECT_TRUE(At<Button>("/Floors/Button").IsInteractable()) << "switched for its control, not shown";
    EXPECT_EQ(changes, 1);
    model.SetValue(0);
    EXPECT_EQ(changes, 1) << "the same index raises nothing";
    // Filtered index 1 selects raw layer 2, whose bit 4 is not in the button's mask of 1. With
    // setUiInteractable the entry switches the control and leaves the object active.
    model.SetValue(1);
    EXPECT_FALSE(At<Button>("/Floors/Button").IsInteractable());
    EXPECT_TRUE(ObjectAt("/Floors/Button").IsActive());
    // With two selectable layers 7 becomes 1, which is already the value, so the count of changes
    // stays at 2.
    model.SetValue(7);
    EXPECT_EQ(model.Value(), 1) << "clamped";
    EXPECT_EQ(changes, 2);
}

TEST_F(Layers, NextAndPreviousStopAtTheEndsUnlessTheyLoop) {
    struct Case {
        bool looping;
        int from;
        bool next;
        int to;
        int raised;
    };
    // The columns are looping, start, direction, end and events raised. From index 1 of two, Next
    // wraps to 0 when looping; without looping it stays at 1 and raises nothing. The last case is
    // an ordinary step from 0 to 1.
    for (const Case& c : {Case{false, 1, true, 1, 0}, Case{false, 0, false, 0, 0}, Case{true, 1, true, 0, 1},
                          Case{true, 0, false, 1, 1}, Case{false, 0, true, 1, 1}}) {
        LayerModel& model = MakeModel(fmt::format(R"(, "isLooping": {}, "defaultLayer": {})", c.looping, c.from));
        c.next ? model.Next() : model.Previous();
        EXPECT_EQ(model.Value(), c.to) << c.looping << " " << c.from << " " << c.next;
        EXPECT_EQ(changes, c.raised);
        // The next case makes its model at the same path, so this one has to be gone before
        // /Floors is looked up again.
        DestroyNow(model.Owner());
    }
}

TEST_F(Layers, ABoundVariableHoldsTheIndexAndAWildValueIsBroughtInWithoutBeingChanged) {
    WriteContent("data/Floor.json", R"({"type": "IntVariable", "defaultValue": -1})");
    LayerModel& model = MakeModel(R"(, "layerVariable": "data/Floor", "useVariableValueAtStart": true)");
    auto floor = LoadAsset<Morvane::DataType::IntVariable>("data/Floor");
    EXPECT_EQ(floor->Value(), 1) << "-1 written back as the last index";
    EXPECT_EQ(model.LayerName(), "C");
    // From here on the variable alone drives the model, with no call on the model itself.
    floor->Set(0);
    EXPECT_TRUE(Shown("A"));
    floor->Set(99);
    EXPECT_EQ(floor->Value(), 99) << "left alone";
    EXPECT_TRUE(Shown("C")) << "applied as the last layer";
    EXPECT_EQ(model.LayerName(), "C");
    // -1 stands for the last layer, but other negatives do not: -7 is brought up to 0 and shows A.
    floor->Set(-7);
    EXPECT_TRUE(Shown("A"));

    // Out of range raw indices, and names past the 64th, do nothing.
    model.RawProcessLayerChange(64);
    model.RawProcessLayerChange(-1);
    EXPECT_TRUE(Shown("A"));
    std::string names;
    // The seventy names L0 to L69 come without a mask, so the limit of 64 is the model's own. The
    // last selectable index is then 63, which is the layer shown by default.
    for (int i = 0; i < 70; ++i) names += fmt::format("{}\"L{}\"", i ? ", " : "", i);
    Make(fmt::format(R"({{"name": "Tall", "components": [{{"type": "LayerModel", "layerNames": [{}]}}]}})", names));
    auto& tall = At<LayerModel>("/Tall");
    EXPECT_EQ(tall.Count(), 64) << "names past the 64th are not selectable";
    EXPECT_EQ(tall.LayerName(), "L63");
}

TEST_F(Layers, ADisabledModelShowsItsDefaultAndComesBackToTheUsersChoice) {
    // The default (1, C) and the user's choice (0, A) have to differ, or disabling would change
    // nothing that the test could see. The default is shown without overwriting the choice, so
    // enabling can bring it back.
    LayerModel& model = MakeModel(R"(, "defaultLayer": 1)");
    model.SetValue(0);
    model.SetEnabled(false);
    EXPECT_TRUE(Shown("C")) << "the default";
    model.SetEnabled(true);
    EXPECT_TRUE(Shown("A")) << "the user's";
    EXPECT_EQ(model.Value(), 0);
}

TEST_F(Layers, AModelWithoutSelectableLayersAppliesNothingAndItsControllerHides) {
    Make(R"({"name": "Panel", "components": [{"type": "CanvasGroup"}]})");
    // A zero mask leaves no name selectable, and the default of 3 has no layer to be brought in
    // to. Thing staying active shows that no visibility was applied to it.
    Make(R"({"name": "Empty", "children": [{"name": "Thing"}], "components": [{"type": "LayerModel",
        "layerNames": ["A"], "layerActiveStateMask": 0, "defaultLayer": 3, "layers": [{"target": "./Thing"}]}]})");
    LayerModel& model = At<LayerModel>("/Empty");
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(model.LayerName(), "");
    EXPECT_TRUE(ObjectAt("/Empty/Thing").IsActive());
    Make(R"({"name": "Controller", "components": [{"type": "LayerController", "controllerCanvas": "/Panel"}]})");
    auto& controller = At<LayerController>("/Controller");
    // Visibility is turned on first, so that the false read at the end must come from being given
    // a model without layers.
    controller.SetVisibility(true);
    controller.SetLayerModel(&model);
    EXPECT_FALSE(controller.Visibility());
}

TEST_F(Layers, TheControllerShowsItsModelAndAModelThatComesLaterFindsIt) {
    Make(R"({"name": "Panel", "components": [{"type": "CanvasGroup"}], "children": [
        {"name": "Name", "components": [{"type": "Label"}]},
        {"name": "Next", "components": [{"type": "Button"}]}, {"name": "Previous", "components": [{"type": "Button"}]}]})");
    Make(R"({"name": "Controller", "components": [{"type": "LayerController", "controllerCanvas": "/Panel",
        "layerText": "/Panel/Name", "btnNext": "/Panel/Next", "btnPrevious": "/Panel/Previous"}]})");
    auto& controller = At<LayerController>("/Controller");
    // The panel is looked at after 0.3 s, here and below, so the test pins the state it ends in
    // and not what it passes through.
    RunFor(0.3);
    EXPECT_FALSE(ObjectAt("/Panel").IsActive());
    controller.SetVisibility(true);
    EXPECT_TRUE(TakeErrors().empty()) << "no model yet, and nothing to complain about";
    RunFor(0.3);
    EXPECT_EQ(At<CanvasGroup>("/Panel").Alpha(), 1);

    // Nothing here hands the model to the controller. The model is made after it and looks for it
    // on being enabled; the two frames give that search time to run.
    LayerModel& model = MakeModel(R"(, "autoSearchControllerOnEnable": true)");
    RunFrames(2);
    EXPECT_EQ(controller.GetLayerModel(), &model);
    EXPECT_EQ(At<Label>("/Panel/Name").Text(), "C");
    EXPECT_FALSE(At<Button>("/Panel/Next").IsInteractable());
    // Going back from C, the last of two, reaches A, the first, so the two buttons swap: next
    // becomes usable and previous does not.
    controller.ControllerPrevious();
    EXPECT_EQ(At<Label>("/Panel/Name").Text(), "A");
    EXPECT_TRUE(At<Button>("/Panel/Next").IsInteractable());
    EXPECT_FALSE(At<Button>("/Panel/Previous").IsInteractable());

    // Hiding disables the model, which then falls back to its default as in the test of disabled
    // models. No defaultLayer is given here, so the default is the last layer, C, while the choice
    // of A is kept for the next showing.
    controller.SetVisibility(false);
    EXPECT_FALSE(model.IsEnabled());
    EXPECT_TRUE(Shown("C")) << "hidden, the model shows its default";
    RunFor(0.3);
    EXPECT_FALSE(ObjectAt("/Panel").IsActive());
    controller.SetVisibility(true);
    EXPECT_TRUE(Shown("A")) << "and the user's choice again when shown";
}

}  // namespace
}  // namespace Testing
