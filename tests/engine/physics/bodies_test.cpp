// Rigid bodies moved by the fixed step, and the contacts it reports.

#include "engine/physics/physics.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

/// Writes down what the colliders of its object meet.
class ContactLog : public Behaviour, public ContactListener {
public:
    std::vector<std::string> lines;

    void OnTriggerEnter(Collider& other) override { lines.push_back("trigger enter " + NameOf(other)); }
    void OnTriggerExit(Collider& other) override { lines.push_back("trigger exit " + NameOf(other)); }
    void OnCollisionEnter(const Collision& collision) override {
        lines.push_back("collision enter " + NameOf(*collision.collider));
        // Keeps the contacts of the latest collision only; an exit leaves them in place.
        contacts = collision.contacts;
    }
    void OnCollisionExit(const Collision& collision) override {
        lines.push_back("collision exit " + NameOf(*collision.collider));
    }

    std::vector<ContactPoint> contacts;

    // Hands over the lines and leaves the list empty, so each check sees only what happened since
    // the one before.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

private:
    static std::string NameOf(const Collider& collider) {
        // Marks spheres, so that the events of a box and a ball on the same object can be told
        // apart.
        return collider.Owner().Name() + (dynamic_cast<const SphereCollider*>(&collider) ? " ball" : "");
    }
};

// Makes the type known by name, so the scenes below can list "ContactLog" among their components.
ENGINE_REGISTER(ContactLog);

// Fixture with a floor whose top lies at y = 0 and a trigger zone that spans x 4 to 6, y 0 to 2
// and z -1 to 1. Both carry a ContactLog, as does each Crate(), so a contact can be checked from
// either side. The tests move time on with RunFor() or RunFrames(), or step physics directly with
// Physics::Simulate().
class Bodies : public EngineTest {
protected:
    Bodies() {
        LoadScene(R"([
            {"name": "Floor", "position": [0, -0.5, 0], "components": [
                {"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "ContactLog"}]},
            {"name": "Zone", "position": [5, 1, 0], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "ContactLog"}]}
        ])");
    }

    // `extra` goes into the RigidBody, not the object, and must be empty or begin with a comma.
    SceneObject& Crate(std::string_view extra = "") {
        return Make(fmt::format(R"({{"name": "Crate", "position": [0, 3, 0], "components": [
            {{"type": "BoxCollider"}}, {{"type": "RigidBody"{}}}, {{"type": "ContactLog"}}]}})",
                                extra));
    }

    // Reading a log also empties it.
    std::vector<std::string> Log(std::string_view path) { return At<ContactLog>(path).Take(); }
};

