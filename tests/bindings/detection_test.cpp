// Trigger and contact detection on the real physics world, wired from scene JSON.

#include "bindings/detection/trigger_detection.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;
using namespace Morvane::Bindings;

// Each test starts with the visitor outside both volumes and an empty list of changes. Positions
// along x decide which volumes hold it: the hall spans -5 to 5 and the doorway -1 to 1.
class Detection : public EngineTest {
protected:
    /// A hall with a doorway inside it, both trigger volumes, and a visitor that a kinematic body carries.
    Detection() {
        // The visitor's two colliders reach from 0.25 left of its position to 0.4 right of it, and
        // overlap each other. A volume thus sees two entries for one object and has to count them.
        LoadScene(R"([
            {"name": "Hall", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 10]},
                                            {"type": "TriggerDetection"}]},
            {"name": "Doorway", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 4, 2]},
                                               {"type": "TriggerDetection"}]},
            {"name": "Visitor", "position": [-20, 0, 0], "tag": "Player", "components": [
                {"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": 0.5},
                {"type": "BoxCollider", "size": 0.2, "center": [0.3, 0, 0]}]}
        ])");
        // This event is shared by the detectors rather than owned by one, so a single subscription
        // hears about the hall, the doorway and any volume that a test adds later.
        heard = TriggerDetection::onObjectDetectionChange().Subscribe(
            [this](const Handle<SceneObject>& go, const DetectorList* detectors) {
                // The handle is empty once the object has been destroyed, and the line then starts
                // with "?". A missing list means that no detector holds the object any more,
                // written as "-".
                std::string line = go ? go->Name() : "?";
                if (!detectors) line += " -";
                // A range-for cannot run over a null pointer, so an empty list takes its place.
                // The names keep the list's order, newest detector first.
                for (const auto& detector : detectors ? *detectors : DetectorList{}) line += " " + detector->Name();
                changes.push_back(line);
            });
    }

    void WalkTo(float x) {
        ObjectAt("/Visitor").SetPosition({x, 0, 0});
        // The jump is noticed when physics runs, and the frames give enters and exits time to
        // arrive before a test looks.
        RunFrames(3);
    }
    // Hands over the lines and empties the list, so each check sees just what happened since the
    // previous call.
    std::vector<std::string> Changes() { return std::exchange(changes, {}); }

    std::vector<std::string> changes;
    // Declared after changes and so destroyed before it: the handler writes into that vector,
    // which should not go first.
    Subscription heard;
};

TEST_F(Detection, NestedVolumesAnnounceTheDetectorsThatHoldAnObjectNewestFirst) {
    auto& hall = At<TriggerDetection>("/Hall");
    std::vector<bool> states;
    auto watching = hall.onStateChange.Subscribe([&](bool s) { states.push_back(s); });

    // Two colliders enter the hall: counted twice, announced once.
    WalkTo(-3);
    EXPECT_TRUE(hall.State());
    EXPECT_THAT(Changes(), testing::ElementsAre("Visitor Hall"));
    // At 0 the visitor is in both volumes. The doorway was entered last and comes first in the
    // list, and at 3 it drops out and leaves the hall.
    WalkTo(0);
    EXPECT_THAT(Changes(), testing::ElementsAre("Visitor Doorway Hall"));
    WalkTo(3);
    EXPECT_THAT(Changes(), testing::ElementsAre("Visitor Hall"));
    WalkTo(20);
    EXPECT_THAT(Changes(), testing::ElementsAre("Visitor -"));
    EXPECT_FALSE(hall.State());
    EXPECT_THAT(states, testing::ElementsAre(true, false));
}

TEST_F(Detection, DeactivatedOrDestroyedObjectsLeaveAtTheNextFrames) {
    WalkTo(-3);
    Changes();
    // Nothing walks out here, so the detector has to notice by itself that the object is inactive.
    // It takes one entry off the count per frame: two colliders, hence 2, 1, 0 and two frames.
    ObjectAt("/Visitor").SetActive(false);
    RunFrames(1);
    EXPECT_TRUE(At<TriggerDetection>("/Hall").State()) << "Entered with two colliders, it takes two frames.";
    RunFrames(1);
    EXPECT_FALSE(At<TriggerDetection>("/Hall").State());
    EXPECT_THAT(Changes(), testing::ElementsAre("Visitor -"));

    ObjectAt("/Visitor").SetActive(true);
    WalkTo(0);
    Changes();
    // The handle is empty by the time the exits are told. The hall lets go first, leaving the
    // doorway in the list, then the doorway does, so two lines appear.
    DestroyNow(ObjectAt("/Visitor"));
    RunFrames(2);
    EXPECT_FALSE(At<TriggerDetection>("/Hall").State());
    EXPECT_FALSE(At<TriggerDetection>("/Doorway").State());
    EXPECT_THAT(Changes(), testing::ElementsAre("? Doorway", "? -"));
}

