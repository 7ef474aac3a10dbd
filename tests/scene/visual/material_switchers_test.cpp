/*
 * Checks components that exchange, recolour or scroll the material of a wall, by comparing the
 * colour in the middle of the view with the expected one. The wall starts with the grey material,
 * and each test adds the component under test either on the wall or on an object that changes the
 * shared material. Every test also covers how the component ends or refuses: what it restores when
 * disabled, or what it reports for a slot that is not there.
 */
#include "../drawn_scene.h"
#include "scene/visual/material_switchers.h"

using namespace Engine;
using namespace Morvane::Visual;

namespace {

class MaterialSwitchers : public Testing::DrawnScene {
protected:
    MaterialSwitchers() {
        // The shader is Unlit, so the pixels show the material's colour as written and the tests
        // can name exact values, such as 128 for #808080.
        for (const auto& [name, colour] : std::vector<std::pair<std::string, std::string>>{
                 {"Grey", "#808080"}, {"Red", "#FF0000"}, {"Green", "#00FF00"}, {"Blue", "#0000FF"}})
            WriteContent("materials/" + name + ".json",
                         R"({"type": "Material", "shader": "Unlit", "properties": {"_Color": ")" + colour + R"("}})");
        WriteContent("data/Colours.json", R"({"type": "MaterialSet", "Items": ["materials/Red", "materials/Green", "materials/Blue"]})");
        Make(R"({"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Camera", "clear": "SolidColor"}]})");
    }
    // The text is pasted in right after the MeshRenderer entry, so it has to begin with a comma.
    // An empty string gives a plain grey wall.
    void MakeWall(const std::string& components) {
        Make(R"({"name": "Wall", "rotation": [-90, 0, 0], "scale": [4, 1, 4], "components": [
            {"type": "MeshFilter", "mesh": "shapes/Plane"}, {"type": "MeshRenderer", "materials": ["materials/Grey"]})" +
             components + "]}");
    }
    Vec4 Seen() {
        RunFrames(1);
        return Mean(system->CaptureNow(), 40, 24, 16, 16);
    }
    // Compares red, green and blue with a margin of 8 and leaves alpha out.
    void ExpectSeen(Vec4 wanted, const std::string& why) {
        const Vec4 seen = Seen();
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[c], wanted[c], 8) << why << ", channel " << c;
    }
    Material& Grey() const { return *LoadAsset<Material>("materials/Grey"); }
};

TEST_F(MaterialSwitchers, ASetSwitcherShowsTheChosenMaterialAndRestoresItsOwn) {
    MakeWall(R"(, {"type": "MaterialSetSwitcher", "autoSetFromRenderer": true, "materialSet": "data/Colours"})");
    auto& switcher = At<MaterialSetSwitcher>("/Wall");
    ExpectSeen(Vec4(255, 0, 0, 255), "item 0");
    // The set has items 0 to 2, so 99 is brought back to 2, the blue one.
    switcher.SetValue(99);
    EXPECT_EQ(switcher.Value(), 2);
    ExpectSeen(Vec4(0, 0, 255, 255), "clamped to the last item");
    switcher.SetEnabled(false);
    ExpectSeen(Vec4(128, 128, 128, 255), "the shared material as it was");
}

TEST_F(MaterialSwitchers, ChangeMaterialStepsThroughItsListAndRefusesASlotThatIsNotThere) {
    MakeWall(R"(, {"type": "ChangeMaterial", "materialList": [{"materialName": "red", "mat": "materials/Red"},
        {"materialName": "green", "mat": "materials/Green"}]})");
    auto& change = At<ChangeMaterial>("/Wall");
    std::vector<std::string> named;
    // The subscription is held in a variable so that the names are collected for the whole test.
    const Subscription watch = change.onMaterialChange.Subscribe([&](const std::string& name) { named.push_back(name); });
    change.Next(false);
    ExpectSeen(Vec4(255, 0, 0, 255), "from -1 the first");
    change.Next(false);
    change.Next(false);
    EXPECT_EQ(change.materialValue(), 1) << "no wrap";
    change.NextLoop();
    EXPECT_EQ(change.materialValue(), 0);
    // The value goes from -1 to 0, to 1, stays at 1 on the third Next, and returns to 0 with
    // NextLoop. Four calls give three names, so a step that changes nothing must not be announced.
    EXPECT_THAT(named, testing::ElementsAre("red", "green", "red"));

    // The wall's renderer has a single slot, number 0. The refused call must leave the value and
    // the picture as they were and log an error.
    change.rendererMaterialId = 3;
    change.SetMaterialValue(1);
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("no material slot 3")));
    EXPECT_EQ(change.materialValue(), 0);
    ExpectSeen(Vec4(255, 0, 0, 255), "unchanged");
}

