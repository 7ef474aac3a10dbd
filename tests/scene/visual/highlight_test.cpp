/*
 * Draws small scenes with a camera and grey panels and judges highlights and outlines from the
 * mean colour of pixels, next to direct checks of component state. The fixture writes the
 * materials, templates and item sets first, and each test then builds the scene objects that refer
 * to them by path. Frames have to run between a change and its reading, since the picture comes
 * from the last frame drawn. The last test needs no scene and checks how a camera turns its mask
 * into a layer number.
 */
#include "../drawn_scene.h"
#include "scene/customizer/asset_set_customizers.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "scene/visual/highlight.h"

using namespace Engine;
using namespace Morvane::Visual;

namespace {

class Highlights : public Testing::DrawnScene {
protected:
    Highlights() {
        WriteContent("materials/Grey.json", R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": "#404040"}})");
        WriteContent("materials/Outline.json", R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": "#FFFF00"}})");
        // The turn by -90 degrees about x stands the flat plane up, so that it faces the camera at
        // z -3, and the scale makes it large enough to fill the block of pixels that Seen
        // averages.
        WriteContent("templates/Panel.json", R"({"name": "Panel", "rotation": [-90, 0, 0], "scale": [4, 1, 4], "components": [
            {"type": "MeshFilter", "mesh": "shapes/Plane"}, {"type": "MeshRenderer", "materials": ["materials/Grey"]}]})");
        WriteContent("data/PanelItem.json", R"({"type": "MorvaneCustomGoItem", "templateObject": "templates/Panel", "rotationOffset": [-90, 0, 0]})");
        WriteContent("data/Panels.json", R"({"type": "MorvaneCustomGoItemsSet", "Items": ["data/PanelItem"]})");
        Make(R"({"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Camera", "clear": "SolidColor"}]})");
    }
    // Runs one frame first, so that changes made since the last reading are in the picture, then
    // averages a block of 16 by 16 pixels from column 40 and row 24, around the middle of the
    // view.
    Vec4 Seen() {
        RunFrames(1);
        return Mean(system->CaptureNow(), 40, 24, 16, 16);
    }
};

TEST_F(Highlights, AChosenPieceFlashesAndTheFlashMovesToTheNextOne) {
    // The highlight, the spawner and the parent of the spawned piece are all the same object, so
    // the panel appears below the highlight's own target. Start and end colour are both red, which
    // keeps the flash's hue the same at whatever moment the frame is taken.
    Make(R"({"name": "Place", "components": [
        {"type": "MorvaneHighLightBehaviour", "targets": ["."], "flashColorStart": "#FF0000", "flashColorEnd": "#FF0000"},
        {"type": "MorvaneCustomSceneObjectSpawnerController", "mItemSet": "data/Panels", "mParent": ".",
         "highLightBehaviour": "."}]})");
    auto& highlight = At<MorvaneHighLightBehaviour>("/Place");
    auto& spawner = At<Morvane::Customizer::MorvaneCustomSceneObjectSpawnerController>("/Place");
    // The piece does not exist right after Make, so frames run until the spawner holds it. The
    // ASSERT stops the test here, because the colour checks below mean nothing without a panel.
    ASSERT_TRUE(RunUntil([&] { return spawner.InstanciatedSceneObject() != nullptr; }));
    EXPECT_TRUE(highlight.State());
    const Vec4 flashing = Seen();
    // The panel is #404040, equal in all channels, so a lead of red over green can come from the
    // flash alone.
    EXPECT_GT(flashing.r, flashing.g + 40) << "red is added over the grey panel";

    highlight.SetState(false);
    const Vec4 plain = Seen();
    EXPECT_NEAR(plain.r, plain.g, 4);

    highlight.SetState(true);
    // ResetTarget must keep the state it finds. It is called once with the highlight on and once
    // with it off, and the picture is read as well, so that a state flag without a visible flash
    // would fail.
    highlight.ResetTarget();
    EXPECT_TRUE(highlight.State());
    EXPECT_GT(Seen().r, plain.r + 40);
    highlight.SetState(false);
    highlight.ResetTarget();
    EXPECT_FALSE(highlight.State()) << "a highlight that was off stays off";
}

TEST_F(Highlights, OutlineCopiesFollowTheirMeshAndShowWhileEnabled) {
    Make(R"({"name": "Panel", "template": "templates/Panel"})");
    Make(R"({"name": "Outline", "components": [{"type": "OutlinedBehaviour", "targets": ["/Panel"],
        "outlinedMaterialPrePass": "materials/Outline", "outlinedMaterialPostPass": "materials/Outline"}]})");
    // The outline's copies are looked up and drawn below, so the component gets a frame to work in
    // first.
    RunFrames(1);
    At<MeshRenderer>("/Panel").SetEnabled(false);  // the copies alone, which keep their own scale
    // The copy's name begins with the digit zero, not the letter O, and ends with the name of the
    // outlined object. The reference is used again after the panel moves, so the copy has to be
    // moved along and not built anew.
    SceneObject& copy = ObjectAt("/Outline/0utlinedPostPass_Panel");
    EXPECT_EQ(copy.Require<MeshRenderer>().SharedMaterials().size(), 1u);
    const Vec4 outlined = Seen();
    // The outline material is #FFFF00, unlit, so red and green should both be near 255, while the
    // grey panel would give 64.
    EXPECT_GT(outlined.r, 200);
    EXPECT_GT(outlined.g, 200);

    // The panel itself is moved, and the copy has to catch up within one frame. A step of 0.25 has
    // an exact float value, so the positions can be compared for equality.
    ObjectAt("/Panel").SetPosition(Vec3(0.25f, 0, 0));
    RunFrames(1);
    EXPECT_EQ(copy.Position(), Vec3(0.25f, 0, 0));

    At<OutlinedBehaviour>("/Outline").SetEnabled(false);
    // The panel's own renderer is still off, so with the outline disabled too the background is
    // what remains.
    const Vec4 plain = Seen();
    EXPECT_LT(plain.g, 100);
}

