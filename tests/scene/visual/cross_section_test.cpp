/*
 * Checks the plane that cuts away part of a model, both by the vector written to the drawn
 * material and by the brightness of a captured frame. The fixture puts a flat wall before a camera
 * under even light, so the two halves of the view match until something is cut. The test then
 * takes one plane through several poses, each building on the one before.
 */
#include "../drawn_scene.h"
#include "scene/visual/cross_section.h"

using namespace Engine;
using namespace Morvane::Visual;

namespace {

class CrossSections : public Testing::DrawnScene {
protected:
    CrossSections() {
        system->environment.ambient = Color{1, 1, 1};
        WriteContent("materials/Cut.json", R"({"type": "Material", "shader": "StandardSection", "properties": {"_Color": "#C0C0C0"}})");
        Make(R"({"name": "Camera", "position": [0, 0, -3], "components": [{"type": "Camera", "clear": "SolidColor"}]})");
        Make(R"({"name": "Model", "children": [{"name": "Wall", "rotation": [-90, 0, 0], "scale": [4, 1, 4], "components": [
            {"type": "MeshFilter", "mesh": "shapes/Plane"}, {"type": "MeshRenderer", "materials": ["materials/Cut"]}]}]})");
    }
    /// The mean brightness of the left and the right half of the view's middle.
    std::pair<float, float> Halves() {
        RunFrames(1);
        const Picture picture = system->CaptureNow();
        // Both blocks are 12 pixels wide, with their middles 14 pixels left and right of column
        // 48, the centre of the view, so a plane through x = 0 falls between them.
        return {Mean(picture, 28, 24, 12, 16).r, Mean(picture, 56, 24, 12, 16).r};
    }
};

TEST_F(CrossSections, ThePlaneFollowsItsPoseAndCutsTheModel) {
    const auto [left, right] = Halves();
    EXPECT_NEAR(left, right, 3) << "whole before the cut";

    Make(R"({"name": "Plane", "rotation": [0, 90, 0], "components": [
        {"type": "CrossSectionPlaneBehaviour", "targets": ["/Model"]}]})");
    auto& plane = At<CrossSectionPlaneBehaviour>("/Plane");
    const auto [cutLeft, cutRight] = Halves();
    EXPECT_GT(std::abs(cutLeft - cutRight), 40) << "one side of the plane is gone";
    const Vec4 written = At<MeshRenderer>("/Model/Wall").DrawnMaterials()[0]->GetVector("_CrossSection");
    // The vector holds the plane's normal in xyz and its offset along that normal in w. Turning 90
    // degrees about y carries +z to +x.
    EXPECT_NEAR(written.x, 1, 1e-5);
    EXPECT_NEAR(written.w, 0, 1e-5);
    EXPECT_EQ(LoadAsset<Material>("materials/Cut")->GetVector("_CrossSection"), Vec4(0)) << "the shared one is untouched";

    plane.RotateY(0);
    plane.MoveZ(2);
    RunFrames(1);
    EXPECT_NEAR(glm::distance(At<MeshRenderer>("/Model/Wall").DrawnMaterials()[0]->GetVector("_CrossSection"), Vec4(0, 0, 1, 2)), 0, 1e-4);
    // The offset is the dot product of normal and position: (0, 0, 1) with (3, 0, 2) is still 2.
    plane.MoveX(3);
    RunFrames(1);
    EXPECT_NEAR(glm::distance(At<MeshRenderer>("/Model/Wall").DrawnMaterials()[0]->GetVector("_CrossSection"), Vec4(0, 0, 1, 2)), 0, 1e-4)
        << "moving along the plane changes nothing";
    const auto [behind, behindToo] = Halves();
    EXPECT_NEAR(behind, behindToo, 3) << "the wall lies behind a plane at z = 2 and is whole";

    Make(R"({"name": "Lost", "components": [{"type": "CrossSectionPlaneBehaviour"}]})");
    EXPECT_THAT(TakeErrors(), testing::ElementsAre("No targets set"));
    EXPECT_FALSE(At<CrossSectionPlaneBehaviour>("/Lost").IsEnabled());
}

}  // namespace