TEST_F(MaterialSwitchers, ACrossfadeCutShortLeavesTheRestoredColour) {
    Make(R"({"name": "Switch", "components": [{"type": "Toggle"}, {"type": "ToggleMaterialColor", "fadeTime": 0.5,
        "graphicList": [{"material": "materials/Grey", "On": "#FF0000", "Off": "#808080"}]}]})");
    // The wall has no switcher of its own. It changes colour because it draws the same grey
    // material asset that the toggle's list names.
    MakeWall("");
    RunFrames(1);
    auto& toggle = At<Toggle>("/Switch");
    toggle.SetIsOn(true);
    // A quarter of the fade of 0.5 seconds: an even fade from 128 to 255 would be near 160, inside
    // the limits below.
    RunFor(0.125);
    const Vec4 midway = Seen();
    EXPECT_GT(midway.r, 140);
    EXPECT_LT(midway.r, 250);
    At<ToggleMaterialColor>("/Switch").SetEnabled(false);
    // One second is longer than the whole fade, so a fade that went on after the disabling would
    // show up in the next reading.
    RunFor(1);
    ExpectSeen(Vec4(128, 128, 128, 255), "the colour it had before, kept after the fade would have ended");

    At<ToggleMaterialColor>("/Switch").SetEnabled(true);
    ExpectSeen(Vec4(255, 0, 0, 255), "enabling applies the toggle at once");
    toggle.SetIsOn(false);
    RunFrames(2);
    // The toggle has just started a fade back to grey. A set with duration 0 has to stop that fade
    // as well as write the colour, or the later steps would pull it back.
    At<ToggleMaterialColor>("/Switch").OnChanged(true, 0);
    RunFor(1);
    ExpectSeen(Vec4(255, 0, 0, 255), "an immediate set is not overwritten by the fade before it");
}

TEST_F(MaterialSwitchers, MoveUVScrollsACopyAndDisablesItselfWithoutASlot) {
    MakeWall(R"(, {"type": "MoveUV", "speed": [0.5, 0]})");
    auto& move = At<MoveUV>("/Wall");
    Material* scrolled = move.CurrentMaterial();
    ASSERT_NE(scrolled, nullptr);
    EXPECT_EQ(scrolled->Name(), "Grey(MoveUV Copy)");
    EXPECT_NE(scrolled, &Grey()) << "the shared material is left alone";
    RunFor(1);
    // At a speed of 0.5 a second the offset is 0.5 after one second; the margin allows for the
    // length of a frame.
    EXPECT_NEAR(scrolled->GetTextureOffset("_MainTex").x, 0.5f, 0.02f);
    RunFor(1);
    const float x = scrolled->GetTextureOffset("_MainTex").x;
    // After two seconds the offset reaches 1, where it wraps. Depending on the frame steps it lies
    // just short of 1 or just past 0, and both are right.
    EXPECT_TRUE(x < 0.02f || x > 0.98f) << x;

    Make(R"({"name": "Other", "components": [{"type": "MeshFilter", "mesh": "shapes/Plane"},
        {"type": "MeshRenderer", "materials": ["materials/Grey"]}, {"type": "MoveUV", "materialId": 2}]})");
    EXPECT_FALSE(At<MoveUV>("/Other").IsEnabled());
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("no material slot 2")));
}

}  // namespace
