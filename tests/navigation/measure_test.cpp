// Measuring a wall with the crosshair.

#include "engine/core/assets/content.h"
#include "engine/text/culture.h"
#include "engine/ui/label.h"
#include "foundation/data/events.h"
#include "navigation/measure/mesure_controller.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::MesureTools;
using Morvane::DataType::MorvaneDataEvent;

class MeasureTest : public EngineTest {
protected:
    // The events and the template are written before the scene is loaded, since the tool in it
    // names them by path. In the template, paths that begin with "./" point to the children of the
    // measure.
    MeasureTest() {
        WriteContent("data/AddPoint.json", R"({"type": "MorvaneDataEvent"})");
        WriteContent("data/RemoveLast.json", R"({"type": "MorvaneDataEvent"})");
        WriteContent("templates/measure.json", R"({"name": "Measure", "components": [
            {"type": "MorvaneMesureItemRendererV1", "startPoint": "./From", "endPoint": "./To",
             "mesureNode": "./Middle", "text": "./Middle", "lineRenderer": "./Line"}],
            "children": [{"name": "From"}, {"name": "To"}, {"name": "Line", "components": [{"type": "LineRenderer"}]},
                         {"name": "Middle", "components": [{"type": "Label"}]}]})");
        // A wall 3 m ahead; the eye looks at it.
        LoadScene(R"([
            {"name": "Wall", "position": [0, 1.5, 3.1], "components": [{"type": "BoxCollider", "size": [10, 3, 0.2]}]},
            {"name": "Eye", "position": [0, 1.5, 0], "components": [{"type": "Camera"}]},
            {"name": "Tool", "components": [{"type": "MorvaneMesureController", "addPointEvent": "data/AddPoint",
                "removeLastPointsEvent": "data/RemoveLast", "mesureItemTemplate": "templates/measure"}]}])");
        RunFrames(1);
    }

    MorvaneMesureController& Tool() { return At<MorvaneMesureController>("/Tool"); }
    // The tool hears this only because loading the same path gives the event that the tool itself
    // holds.
    void Raise(std::string_view event) { LoadAsset<MorvaneDataEvent>(std::string(event))->Raise(); }
    // Reads the first label below the tool, where the measures are created. Call it only while a
    // measure exists, because the result of the search is used without a check.
    std::string LabelText() { return Tool().Owner().FindInChildren<Label>()->Text(); }
};

TEST_F(MeasureTest, TwoPointsOnAWallGiveItsLengthAndRemovingTakesTheMeasureBeingDrawn) {
    ASSERT_NE(Tool().Cursor(), nullptr);
    // The wall is centred at 3.1 and 0.2 deep, so its face is at 3. The cursor stands 0.02 off it,
    // at 2.98.
    EXPECT_NEAR(Tool().Cursor()->Position().z, 3 - 0.02f, 1e-4f) << "just in front of the surface";

    Raise("data/AddPoint");
    ObjectAt("/Eye").SetEuler({0, 45, 0});  // an eighth of a turn right: the cursor slides 3 m along the wall
    // The cursor moves with the frame, not with the turn. Without this frame the second point
    // would fall on the first. At 45 degrees the view meets the wall at x = 3 × tan 45° = 3,
    // inside its half width of 5.
    RunFrames(1);
    EXPECT_TRUE(Tool().IsDrawing());
    // The second point ends the measure: it is locked and its length no longer follows the cursor.
    Raise("data/AddPoint");
    ASSERT_EQ(Tool().Items().size(), 1u);
    EXPECT_NEAR(Tool().Items()[0]->Distance(), 3, 1e-3f);
    EXPECT_EQ(Tool().Items()[0]->State(), MesureItem::MesureItemState::Locked);
    EXPECT_EQ(LabelText(), "3 m");

    // A measure being drawn goes first, the locked one stays.
    Raise("data/AddPoint");
    // The third point has opened a second measure, so there are two items, and the removal must
    // take the open one.
    Raise("data/RemoveLast");
    ASSERT_EQ(Tool().Items().size(), 1u);
    EXPECT_FALSE(Tool().IsDrawing());
}

TEST_F(MeasureTest, ShortLengthsReadInCentimetres) {
    struct Case {
        float metres;
        const char* text;
    };
    // Metres are used only above 1, so exactly 1 reads as 100 cm, and 0.456 gives 45.6 cm. The
    // pattern "#.##" prints no digit for zero, which leaves just the unit with its space.
    for (const Case& c : {Case{2, "2 m"}, Case{1.5f, "1.5 m"}, Case{1, "100 cm"}, Case{0.999f, "99.9 cm"},
                          Case{0.456f, "45.6 cm"}, Case{0, " cm"}}) {
        EXPECT_EQ(MorvaneMesureItemRendererV1::ReadableDistance(c.metres, "#.##"), c.text) << c.metres;
    }
    // The pattern is always written with a point; the culture decides which separator is printed.
    const Engine::CultureOverride french("fr-FR");
    EXPECT_EQ(MorvaneMesureItemRendererV1::ReadableDistance(1.5f, "#.##"), "1,5 m")
        << "the device's decimal separator, though the interface speaks English";
}

TEST_F(MeasureTest, AStreamCameraIsNeverUsedAndAFarWallIsOutOfReach) {
    ObjectAt("/Eye").SetTag("StreamCamera");
    // Off for one frame and on again, the eye returns with its tag already in place.
    ObjectAt("/Eye").SetActive(false);
    RunFrames(1);
    ObjectAt("/Eye").SetActive(true);
    // Disabling removes the cursor at once, so a cursor found after enabling again would have to
    // be a new one, made with the tagged camera.
    Tool().SetEnabled(false);
    EXPECT_EQ(Tool().Cursor(), nullptr);
    Tool().SetEnabled(true);
    RunFrames(2);
    EXPECT_EQ(Tool().Cursor(), nullptr);

    ObjectAt("/Eye").SetTag("");
    // Without the tag the camera may be used again, so only the distance keeps the cursor away
    // now.
    ObjectAt("/Eye").SetPosition({0, 1.5f, -3});  // 6 m from the wall
    RunFrames(2);
    EXPECT_EQ(Tool().Cursor(), nullptr);
    // The wall is now 4.5 m off, so the reach lies between 4.5 and 6 m. The cursor's return also
    // shows that the camera had been accepted and the distance was what hid it.
    ObjectAt("/Eye").SetPosition({0, 1.5f, -1.5f});
    RunFrames(1);
    EXPECT_NE(Tool().Cursor(), nullptr) << "within reach again";
}

}  // namespace
}  // namespace Testing
