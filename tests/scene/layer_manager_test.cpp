// Stacking layers and the layer matrix.

#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "scene/layers/layer_manager.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using Morvane::Layer::LayerManager;
using Morvane::Layer::LayerSystem;

// A building of three layers in which one object, "Shared", is listed twice: with the Roof on
// layer 2 and as exclusive to layer 0. The tests use it to pin down which listing wins.
class StackedLayers : public EngineTest {
protected:
    LayerManager& MakeManager(int defaultLayer = 0) {
        // Only layer 0 has an exclusive entry, so the list is shorter than the list of layers. The
        // entry " 1" for Hint keeps its leading blank and so doesn't match layer 1: the UI item
        // hides Hint, and only the change event can show it.
        Make(fmt::format(R"({{"name": "Building", "children": [
            {{"name": "Ground"}}, {{"name": "First"}}, {{"name": "Roof"}}, {{"name": "GroundPlan"}}, {{"name": "Shared"}},
            {{"name": "Title", "components": [{{"type": "Label"}}]}},
            {{"name": "Tool", "components": [{{"type": "Button"}}]}}, {{"name": "Hint"}}],
          "components": [{{"type": "LayerManager", "defaultLayer": {}, "uiTextTarget": "./Title",
            "items": [{{"name": "Ground floor", "useTranslation": false, "targets": ["./Ground"]}},
                      {{"name": "First floor", "useTranslation": false, "targets": ["./First"]}},
                      {{"name": "Roof", "useTranslation": false, "targets": ["./Roof", "./Shared"]}}],
            "itemsExclusive": [{{"targets": ["./GroundPlan", "./Shared"]}}],
            "uiItems": [{{"uiTarget": "./Tool", "activeLayerList": "1;2", "onlyChangeInteractable": true}},
                        {{"uiTarget": "./Hint", "activeLayerList": " 1"}}],
            "onLayerChange": [{{"target": "./Hint", "call": "SetActive", "with": true}}]}}]}})", defaultLayer));
        return At<LayerManager>("/Building");
    }
    bool Shown(std::string_view name) const { return ObjectAt(fmt::format("/Building/{}", name)).IsActive(); }
};

TEST_F(StackedLayers, ALayerShowsEverythingBelowItAndItsOwnExclusiveObjects) {
    LayerManager& manager = MakeManager();
    EXPECT_TRUE(Shown("Ground"));
    EXPECT_FALSE(Shown("First"));
    EXPECT_TRUE(Shown("GroundPlan"));
    EXPECT_TRUE(Shown("Shared")) << "its last listing, the exclusive one, wins at start";
    EXPECT_EQ(At<Label>("/Building/Title").Text(), "Ground floor");
    EXPECT_FALSE(At<Button>("/Building/Tool").IsInteractable());

    struct Case {
        int layer;
        bool ground, first, roof, plan, shared;
    };
    // Shared shows on layer 2 through the Roof and on layer 0 through its exclusive listing, while
    // on layer 1 neither applies. The manager starts on layer 0, so every step is a real change.
    for (const Case& c : {Case{2, true, true, true, false, true}, Case{1, true, true, false, false, false},
                          Case{0, true, false, false, true, true}}) {
        manager.SetLayer(c.layer);
        EXPECT_EQ(Shown("Ground"), c.ground) << c.layer;
        EXPECT_EQ(Shown("First"), c.first) << c.layer;
        EXPECT_EQ(Shown("Roof"), c.roof) << c.layer;
        EXPECT_EQ(Shown("GroundPlan"), c.plan) << c.layer;
        EXPECT_EQ(Shown("Shared"), c.shared) << c.layer << ": shown when any listing shows it";
    }
    manager.SetLayer(1);
    EXPECT_TRUE(At<Button>("/Building/Tool").IsInteractable());
    EXPECT_TRUE(Shown("Hint")) << "the change event, raised after the UI items, shows it";
}

TEST_F(StackedLayers, TheEndsChangeNothingAndABadDefaultSwitchesNothing) {
    LayerManager& manager = MakeManager();
    manager.SetLayer(2);
    // Hint serves as the detector here: the change event would switch it on, so it stays off only
    // if no event is raised.
    ObjectAt("/Building/Hint").SetActive(false);
    manager.NextLayer();
    EXPECT_EQ(manager.Current(), 2);
    EXPECT_FALSE(Shown("Hint")) << "no event without a change";
    // The layers run from 0 to 2. Numbers outside are ignored and not brought to the nearest end,
    // so the current layer stays 2.
    manager.SetLayer(5);
    manager.SetLayer(-1);
    EXPECT_EQ(manager.Current(), 2);

    manager.SetEnabled(false);
    EXPECT_EQ(manager.Current(), 0) << "back to the default";
    manager.SetEnabled(true);
    EXPECT_EQ(manager.Current(), 2) << "and to the user's layer";

    // Destroyed at once, so that the path "/Building" leads to the second manager and not to the
    // first.
    DestroyNow(manager.Owner());
    MakeManager(7);
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("the default layer 7 is not one of its 3 layers")));
    // A valid start on layer 0 hides First, as the first test shows. Seeing it here means that no
    // object was touched.
    EXPECT_TRUE(Shown("First")) << "nothing switched";
}