TEST_F(Bodies, FallUnderGravityAndComeToRestOnTheFloor) {
    SceneObject& crate = Crate();
    RunFor(0.25);
    EXPECT_LT(crate.Position().y, 3);
    EXPECT_LT(At<RigidBody>("/Crate").Velocity().y, -1);
    RunFor(3);
    // The box is 1 high, so at rest its centre is 0.5 above the floor.
    EXPECT_NEAR(crate.Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(At<RigidBody>("/Crate").Velocity().y, 0, 0.05f);
    // Exactly one entry: settling and resting must not report the same contact again.
    EXPECT_THAT(Log("/Crate"), testing::ElementsAre("collision enter Floor"));
    EXPECT_THAT(Log("/Floor"), testing::ElementsAre("collision enter Crate"));
    ASSERT_FALSE(At<ContactLog>("/Crate").contacts.empty());
    // In the crate's log the normal points up, away from the floor and towards the crate.
    EXPECT_NEAR(At<ContactLog>("/Crate").contacts[0].normal.y, 1, 0.01f);

    // Resting, it wakes when what it rests on goes.
    RunFor(3);
    // The crate must really be asleep first, or the fall after the floor is destroyed would prove
    // nothing about waking.
    EXPECT_TRUE(At<RigidBody>("/Crate").IsSleeping());
    DestroyNow(ObjectAt("/Floor"));
    RunFor(0.5);
    EXPECT_LT(crate.Position().y, -0.5f);
}

TEST_F(Bodies, StayPutWithoutGravityAndMoveByVelocitiesAndForces) {
    SceneObject& crate = Crate(R"(, "useGravity": false, "mass": 2)");
    RigidBody& body = At<RigidBody>("/Crate");
    RunFor(1);
    EXPECT_NEAR(crate.Position().y, 3, 1e-4f);

    struct Case {
        ForceMode mode;
        Vec3 given;
        float speed;  // Along x after one fixed step, for a mass of 2.
    };
    const float step = Time::FixedDelta();
    // VelocityChange ignores the mass and Impulse divides by it: 1 / 2 = 0.5. Force and
    // Acceleration also scale with the step; if that were 0.02 s, they would give 10 / 2 * 0.02 =
    // 0.1 and 10 * 0.02 = 0.2.
    for (const Case& c :
         {Case{ForceMode::VelocityChange, Vec3(1, 0, 0), 1}, Case{ForceMode::Impulse, Vec3(1, 0, 0), 0.5f},
          Case{ForceMode::Force, Vec3(10, 0, 0), 10 / 2.0f * step},
          Case{ForceMode::Acceleration, Vec3(10, 0, 0), 10 * step}}) {
        // Starts each case from rest, since the speeds would otherwise add up.
        body.SetVelocity(Vec3(0));
        body.AddForce(c.given, c.mode);
        Physics::Simulate(step);
        EXPECT_NEAR(body.Velocity().x, c.speed, 1e-3f) << EnumName(c.mode);
    }

    body.SetVelocity(Vec3(0, 0, 2));
    const float z = crate.Position().z;
    Physics::Simulate(0.5f);
    // 2 units a second for 0.5 s move the crate by 1.
    EXPECT_NEAR(crate.Position().z, z + 1, 1e-3f);
    body.SetUseGravity(true);
    Physics::Simulate(0.1f);
    EXPECT_LT(body.Velocity().y, -0.5f);
}

TEST_F(Bodies, KinematicOnesFollowTheirPoseAndPushTheOthers) {
    SceneObject& ram = Make(R"({"name": "Ram", "position": [-3, 0.5, 0], "components": [
        {"type": "BoxCollider"}, {"type": "RigidBody", "isKinematic": true}]})");
    SceneObject& crate = Crate();
    crate.SetPosition(Vec3(0, 0.5f, 0));
    RunFor(0.5);
    // 60 moves of 0.05 bring the ram from x = -3 to 0 in small steps, so that it meets the crate
    // on the way instead of jumping into it.
    for (int i = 0; i < 60; ++i) {
        ram.Move(Vec3(0.05f, 0, 0));
        RunFrames();
    }
    // The ram ends exactly where it was sent: neither gravity nor the crate's resistance moves it.
    EXPECT_NEAR(ram.Position().x, 0, 1e-4f);
    EXPECT_NEAR(ram.Position().y, 0.5f, 1e-4f);
    // The ram's front face ends at x = 0.5 and the crate is half a unit deep, so its centre has to
    // be pushed to about 1.
    EXPECT_GT(crate.Position().x, 0.9f);
}

TEST_F(Bodies, ReportTriggersPerColliderPairAndNoExitForADisabledCollider) {
    // The ball sits 3 along z from the box, so that one of the two can be in the zone while the
    // other is outside. Being kinematic, the crate stays wherever the test puts it.
    SceneObject& crate = Make(R"({"name": "Crate", "position": [0, 5, 0], "components": [
        {"type": "BoxCollider"}, {"type": "SphereCollider", "center": [0, 0, 3], "radius": 0.5},
        {"type": "RigidBody", "isKinematic": true}, {"type": "ContactLog"}]})");
    RunFrames(2);
    EXPECT_THAT(Log("/Zone"), testing::IsEmpty());

    // The box comes in, then the ball while the box leaves: each collider counts on its own.
    crate.SetPosition(Vec3(5, 1, -6));
    // With the crate at z = -6 the ball reaches only to -2.5, still short of the zone's edge at
    // -1.
    RunFrames(4);
    EXPECT_THAT(Log("/Zone"), testing::IsEmpty());
    crate.SetPosition(Vec3(5, 1, 0));
    RunFrames(4);
    EXPECT_THAT(Log("/Zone"), testing::ElementsAre("trigger enter Crate"));
    // Now the box spans z -3.5 to -2.5, outside the zone, and the ball is centred at 0, inside it.
    crate.SetPosition(Vec3(5, 1, -3));
    RunFrames(4);
    EXPECT_THAT(Log("/Zone"), testing::ElementsAre("trigger exit Crate", "trigger enter Crate ball"));

    // Switched off inside: nobody hears of it leaving.
    At<SphereCollider>("/Crate").SetEnabled(false);
    RunFrames(4);
    EXPECT_THAT(Log("/Zone"), testing::IsEmpty());
    // The box returns while the ball is still disabled, so a single entry is due.
    crate.SetPosition(Vec3(5, 1, 0));
    RunFrames(4);
    EXPECT_THAT(Log("/Zone"), testing::ElementsAre("trigger enter Crate"));
    crate.SetActive(false);
    RunFrames(4);
    EXPECT_THAT(Log("/Zone"), testing::IsEmpty());
    // The crate's log wasn't read before, so it holds the whole story: box in, box out, ball in,
    // box in. The one exit is the box's; neither switching off the ball nor the whole object added
    // another.
    EXPECT_THAT(Log("/Crate"), testing::ElementsAre("trigger enter Zone", "trigger exit Zone", "trigger enter Zone",
                                                    "trigger enter Zone"));
}

