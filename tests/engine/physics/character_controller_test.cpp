// The character controller walking through a small building: stairs, slopes, walls and triggers.

#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

/// Writes down what the controller on its object runs into, and what enters its trigger.
class HitLog : public Behaviour, public ContactListener {
public:
    std::vector<std::string> hits;
    std::vector<std::string> triggers;

    void OnControllerHit(const ControllerHit& hit) override {
        if (hits.empty() || hits.back() != hit.collider->Owner().Name()) hits.push_back(hit.collider->Owner().Name());
    }
    void OnTriggerEnter(Collider& other) override { triggers.push_back("enter " + other.Owner().Name()); }
    void OnTriggerExit(Collider& other) override { triggers.push_back("exit " + other.Owner().Name()); }
};

ENGINE_REGISTER(HitLog);

class Walking : public EngineTest {
protected:
    Walking() {
        // A floor whose top is at 0; five steps of 0.2 up to a landing at 1, with a wall across its far end at z 8.
        std::string objects = R"([
            {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
            {"name": "Landing", "position": [0, 0.5, 6.25], "components": [{"type": "BoxCollider", "size": [10, 1, 3.5]}]},
            {"name": "Wall", "position": [0, 2, 8.1], "components": [{"type": "BoxCollider", "size": [10, 4, 0.2]}]},
            {"name": "Walker", "position": [0, 1.08, 0], "components": [
                {"type": "CharacterController", "radius": 0.4}, {"type": "HitLog"}]})";
        for (int i = 0; i < 5; ++i) {
            const float height = 0.2f * static_cast<float>(i + 1);
            objects += fmt::format(R"(, {{"name": "Step{}", "position": [0, {}, {}], "components": [
                {{"type": "BoxCollider", "size": [3, {}, 0.5]}}]}})",
                                   i, height / 2, 2.25f + 0.5f * static_cast<float>(i), height);
        }
        LoadScene(objects + "]");
    }

    CharacterController& Walker() { return At<CharacterController>("/Walker"); }
    HitLog& Log() { return At<HitLog>("/Walker"); }

    /// Several moves a frame, as a walker with a few inputs makes them.
    void Walk(Vec3 perMove, int frames) {
        for (int i = 0; i < frames; ++i) {
            for (int j = 0; j < 3; ++j) Walker().Move(perMove);
            RunFrames();
        }
    }

    /// The height of the bottom of the capsule.
    float Feet() { return Walker().Owner().Position().y - 1; }
};

TEST_F(Walking, ClimbsTheStairAndStopsAtTheWall) {
    Walk(Vec3(0, 0, 0.1f), 30);
    const Vec3 at = Walker().Owner().Position();
    EXPECT_NEAR(at.z, 8 - 0.4f - 0.08f, 0.03f);
    EXPECT_NEAR(Feet(), 1 + 0.08f, 0.03f);
    EXPECT_NEAR(at.x, 0, 1e-4f);
    EXPECT_TRUE(Walker().IsGrounded());
    EXPECT_TRUE(Any(Walker().Flags(), CollisionFlags::Sides));
    EXPECT_THAT(Log().hits, testing::Contains("Wall"));

    // And comes down again, keeping to each step.
    for (int i = 0; i < 80; ++i) {
        Walker().Move(Vec3(0, 0, -0.1f));
        EXPECT_TRUE(Walker().IsGrounded()) << "at z " << Walker().Owner().Position().z;
    }
    EXPECT_NEAR(Feet(), 0.08f, 0.03f);
}

TEST_F(Walking, ClimbsWhatIsLowAndGentleEnoughAndNothingElse) {
    struct Case {
        const char* what;
        const char* pose;  // Of a box ahead, beyond z 2.
        const char* size;
        bool climbs;
    };
    const Case cases[] = {
        {"a step within reach", R"("position": [0, 0.125, -8])", "[3, 0.25, 10]", true},
        {"a step too high", R"("position": [0, 0.2, -8])", "[3, 0.4, 10]", false},
        {"a slope of 30 degrees", R"("position": [0, 0, -8], "rotation": [30, 0, 0])", "[3, 0.5, 12]", true},
        {"a slope of 60 degrees", R"("position": [0, 0, -8], "rotation": [60, 0, 0])", "[3, 0.5, 12]", false},
    };
    for (const Case& c : cases) {
        SceneObject& obstacle = Make(fmt::format(R"({{"name": "Obstacle", {}, "components": [
            {{"type": "BoxCollider", "size": {}}}]}})",
                                                 c.pose, c.size));
        Walker().Owner().SetPosition(Vec3(0, 1.08f, -1));
        Walk(Vec3(0, 0, -0.05f), 60);
        EXPECT_EQ(Feet() > 0.15f, c.climbs) << c.what << ": feet at " << Feet();
        DestroyNow(obstacle);
    }
}