TEST_F(Detection, ObjectsSwitchByWhichVolumesHoldTheDetectedObject) {
    Make(R"({"name": "Lamp", "active": false})");
    Make(R"({"name": "Both", "active": false})");
    Make(R"({"name": "Any", "active": false})");
    // The three items cover the ways to check: by default the newest detector has to be named,
    // NeedAll wants each named volume in the list, and CheckAll looks through the whole list, here
    // inverted, so being in the hall keeps Any off.
    Make(R"({"name": "Switch", "components": [{"type": "ObjectDetectionTest", "items": [
        {"triggerNames": ["Doorway"], "targets": ["/Lamp"]},
        {"triggerNames": ["Hall", "Doorway"], "checkType": "NeedAll", "targets": ["/Both"]},
        {"triggerNames": ["Hall"], "checkType": "CheckAll", "invert": true, "targets": ["/Any"]}]}]})");
    auto active = [&](const char* path) { return ObjectAt(path).IsActive(); };
    WalkTo(-3);
    EXPECT_FALSE(active("/Lamp"));
    EXPECT_FALSE(active("/Any"));
    WalkTo(0);
    EXPECT_TRUE(active("/Lamp"));
    EXPECT_TRUE(active("/Both"));
    WalkTo(3);
    EXPECT_FALSE(active("/Lamp"));
    EXPECT_FALSE(active("/Both")) << "The newest detector is the hall again, and the list changed.";
    WalkTo(20);
    EXPECT_FALSE(active("/Lamp")) << "Leaving the last volume leaves the targets as they are.";
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(Detection, LeavingAnOlderVolumeIsSeenWhileTheNewestStaysTheSame) {
    // A porch that straddles the hall's wall.
    Make(R"({"name": "Porch", "position": [5, 0, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 4, 2]}, {"type": "TriggerDetection"}]})");
    Make(R"({"name": "Both", "active": false})");
    Make(R"({"name": "Switch", "components": [{"type": "ObjectDetectionTest", "items": [
        {"triggerNames": ["Hall", "Porch"], "checkType": "NeedAll", "targets": ["/Both"]}]}]})");
    // The hall must be entered first to be the older of the two. At 4.6 the visitor spans 4.35 to
    // 5.0 and is in both. At 5.6 it spans 5.35 to 6.0, past the hall's wall at 5 but still within
    // the porch, which ends at 6.
    WalkTo(-3);
    WalkTo(4.6f);
    EXPECT_TRUE(ObjectAt("/Both").IsActive());
    WalkTo(5.6f);
    EXPECT_THAT(Changes(), testing::Contains("Visitor Porch"));
    // The newest detector is the porch before and after, so a test that reacted to a new first
    // entry alone would leave Both switched on.
    EXPECT_FALSE(ObjectAt("/Both").IsActive()) << "Still in the porch, no longer in the hall.";
}

TEST_F(Detection, TagsFilterAndContactsKeepAPlainList) {
    // The gate stands at z 30, far from the hall, so the earlier volumes have no part in this. The
    // visitor does carry a tag, yet an empty list admits none.
    Make(R"({"name": "Gate", "position": [0, 0, 30], "components": [{"type": "BoxCollider", "isTrigger": true,
        "size": 4}, {"type": "TriggerDetection", "checkTags": true, "tagList": []}]})");
    ObjectAt("/Visitor").SetPosition({0, 0, 30});
    RunFrames(3);
    EXPECT_FALSE(At<TriggerDetection>("/Gate").State()) << "An empty tag list lets nothing in.";

    Make(R"({"name": "Wall", "position": [0, 0, 60], "components": [{"type": "BoxCollider", "size": 2},
        {"type": "CollisionDetection", "checkTags": true, "tagList": ["Player"]}]})");
    Make(R"({"name": "Ball", "position": [0, 3, 60], "tag": "Player", "components": [{"type": "SphereCollider",
        "radius": 0.5}, {"type": "RigidBody"}]})");
    auto& wall = At<CollisionDetection>("/Wall");
    // The ball falls from y 3 onto a wall whose top is at 1, so the wait ends at the first contact
    // rather than after a guessed time.
    ASSERT_TRUE(RunUntil([&] { return wall.State(); }));
    RunFor(1);
    EXPECT_TRUE(wall.State()) << "Resting on it, the ball stays in contact.";
    // The ball has a single collider, so one frame is enough for the contact to be dropped.
    ObjectAt("/Ball").SetActive(false);
    RunFrames(1);
    EXPECT_FALSE(wall.State());
}

TEST_F(Detection, FlatTriggersAndFlatContactsFollowRealRectangles) {
    Make(R"({"name": "Zone", "position": [100, 0, 0], "components": [{"type": "BoxCollider2d", "isTrigger": true,
        "size": [4, 4]}, {"type": "Trigger2dDetection"}]})");
    Make(R"({"name": "Plate", "position": [200, 0, 0], "components": [{"type": "BoxCollider2d", "size": [4, 4]},
        {"type": "Collision2dDetection", "checkTags": true, "tagList": ["Player"]}]})");
    Make(R"({"name": "Token", "position": [150, 0, 0], "tag": "Player", "components": [{"type": "BoxCollider2d"}]})");
    auto& zone = At<Trigger2dDetection>("/Zone");
    auto& plate = At<Collision2dDetection>("/Plate");
    struct Step {
        float x;
        bool inZone, onPlate;
    };
    // The zone covers x from 98 to 102 and the plate 198 to 202. The stops at 150 and 300 lie
    // clear of both, so each detector is seen to let go as well as to take hold.
    for (const Step& step : {Step{101, true, false}, Step{150, false, false}, Step{201.5f, false, true}, Step{300, false, false}}) {
        ObjectAt("/Token").SetPosition({step.x, 0, 0});
        RunFrames(2);
        EXPECT_EQ(zone.State(), step.inZone) << step.x;
        EXPECT_EQ(plate.State(), step.onPlate) << step.x;
        // The list of objects inside must agree with the state: one entry for the token while it
        // is in the zone, and none left over once it has gone.
        EXPECT_EQ(zone.Inside().size(), step.inZone ? 1U : 0U) << step.x;
    }
}

}  // namespace
}  // namespace Testing