TEST_F(Highlights, AListOfOutlinesShowsOneAtATimeThroughItsRowsToggles) {
    // Two outlined panels, one of them switched off; a list with a toggle group over rows that are toggles.
    Make(R"({"name": "Panels", "children": [
        {"name": "Left", "position": [-1, 0, 0], "template": "templates/Panel"},
        {"name": "Right", "position": [1, 0, 0], "template": "templates/Panel"},
        {"name": "LeftOutline", "components": [{"type": "OutlinedBehaviour", "outlinedName": "Living room",
            "targets": ["../Left"], "outlinedMaterialPrePass": "materials/Outline", "outlinedMaterialPostPass": "materials/Outline"}]},
        {"name": "RightOutline", "active": false, "components": [{"type": "OutlinedBehaviour", "outlinedName": "Kitchen",
            "targets": ["../Right"], "outlinedMaterialPrePass": "materials/Outline", "outlinedMaterialPostPass": "materials/Outline"}]}]})");
    // Row is inactive because it serves as the template from which the list makes its rows. They
    // are placed under Rows, whose ToggleGroup ties their toggles together and, with
    // allowSwitchOff, lets all of them be off at once.
    Make(R"({"name": "Ui", "components": [{"type": "Canvas"}], "children": [
        {"name": "Row", "active": false, "components": [
            {"type": "Image"}, {"type": "Toggle"},
            {"type": "OutlinedUiItem", "mText": "./Text:Label",
             "note": "the row's own toggle is found without being named"}],
         "children": [{"name": "Text", "components": [{"type": "Label"}]}]},
        {"name": "Rows", "components": [{"type": "ToggleGroup", "allowSwitchOff": true}, {"type": "VerticalLayout"}]},
        {"name": "List", "components": [
            {"type": "UiListAdapter", "parentLayout": "../Rows", "templates": "../Row", "useRoutine": false},
            {"type": "ListOutlined", "target": "/Panels", "adapter": ".:UiListAdapter"}]}]})");
    RunFrames(1);
    auto& list = At<Morvane::UiListAdapter>("/Ui/List");
    ASSERT_EQ(list.Items().size(), 2u) << "the switched-off outline is listed too";
    const auto row = [&](std::size_t i) -> SceneObject& { return *list.Items()[i].Get(); };
    // Rows follow the order of the children under Panels: LeftOutline gives row 0 and RightOutline
    // row 1.
    EXPECT_EQ(row(0).Require<OutlinedUiItem>().Outlined(), &At<OutlinedBehaviour>("/Panels/LeftOutline"));
    EXPECT_EQ(row(1).FindInChildren<Label>()->Text(), "Kitchen");
    EXPECT_FALSE(ObjectAt("/Panels/LeftOutline").IsActive()) << "a row shows its toggle's state, off";

    // Each toggle is wired to its row's SetVisible, as a scene does.
    std::vector<Subscription> wiring;
    // The lambda copies the item pointer, since the local variable ends with each pass while the
    // subscription lives on in wiring until the end of the test.
    for (std::size_t i = 0; i < 2; ++i) {
        auto* item = &row(i).Require<OutlinedUiItem>();
        wiring.push_back(row(i).Require<Toggle>().onValueChanged.Subscribe([item](bool on) { item->SetVisible(on); }));
    }
    row(0).Require<Toggle>().SetIsOn(true);
    EXPECT_TRUE(ObjectAt("/Panels/LeftOutline").IsActive());
    EXPECT_TRUE(ObjectAt("/Panels/LeftOutline/0utlinedPostPass_Left").IsActive());
    // One call sets off the whole chain: the second toggle goes on, the group switches the first
    // off, and the wired handlers show RightOutline and hide LeftOutline. No frame runs in
    // between, so all of it has to happen inside SetIsOn.
    row(1).Require<Toggle>().SetIsOn(true);
    EXPECT_FALSE(row(0).Require<Toggle>().IsOn()) << "the group keeps one outline on";
    EXPECT_FALSE(ObjectAt("/Panels/LeftOutline").IsActive());
    EXPECT_TRUE(ObjectAt("/Panels/RightOutline").IsActive());
}

TEST(HighlightLayer, AMaskNamesItsLowestLayer) {
    struct Case {
        int mask, layer;
    };
    // Values up to 31 are taken as the layer number itself, so 8 gives layer 8 and not 3, its bit
    // position. From 32 on the value is read as a bit mask: 32 is bit 5 and gives 5, 256 is bit 8
    // and gives 8.
    for (const Case& c : std::vector<Case>{{0, 0}, {8, 8}, {31, 31}, {256, 8}, {32, 5}, {1 << 20, 20}}) {
        HighLightSystemCamera camera;
        camera.objectMask = c.mask;
        EXPECT_EQ(camera.HighlightLayer(), c.layer) << c.mask;
    }
}

}  // namespace