TEST_F(Walking, SlidesAlongAWallItMeetsAtAnAngle) {
    Walker().Owner().SetPosition(Vec3(-3, 2.08f, 7));
    Walk(Vec3(0.1f, 0, 0.1f), 10);
    const Vec3 at = Walker().Owner().Position();
    EXPECT_NEAR(at.z, 8 - 0.4f - 0.08f, 0.03f);
    EXPECT_GT(at.x, -3 + 2.5f);
}

TEST_F(Walking, HasNoGravityOfItsOwnAndTeleportsWhenItsPositionIsSet) {
    // In the air it goes on level, and is not on the ground.
    Walker().Owner().SetPosition(Vec3(0, 6, -10));
    Walk(Vec3(0.2f, 0, 0), 5);
    EXPECT_NEAR(Walker().Owner().Position().x, 3, 1e-3f);
    EXPECT_NEAR(Feet(), 5, 1e-4f);
    EXPECT_FALSE(Walker().IsGrounded());
    // A fall given to it lands it on what is below.
    Walker().Owner().SetPosition(Vec3(0, 5, -10));
    Walker().Move(Vec3(0, -10, 0));
    EXPECT_NEAR(Feet(), 0.08f, 0.03f);
    EXPECT_TRUE(Walker().IsGrounded());

    // Beyond the wall in one jump, and walking on from there.
    Walker().Owner().SetPosition(Vec3(0, 1.08f, 9));
    Walker().Move(Vec3(0, 0, -0.3f));
    EXPECT_NEAR(Walker().Owner().Position().z, 8.2f + 0.4f + 0.08f, 0.03f);
}

TEST_F(Walking, AMoveSteeperThanAStepMeetsTheWallOnItsLine) {
    // The wall's top is at 4. Each move's line meets the wall well below it; taken up first or across first, the
    // capsule would clear it and end beyond, at z 9.5.
    struct Case {
        const char* what;
        Vec3 from;
        Vec3 motion;
    };
    for (const Case& c : {Case{"diving across", {0, 5.2f, 6.5f}, {0, -3, 3}}, Case{"climbing across", {0, 2.08f, 6.5f}, {0, 4, 3}}}) {
        Walker().Owner().SetPosition(c.from);
        RunFrames();
        Log().hits.clear();
        Walker().Move(c.motion);
        EXPECT_LT(Walker().Owner().Position().z, 8 - 0.4f) << c.what;
        EXPECT_TRUE(Any(Walker().Flags(), CollisionFlags::Sides)) << c.what;
        EXPECT_THAT(Log().hits, testing::Contains("Wall")) << c.what;
    }
}

TEST_F(Walking, TellsWhatItRunsIntoAndSetsOffTriggers) {
    Make(R"({"name": "Hall", "position": [0, 1, -4], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 2]}, {"type": "HitLog"}]})");
    Walk(Vec3(0, 0, -0.1f), 10);
    EXPECT_EQ(At<HitLog>("/Hall").triggers, std::vector<std::string>{"enter Walker"});
    EXPECT_EQ(Log().triggers, std::vector<std::string>{"enter Hall"});
    EXPECT_EQ(Log().hits, std::vector<std::string>{"Floor"});
    Walk(Vec3(0, 0, -0.1f), 20);
    EXPECT_EQ(At<HitLog>("/Hall").triggers, (std::vector<std::string>{"enter Walker", "exit Walker"}));

    // Rays meet it like any collider.
    const auto hit = Physics::Raycast({Walker().Owner().Position() + Vec3(0, 0, 5), Axes::Back});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object().Name(), "Walker");
    EXPECT_NEAR(hit->distance, 5 - 0.4f, 1e-3f);
}

}  // namespace
}  // namespace Testing
