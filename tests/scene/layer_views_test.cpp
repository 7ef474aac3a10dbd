// What shows the layers: the floor picker, the slider's marks and the information table.

#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect.h"
#include "scene/layers/layer_views.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Layer;

// The tests build a LayerModel called /Model and point a view at it by path, so the model has to
// be made before the view.
class LayerViews : public EngineTest {
protected:
    // The templates are written before any test body runs, so a component made there can load them
    // by name. The floor template ties its LayerLevelsUi to a child label and to the toggle on its
    // own object; the row template keeps its item and label on one object. The end mark is told
    // from the plain one by its tag.
    LayerViews() {
        WriteContent("templates/step.json", R"({"name": "Step", "rect": {}, "note": "inner"})");
        WriteContent("templates/step_end.json", R"({"name": "End", "rect": {}, "tag": "End"})");
        WriteContent("templates/floor.json", R"({"name": "Floor", "components": [
            {"type": "LayerLevelsUi", "label": "./Label", "toggle": "."}, {"type": "Toggle"}],
            "children": [{"name": "Label", "components": [{"type": "RichLabel"}]}]})");
        WriteContent("templates/row.json", R"({"name": "Row", "components": [
            {"type": "LayerInfoUiItem", "engineText": "."}, {"type": "Label"}]})");
    }

    LayerModel& MakeModel(int selectable = 3) {
        // Sets the lowest bits, one per selectable name: 3 gives (1 << 3) - 1 = 7, so Ground,
        // First and Second are selectable and Roof is not. The count must stay below 64, or the
        // shift would be undefined.
        const std::uint64_t mask = (std::uint64_t{1} << selectable) - 1;
        Make(fmt::format(R"({{"name": "Model", "components": [{{"type": "LayerModel",
            "layerNames": ["Ground", "First", "Second", "Roof"], "layerActiveStateMask": {}}}]}})", mask));
        return At<LayerModel>("/Model");
    }
};

TEST_F(LayerViews, SliderMarksSpreadEvenlyWithTheirOwnEnds) {
    Make(R"({"name": "Plain", "rect": {"size": [200, 20]}, "components": [{"type": "Slider", "maxValue": 4},
        {"type": "SliderSteps", "stepsTemplate": "templates/step", "stepsLimitTemplate": "templates/step_end"}],
        "children": [{"name": "Handle"}]})");
    const auto& steps = At<SliderSteps>("/Plain").stepSceneObjects;
    // A maximum of 4 gives the five values 0 to 4, hence five marks with anchors at 0, 0.25, 0.5,
    // 0.75 and 1. Marks 0 and 4 come from the end template, yet they are renamed Step_0 and Step_4
    // like the rest.
    ASSERT_EQ(steps.size(), 5u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i]->Name(), fmt::format("Step_{}", i));
        EXPECT_FLOAT_EQ(steps[i]->Get<UiRect>()->AnchorMin().x, 0.25f * static_cast<float>(i));
        EXPECT_EQ(steps[i]->Tag() == "End", i == 0 || i == 4) << i;
    }
    // The handle was there before the marks and must remain the last child, so they are inserted
    // ahead of it and not appended.
    EXPECT_EQ(ObjectAt("/Plain").Children().back()->Name(), "Handle") << "marks go behind";

    MakeModel(4);
    // With a layer model the slider's own maximum gives way: four layers turn 10 into 3, the last
    // index, and four marks are made.
    Make(R"({"name": "Floors", "components": [{"type": "Slider", "maxValue": 10},
        {"type": "SliderSteps", "stepsTemplate": "templates/step", "layerModel": "/Model"}]})");
    EXPECT_EQ(At<SliderSteps>("/Floors").stepSceneObjects.size(), 4u);
    EXPECT_EQ(At<Slider>("/Floors").MaxValue(), 3);
}

TEST_F(LayerViews, TheFloorPickerHasAPagePerLayerAndFollowsTheModelBothWays) {
    LayerModel& model = MakeModel();
    Make(R"({"name": "Picker", "components": [{"type": "LayerLevels", "layerModel": "/Model",
        "itemTemplate": "templates/floor", "parent": "./Strip", "layoutElement": "."}, {"type": "LayoutElement"}],
        "children": [{"name": "Strip"}]})");
    auto& picker = At<LayerLevels>("/Picker");
    ASSERT_EQ(picker.items.size(), 3u);
    EXPECT_EQ(picker.items[1]->label->Text(), "First");
    EXPECT_TRUE(picker.items[2]->toggle->IsOn()) << "-1 is the last layer";
    // The model is changed directly, and the toggles have to follow: the first goes on and the
    // last goes off.
    model.SetValue(0);
    EXPECT_TRUE(picker.items[0]->toggle->IsOn());
    EXPECT_FALSE(picker.items[2]->toggle->IsOn());

    // Switching the picker off and on builds its items again. A count of 3 and not 6 shows that
    // the earlier ones were removed.
    picker.Owner().SetActive(false);
    picker.Owner().SetActive(true);
    EXPECT_EQ(ObjectAt("/Picker/Strip").ChildCount(), 3) << "made afresh, one per layer";

    auto& layout = At<LayoutElement>("/Picker");
    picker.BeginDrag();
    RunFor(1.1);
    EXPECT_EQ(layout.preferredHeight, LayerLevels::kOpenHeight);
    // Letting go starts a wait before the picker closes. It is dragged again 1.5 s later, so at
    // the IsOpen check 3 s have passed since the first release but 1.5 s since the second. Two
    // seconds more, 3.5 s after the second release, it has closed.
    picker.EndDrag();
    RunFor(1.5);
    picker.BeginDrag();
    picker.EndDrag();
    RunFor(1.5);
    EXPECT_TRUE(picker.IsOpen()) << "a second drag restarts the wait";
    RunFor(2);
    EXPECT_FALSE(picker.IsOpen());
    EXPECT_EQ(layout.preferredHeight, LayerLevels::kClosedHeight);
}