TEST_F(Bodies, ReportCollisionsEndingWhenTheyPart) {
    SceneObject& crate = Crate();
    RunFor(2);
    EXPECT_THAT(Log("/Crate"), testing::ElementsAre("collision enter Floor"));
    At<RigidBody>("/Crate").SetVelocity(Vec3(0, 8, 0));
    // Short enough that the crate is still in the air when its height is checked.
    RunFor(0.3);
    EXPECT_GT(crate.Position().y, 1);
    EXPECT_THAT(Log("/Crate"), testing::ElementsAre("collision exit Floor"));
    // The floor's log is read here for the first time, so it holds both events, while the crate's
    // was emptied before the jump.
    EXPECT_THAT(Log("/Floor"), testing::ElementsAre("collision enter Crate", "collision exit Crate"));
}

TEST_F(Bodies, CarryTheCollidersBelowThemAndTellTheirObjectOfTheirContacts) {
    // The cart has no collider of its own and stands on its wheel, whose centre is 1 below it with
    // a radius of 0.5; the cart therefore rests at 1.5. The contact has to reach the log on the
    // body's object and the one on the collider's object.
    SceneObject& cart = Make(R"({"name": "Cart", "position": [0, 3, 0],
        "components": [{"type": "RigidBody"}, {"type": "ContactLog"}],
        "children": [{"name": "Wheel", "position": [0, -1, 0], "components": [
            {"type": "SphereCollider", "radius": 0.5}, {"type": "ContactLog"}]}]})");
    RunFor(3);
    EXPECT_NEAR(cart.Position().y, 1.5f, 0.05f);
    EXPECT_THAT(Log("/Cart"), testing::ElementsAre("collision enter Floor"));
    EXPECT_THAT(Log("/Cart/Wheel"), testing::ElementsAre("collision enter Floor"));
    const auto hit = Physics::Raycast({Vec3(0, 5, 0), Axes::Down});
    ASSERT_TRUE(hit);
    // The hit names the object that holds the collider, but the body is the one further up, on the
    // cart.
    EXPECT_EQ(hit->Object().Name(), "Wheel");
    EXPECT_EQ(hit->Body(), &At<RigidBody>("/Cart"));

    // Taken off, the wheel stands where it was and the cart, with nothing to stand on, falls.
    SceneObject& wheel = ObjectAt("/Cart/Wheel");
    // Unparenting keeps the wheel's place in the world but leaves it without a body, so it no
    // longer falls. Its path changes to "/Wheel".
    wheel.SetParent(nullptr);
    RunFor(0.5);
    EXPECT_LT(cart.Position().y, 0.5f);
    EXPECT_NEAR(wheel.Position().y, 0.5f, 0.05f);
    EXPECT_EQ(At<SphereCollider>("/Wheel").AttachedBody(), nullptr);
    EXPECT_EQ(Physics::Raycast({Vec3(0, 5, 0), Axes::Down})->Object().Name(), "Wheel");
}

TEST_F(Bodies, StandStillWhileAutomaticSimulationIsOff) {
    Make(R"({"name": "Settings", "components": [{"type": "PhysicsSettings", "autoSimulation": false,
                                                   "gravity": [0, -20, 0]}]})");
    SceneObject& crate = Crate();
    RunFor(1);
    // Compared exactly, because not a single step may have run.
    EXPECT_EQ(crate.Position().y, 3);
    Physics::Simulate(0.1f);
    // Gravity of -20 over 0.1 s gives -2, so an explicit call still simulates and uses the gravity
    // from the settings.
    EXPECT_NEAR(At<RigidBody>("/Crate").Velocity().y, -2, 1e-3f);
    EXPECT_LT(crate.Position().y, 3);
    // From here the frames drive the simulation again, and the crate falls to its usual rest on
    // the floor.
    Physics::SetAutoSimulation(true);
    RunFor(2);
    EXPECT_NEAR(crate.Position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace Testing