TEST_F(StackedLayers, UiItemsMatchWholeNumbersOnly) {
    LayerManager::UiLayerItem item;
    // 13 contains both the digits 1 and 3, which are in the list, so a search for the digits
    // inside the text would wrongly accept it.
    for (const auto& [layer, on] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {3, true}, {4, false}, {13, false}})
        EXPECT_EQ(item.ContainLayer(layer), on) << layer;
    // Entries are split at the semicolon without trimming, so the second one is " 3" with its
    // blank and doesn't equal 3.
    item.activeLayerList = "2; 3";
    EXPECT_FALSE(item.ContainLayer(3));
}

TEST_F(StackedLayers, TheMatrixIsMendedToOneEntryForEachPairAndTogglesFlip) {
    Make(R"({"name": "Matrix", "children": [{"name": "X"}, {"name": "Y"}, {"name": "Z"}],
      "components": [{"type": "LayerSystem", "layerNames": ["A", "B"], "layerObjects": ["./X", "./Y"],
        "layerEntry": [{"layerName": "A", "layerObject": "./X", "action": "SetOn"},
                       {"layerName": "A", "layerObject": "./X", "action": "Toggle"},
                       {"layerName": "C", "layerObject": "./Y", "action": "SetOn"}]}]})");
    auto& matrix = At<LayerSystem>("/Matrix");
    SceneObject* x = &ObjectAt("/Matrix/X");
    SceneObject* y = &ObjectAt("/Matrix/Y");
    // Two names and two objects make four entries, ordered by name and then by object. Of the two
    // entries for A and X the first is kept, the one for the unknown layer C is dropped, and the
    // missing pairs are filled in as SetOff.
    matrix.FixLayerSystemEntries();
    ASSERT_EQ(matrix.layerEntry.size(), 4u);
    using Action = LayerSystem::LayerSytemEntryAction;
    const std::vector<std::tuple<std::string, SceneObject*, Action>> expected{
        {"A", x, Action::SetOn}, {"A", y, Action::SetOff}, {"B", x, Action::SetOff}, {"B", y, Action::SetOff}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(matrix.layerEntry[i].layerName, std::get<0>(expected[i]));
        EXPECT_EQ(matrix.layerEntry[i].layerObject.Get(), std::get<1>(expected[i]));
        EXPECT_EQ(matrix.layerEntry[i].action, std::get<2>(expected[i]));
    }

    // Entry 1 is the pair of A and Y. Y starts active, so the first call turns it off and the
    // second, on the same layer, turns it on again.
    matrix.layerEntry[1].action = Action::Toggle;
    matrix.SetLayer(0);
    EXPECT_TRUE(x->IsActive());
    EXPECT_FALSE(y->IsActive());
    matrix.SetLayer(0);
    EXPECT_TRUE(y->IsActive()) << "a toggle flips at every call";
    matrix.SetCurrentLayerName("B");
    EXPECT_FALSE(x->IsActive());
    EXPECT_EQ(matrix.CurrentLayerName(), "B");

    // Valid ids are 0 and 1. An id or a name that isn't found gives a warning, and the whole text
    // is compared, so rewording the message breaks this check.
    matrix.SetLayer(2);
    matrix.SetCurrentLayerName("Q");
    EXPECT_THAT(TakeWarnings(), testing::ElementsAre("[LayerSystem] Matrix : Layer id out of range -> 2",
                                                     "[LayerSystem] Matrix : canont find layer with name -> Q"));
    EXPECT_EQ(matrix.GetEntries(x).size(), 2u);
    EXPECT_EQ(matrix.GetEntries("A").size(), 2u);
    // Entries lie by name and then by object, so B and Y are at 1 * 2 + 1 = 3. The result points
    // into the vector itself and holds only while the vector isn't resized.
    EXPECT_EQ(matrix.GetEntry("B", y), &matrix.layerEntry[3]);
}

}  // namespace
}  // namespace Testing
