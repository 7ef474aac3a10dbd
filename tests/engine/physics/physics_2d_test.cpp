// Flat rectangles: their overlaps, the contacts they report and the rays that meet them.

#include "engine/physics/physics_2d.h"
#include "engine/physics/physics.h"
#include "support/engine_test.h"

namespace Testing {
namespace {

using namespace Engine;

// Collects the contact callbacks its object receives as one line of text each, with the kind of
// contact and the other object's name. The kind tells which callback ran, so a trigger overlap
// reported as a collision would fail the comparisons below.
class FlatLog : public Behaviour, public ContactListener {
public:
    std::vector<std::string> lines;
    void OnTriggerEnter2d(BoxCollider2d& other) override { lines.push_back("trigger enter " + other.Name()); }
    void OnTriggerExit2d(BoxCollider2d& other) override { lines.push_back("trigger exit " + other.Name()); }
    void OnCollisionEnter2d(BoxCollider2d& other) override { lines.push_back("collision enter " + other.Name()); }
    void OnCollisionExit2d(BoxCollider2d& other) override { lines.push_back("collision exit " + other.Name()); }
};

ENGINE_REGISTER(FlatLog);

// Three rectangles that start apart. Room spans x -2 to 2 and y -1 to 1. Desk is a square turned
// by 45 degrees, so its corners lie sqrt(2), about 1.41, from its centre along the axes. Chair's
// offset is scaled with it: its centre is at -10 + 0.5 * 2 = -9 and it spans x -10 to -8.
class Flat : public EngineTest {
protected:
    Flat() {
        LoadScene(R"([
            {"name": "Room", "position": [0, 0, 0], "components": [
                {"type": "BoxCollider2d", "isTrigger": true, "size": [4, 2]}, {"type": "FlatLog"}]},
            {"name": "Desk", "position": [10, 0, 0], "rotation": [0, 0, 45], "components": [
                {"type": "BoxCollider2d", "size": [2, 2]}, {"type": "FlatLog"}]},
            {"name": "Chair", "position": [-10, 0, 0], "scale": [2, 1, 1], "components": [
                {"type": "BoxCollider2d", "offset": [0.5, 0]}, {"type": "FlatLog"}]}
        ])");
    }

    // Takes the lines out and leaves the log empty, so each expectation sees just what came since
    // the last read of that object.
    std::vector<std::string> Log(std::string_view path) { return std::exchange(At<FlatLog>(path).lines, {}); }
};

TEST_F(Flat, RectanglesTurnAndScaleWithTheirObjects) {
    struct Case {
        const char* object;
        Vec2 point;
        bool inside;
    };
    // The two Desk points tell a turned square from an upright one: (10, 1.35) is inside only
    // because a corner points up, and (10.9, 0.9) would be inside if the rotation were ignored.
    const Case cases[] = {
        {"/Room", {1.9f, 0.9f}, true},   {"/Room", {2.1f, 0}, false},  {"/Desk", {10, 1.35f}, true},
        {"/Desk", {10.9f, 0.9f}, false}, {"/Chair", {-9.1f, 0}, true}, {"/Chair", {-10.9f, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At<BoxCollider2d>(c.object).Contains(c.point), c.inside) << c.object << " " << c.point.x;
    }
}

TEST_F(Flat, OverlapsAreReportedOnceAsTheyBeginAndEnd) {
    SceneObject& desk = ObjectAt("/Desk");
    SceneObject& chair = ObjectAt("/Chair");
    RunFor(0.1);
    EXPECT_THAT(Log("/Room"), testing::IsEmpty());

    desk.SetPosition(Vec3(2.5f, 0, 0));   // Its corner reaches into the room.
    chair.SetPosition(Vec3(3.9f, 0, 0));  // It overlaps the desk, outside the room.
    RunFor(0.1);
    // The desk's left corner is at 2.5 - 1.41 = 1.09, inside the room's edge at 2. Its right
    // corner at 3.91 just passes the chair's left side at 3.9. An exact list also fails if a
    // lasting overlap is reported twice.
    EXPECT_THAT(Log("/Room"), testing::ElementsAre("trigger enter Desk"));
    EXPECT_THAT(Log("/Desk"), testing::UnorderedElementsAre("trigger enter Room", "collision enter Chair"));
    EXPECT_THAT(Log("/Chair"), testing::ElementsAre("collision enter Desk"));

    chair.SetPosition(Vec3(20, 0, 0));
    RunFor(0.1);
    EXPECT_THAT(Log("/Desk"), testing::ElementsAre("collision exit Chair"));
    At<BoxCollider2d>("/Desk").SetEnabled(false);
    RunFor(0.1);
    // The room still overlapped the desk when the desk's collider was disabled, and its log is
    // expected to stay empty: no exit line comes from disabling.
    EXPECT_THAT(Log("/Room"), testing::IsEmpty());
}

TEST_F(Flat, RaysMeetTheNearestRectangleOutsideThem) {
    const auto hit = Physics2d::Raycast({-20, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->Name(), "Chair");
    EXPECT_NEAR(hit->distance, 10, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-4f);

    // From inside the room the room is passed over; the desk's corner points at it.
    const auto fromRoom = Physics2d::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(fromRoom);
    EXPECT_EQ(fromRoom->collider->Name(), "Desk");
    EXPECT_NEAR(fromRoom->distance, 10 - std::sqrt(2.0f), 1e-4f);

    // The desk's corner is 8.59 away, beyond the length of 5, and the room around the origin does
    // not count.
    EXPECT_FALSE(Physics2d::Raycast({0, 0}, {1, 0}, 5));
    EXPECT_FALSE(Physics2d::Raycast({-20, 0}, {1, 0}, Infinity, ~LayerMask::Of(kDefaultLayer)));
    // This ray starts outside all three, so the room is hit here although it is a trigger. At y
    // 0.1 it crosses the desk's sides and not the exact corner.
    EXPECT_EQ(Physics2d::RaycastAll({-20, 0.1f}, {1, 0}).size(), 3u);
}

}  // namespace
}  // namespace Testing
