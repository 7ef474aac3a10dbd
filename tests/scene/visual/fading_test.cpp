/*
 * Checks how a wall fades and comes back, once by an alpha set directly and once by objects
 * entering and leaving, and how a box is fitted around a target. The fade tests compare the red of
 * captured frames with two measured levels, the opaque wall and the bare background, and also look
 * at the wall's materials. Entering starts a timed fade to 0, leaving starts the way back, and the
 * shared material returns at its end.
 */
#include "../drawn_scene.h"
#include "engine/physics/colliders.h"
#include "scene/visual/fading.h"

using namespace Engine;
using namespace Morvane::Visual;

namespace {

/// A red wall of the standard shader before a black background, lit evenly.
class Fading : public Testing::DrawnScene {
protected:
    Fading() {
        system->environment.ambient = Color{1, 1, 1};
        WriteContent("materials/Red.json", R"({"type": "Material", "shader": "Standard", "properties": {"_Color": "#FF0000"}})");
        Make(R"({"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Camera", "clear": "SolidColor"}]})");
        Make(R"({"name": "Facade", "components": [{"type": "FadeObject", "AlphaTransitionTime": 0.25}]})");
        Make(R"({"name": "Wall", "rotation": [-90, 0, 0], "scale": [4, 1, 4], "components": [
            {"type": "MeshFilter", "mesh": "shapes/Plane"}, {"type": "MeshRenderer", "materials": ["materials/Red"]}]})",
             &ObjectAt("/Facade"));
    }

    // Runs a frame before the capture, so each reading also moves a running fade forward.
    float Red() {
        RunFrames(1);
        return Mean(system->CaptureNow(), 40, 24, 16, 16).r;
    }
    /// What shows where the wall is not.
    float Background() {
        // The wall's renderer is left enabled at the end, whatever it was before. A faded-out wall
        // is hidden by the same switch, so this has to be measured before a fade.
        Wall().SetEnabled(false);
        const float seen = Red();
        Wall().SetEnabled(true);
        return seen;
    }
    MeshRenderer& Wall() const { return At<MeshRenderer>("/Facade/Wall"); }
};

TEST_F(Fading, TheFacadeFadesThroughItsAlphaAndDisappearsAtZero) {
    Make(R"({"name": "Fader", "components": [{"type": "FadeObjects", "targets": ["/Facade"]}]})");
    auto& fader = At<FadeObjects>("/Fader");
    const float background = Background();
    const float opaque = Red();
    ASSERT_GT(opaque, background + 100);

    fader.SetAlpha(0.5f);
    // The wall must leave its own mode, 0, for one that blends, or an alpha of 0.5 would still be
    // drawn solid.
    EXPECT_EQ(Wall().DrawnMaterials()[0]->GetFloat("_Mode"), 2.0f);
    const float half = Red();
    EXPECT_NEAR(half, (opaque + background) / 2, 25);

    fader.SetAlpha(0);
    EXPECT_FALSE(Wall().IsEnabled());
    EXPECT_NEAR(Red(), background, 3);

    fader.SetAlpha(1.5f);
    EXPECT_EQ(fader.Alpha(), 1.5f) << "stored as given";
    EXPECT_TRUE(Wall().IsEnabled());
    EXPECT_EQ(Wall().DrawnMaterials()[0]->GetFloat("_Mode"), 0.0f) << "back in its own mode";
    EXPECT_NEAR(Red(), opaque, 3);
}