TEST_F(LayerViews, TheTableShowsTheCategoriesThatHaveSomethingForTheLayer) {
    LayerModel& model = MakeModel();
    model.SetValue(0);
    // A placeholder such as {[AREA]} takes the key's value for the layer being shown. Ground has a
    // value in both categories, so there are two rows. First has two spaces for the area and no
    // entry for the flats, so it has none.
    Make(R"({"name": "Info", "children": [{"name": "Rows"}], "components": [{"type": "LayerInfo",
        "targetLayerModel": "/Model", "templateItem": "templates/row", "parent": "./Rows", "categories": [
          {"name": "Area", "term": "{[AREA]} m²", "categoryKeys": [{"name": "AREA", "layerValues": [
              {"layerName": "Ground", "value": "120"}, {"layerName": "First", "value": "  "}]}]},
          {"name": "Flats", "term": "{[COUNT]} flats", "categoryKeys": [{"name": "COUNT", "layerValues": [
              {"layerName": "Ground", "value": "2"}]}]}]}]})");
    auto& info = At<LayerInfo>("/Info");
    ASSERT_EQ(info.RowCount(), 2u);
    EXPECT_EQ(ObjectAt("/Info/Rows").Children()[0]->Require<Label>().Text(), "120 m²");

    model.SetValue(1);
    EXPECT_EQ(info.RowCount(), 0u) << "blank values make no row";
    EXPECT_FALSE(ObjectAt("/Info/Rows").IsActive());

    // SetValue changes the stored value and leaves the rows as they are; Refresh then makes the
    // row from 96.
    info.SetValue("Area", "AREA", "First", "95");
    EXPECT_EQ(info.GetValue("Area", "AREA", "First"), "95");
    info.SetValue("Area", "AREA", "First", "96");
    EXPECT_EQ(info.GetValue("Area", "AREA", "First"), "96") << "overwritten";
    EXPECT_EQ(info.RowCount(), 0u) << "shown at the next refresh";
    info.Refresh();
    EXPECT_EQ(info.RowCount(), 1u);
    // A key with no entry for the layer gives an empty result, not an error.
    EXPECT_FALSE(info.GetValue("Flats", "COUNT", "First"));

    // Each call is wrong in one name only, first the category, then the layer, then the key, so
    // each error can be told apart.
    info.SetValue("Nope", "AREA", "First", "1");
    info.SetValue("Area", "AREA", "Attic", "1");
    info.SetValue("Area", "ROOMS", "First", "1");
    EXPECT_THAT(TakeErrors(), testing::ElementsAre("Category not found : Nope", "Layer name not found : Attic",
                                                   "key name not found : ROOMS"));
}

TEST_F(LayerViews, TheTableTranslatesItsRowsFromItsTermTable) {
    WriteContent("terms/Floors.json", R"({"languages": [{"code": "en", "name": "English"}],
        "terms": {"AREA": {"en": "{[AREA]} m² of homes"}}})");
    LayerModel& model = MakeModel();
    model.SetValue(0);
    // The term AREA is a key into the table that languageSource names. It is replaced by the
    // English text first, and the placeholder in that text then takes the value 120; filling in
    // before translating would find no placeholder.
    Make(R"({"name": "Info", "children": [{"name": "Rows"}], "components": [{"type": "LayerInfo", "languageSource": "Floors",
        "targetLayerModel": "/Model", "templateItem": "templates/row", "parent": "./Rows", "categories": [
          {"name": "Area", "term": "AREA", "categoryKeys": [{"name": "AREA", "layerValues": [{"layerName": "Ground", "value": "120"}]}]}]}]})");
    ASSERT_EQ(At<LayerInfo>("/Info").RowCount(), 1u);
    EXPECT_EQ(ObjectAt("/Info/Rows").Children()[0]->Require<Label>().Text(), "120 m² of homes");
}

}  // namespace
}  // namespace Testing