TEST_F(Fading, AnEntryDuringTheFadeBackGoesOnFadingTheFreshMaterials) {
    auto& facade = At<FadeObject>("/Facade");
    SceneObject& visitor = Make(R"({"name": "Visitor"})");
    const float background = Background();
    const float opaque = Red();

    facade.AddSceneObject(visitor);
    RunFor(0.5);
    EXPECT_EQ(facade.Alpha(), 0);
    EXPECT_NEAR(Red(), background, 3);

    facade.RemoveSceneObject(visitor);
    // Half of the 0.25 second transition leaves alpha near 0.5. The wide limits allow for frame
    // steps and just make sure that the fade is under way.
    RunFor(0.125);
    const float reached = facade.Alpha();
    ASSERT_GT(reached, 0.2f);
    ASSERT_LT(reached, 0.9f);

    // Entering again gives the wall new material instances. No frame runs before the checks, so
    // these must start in the fading mode at the alpha reached, or the wall would flash solid.
    facade.AddSceneObject(visitor);
    const Asset<Material> fresh = Wall().DrawnMaterials()[0];
    EXPECT_EQ(fresh->GetFloat("_Mode"), 2.0f);
    EXPECT_NEAR(fresh->MainColor().a, reached, 1e-4);
    RunFrames(1);
    EXPECT_LT(Red(), opaque - 0.1f * (opaque - background)) << "the fresh materials are see-through at once";

    RunFor(0.5);
    EXPECT_NEAR(Red(), background, 3);
    facade.RemoveSceneObject(visitor);
    RunFor(0.5);
    EXPECT_EQ(Wall().SharedMaterials()[0], LoadAsset<Material>("materials/Red")) << "the shared material is back";
    EXPECT_FALSE(Wall().HasInstanceMaterials());
    EXPECT_NEAR(Red(), opaque, 3);
}

TEST_F(Fading, AnObjectCountsUntilAllItsCollidersHaveLeftOrItIsDeactivated) {
    auto& facade = At<FadeObject>("/Facade");
    SceneObject& visitor = Make(R"({"name": "Visitor"})");
    facade.AddSceneObject(visitor);
    facade.AddSceneObject(visitor);
    // Two entries and one exit leave a count of 1, so the facade stays in its state. Deactivation
    // then drops the visitor without a matching exit.
    facade.RemoveSceneObject(visitor);
    EXPECT_TRUE(facade.State());
    visitor.SetActive(false);
    RunFrames(1);
    EXPECT_FALSE(facade.State()) << "dropped whatever its count";
}

TEST_F(Fading, ABoxWrapsTheRenderersOfItsTargetAndTheOriginAndIsRemadeOnEachEnable) {
    Make(R"({"name": "Target", "children": [
        {"name": "Seen", "position": [3, 1, 2], "scale": 2, "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer"}]},
        {"name": "Hidden", "active": false, "position": [9, 9, 9], "components": [
            {"type": "MeshFilter", "mesh": "shapes/Cube"}, {"type": "MeshRenderer"}]}]})");
    auto& box = Make(R"({"name": "Box", "position": [-1, 0, 0], "components": [
        {"type": "BoxFadeBehaviour", "target": "/Target"}]})").Require<BoxFadeBehaviour>();
    // The cube at (3, 1, 2) with scale 2 spans (2, 0, 1) to (4, 2, 3). Taking in the world origin
    // moves the minimum to (0, 0, 0), so the centre is (2, 1, 1.5). The box's own place at x = -1
    // has no part in it.
    const Bounds bounds = box.CalculateBounds();
    EXPECT_NEAR(glm::length(bounds.Min() - Vec3(0, 0, 0)), 0, 1e-4f) << "the origin is always inside";
    EXPECT_NEAR(glm::length(bounds.Max() - Vec3(4, 2, 3)), 0, 1e-4f) << "the inactive cube is left out";
    SceneObject* cube = box.cube.Get();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->Parent(), &box.Owner());
    EXPECT_NEAR(glm::length(cube->Position() - Vec3(2, 1, 1.5f)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(cube->LocalScale() - Vec3(4, 2, 3)), 0, 1e-4f);
    EXPECT_NE(cube->Get<BoxCollider>(), nullptr);

    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_NE(box.cube.Get(), cube);
    EXPECT_EQ(box.Owner().Children().size(), 1u) << "the earlier cube is gone at once";

    box.target = nullptr;
    EXPECT_EQ(box.CalculateBounds().size, Vec3(0));
}

}  // namespace
