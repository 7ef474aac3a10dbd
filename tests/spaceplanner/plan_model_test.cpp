/*
 * Builds small floor plans in memory, edits them and checks what is left of their vertices, walls
 * and rooms. Every test goes through Floor, which owns one scene and wraps the calls that create
 * elements. The tests keep their own shared pointers, so an element that has left the plan can
 * still be handed to Holds. Vertices must exist before the walls and rooms that name them, and the
 * edit under test comes last, since most expectations concern its side effects on neighbours.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "spaceplanner/model/plan_scene.h"

namespace Morvane::SpacePlanner {
namespace {

using Engine::Vec2;
using State = AbstractSpacePlannerBaseSceneElement::ElementConstraintState;

// Each Floor has its own scene, so elements of one case cannot change the counts or the
// nearest-element searches of another.
struct Floor {
    std::shared_ptr<SpacePlannerScene> plan = SpacePlannerScene::Create();
    std::shared_ptr<SpacePlannerVertice> At(Vec2 p) { return plan->CreateVertice(p); }
    std::shared_ptr<SpacePlannerEdge> Wall(const std::shared_ptr<SpacePlannerVertice>& a,
                                           const std::shared_ptr<SpacePlannerVertice>& b, State state = State::Free) {
        // The state is written after creation, so it replaces whatever CreateEdge set, with Free
        // when the caller names none.
        auto edge = plan->CreateEdge(a, b);
        edge->constraintState = state;
        return edge;
    }
    // The argument is used only for its type: callers pass a default-built element, as in
    // Count(SpacePlannerEdge{}), and its value is never read. The cast lets the result be compared
    // with plain int literals.
    int Count(auto kind) const { return static_cast<int>(plan->GetElementList<decltype(kind)>().size()); }
};

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
}

TEST(PlanModel, DeletingAVertexJoinsAStraightWallAndDissolvesLoneNeighbours) {
    {
        Floor f;
        auto a = f.At({0, 0}), m = f.At({1, 0}), b = f.At({2, 0}), top = f.At({1, 1});
        f.Wall(a, m);
        f.Wall(b, m);  // Opposite directions: 180 apart, still straight through.
        f.Wall(b, top);
        f.Wall(top, a);
        auto room = f.plan->CreateBlock({a, m, b, top});
        // The walls a-m and b-m are in line, so one wall a-b takes their place. The room loses m
        // from its list but still has three corners, which is enough for it to stay.
        m->DeleteElement();
        EXPECT_FALSE(f.plan->Holds(m.get()));
        ASSERT_TRUE(f.plan->FindEdge(a.get(), b.get()));
        EXPECT_EQ(f.plan->FindEdge(a.get(), b.get())->constraintState, State::Free);
        EXPECT_TRUE(f.plan->Holds(room.get()));
        EXPECT_EQ(room->GetVertices(), (std::vector{a, b, top}));
    }
    {
        Floor f;
        f.plan->MergeEdgeAngle(10);
        // The walls run along x and y from the corner, 90 degrees apart and so far from straight.
        // No joined wall replaces them, and the plan ends with no wall at all.
        auto corner = f.At({0, 0}), free = f.At({1, 0}), fixed = f.At({0, 1});
        fixed->constraintState = State::Fix;
        f.Wall(corner, free);
        f.Wall(corner, fixed);
        corner->DeleteElement();
        EXPECT_EQ(f.Count(SpacePlannerEdge{}), 0);
        EXPECT_FALSE(f.plan->Holds(free.get())) << "a free neighbour left without walls goes";
        EXPECT_TRUE(f.plan->Holds(fixed.get()));
    }
    {
        Floor f;  // Where a wall already joins the two neighbours, it stays the only one; a room of two corners goes.
        auto a = f.At({0, 0}), m = f.At({1, 0}), b = f.At({2, 0});
        f.Wall(a, m);
        f.Wall(m, b);
        // This wall is Fix while the other two are Free. The later check compares pointers, so it
        // demands this very object and not a new wall between the same ends.
        auto existing = f.Wall(a, b, State::Fix);
        auto sliver = f.plan->CreateBlock({a, m, b});
        m->DeleteElement();
        EXPECT_EQ(f.plan->GetElementList<SpacePlannerEdge>(), std::vector{existing});
        EXPECT_FALSE(f.plan->Holds(sliver.get()));
    }
    {
        Floor f;  // A free vertex on a fixed wall goes once its own wall is gone, and the fixed wall is whole again.
        auto a = f.At({0, 0}), m = f.At({1, 0}), b = f.At({2, 0}), door = f.At({1, 1});
        // The ends are fixed and m is left Free, which makes m the one vertex on this line that
        // may dissolve.
        a->constraintState = b->constraintState = State::Fix;
        f.Wall(a, m, State::Fix);
        f.Wall(m, b, State::Fix);
        // Without the wall to door, m has just its two fixed walls in line, so it can go and leave
        // one fixed wall from a to b.
        f.Wall(m, door)->DeleteElement();
        EXPECT_FALSE(f.plan->Holds(m.get()));
        ASSERT_TRUE(f.plan->FindEdge(a.get(), b.get()));
        EXPECT_EQ(f.plan->FindEdge(a.get(), b.get())->constraintState, State::Fix);
    }
}

TEST(PlanModel, VerticesHeldByFixedWallsSlideAlongThem) {
    Floor f;
    auto a = f.At({0, 0}), b = f.At({4, 0}), v = f.At({2, 0}), c = f.At({2, 3});
    f.Wall(a, v, State::Fix);
    f.Wall(v, b, State::Fix);
    // Both fixed walls lie on y = 0, so the target (3, 5) is projected onto that line and only its
    // x survives.
    v->SetPosition({3, 5});
    ExpectNear(v->position, {3, 0});
    // The projection would be x = 10, past b at x = 4. The vertex stops 0.2 short of that end, at
    // 3.8, so no wall shrinks to nothing.
    v->SetPosition({10, 1});
    ExpectNear(v->position, {3.8f, 0});
    // A third fixed wall in another direction takes away the sliding line. The next target (1, 0)
    // lies on the old line, yet v must stay at 3.8.
    f.Wall(v, c, State::Fix);
    v->SetPosition({1, 0});
    ExpectNear(v->position, {3.8f, 0});
    c->SetPosition({5, 5});
    ExpectNear(c->position, {5, 5});  // One fixed wall holds nothing back.
    // Here the vertex's own state blocks the move, whereas v was held by its walls while being
    // Free itself.
    c->constraintState = State::Fix;
    c->Move({1, 1});
    ExpectNear(c->position, {5, 5});

    // Two fixed ends in one place give no line to slide on: the vertex stays at that place.
    EXPECT_EQ(SpacePlannerVertice::GetClosestPoint({1, 1}, {1, 1}, {5, 5}, 0.2f, 0.2f), Vec2(1, 1));
}

TEST(PlanModel, NeighboursAreOrderedFromTheSharpestRightTurn) {
    Floor f;
    auto centre = f.At({0, 0});
    auto west = f.At({-1, 0}), south = f.At({0, -1}), east = f.At({1, 0}), north = f.At({0, 1});
    // The walls are added clockwise, an order that neither expected list follows, so the result
    // has to come from sorting by angle and not from insertion.
    for (const auto& n : {north, east, south, west}) f.Wall(centre, n);
    // Heading east, west is a half turn back, south a right turn, east straight on and north a
    // left turn.
    EXPECT_EQ(centre->OrderedConnectedVertices360({1, 0}), (std::vector{west, south, east, north}));
    // The cycle is the same, west, south, east, north, but this variant starts it one step
    // earlier, at north.
    EXPECT_EQ(centre->OrderedConnectedVertices180({1, 0}), (std::vector{north, west, south, east}));
}

TEST(PlanModel, MergingKeepsOneWallBetweenTwoVerticesAndTheSurvivor) {
    Floor f;
    auto a = f.At({0, 0}), b = f.At({0.05f, 0}), c = f.At({2, 0}), d = f.At({1, 2});
    f.Wall(a, c);
    f.Wall(b, c);
    f.Wall(a, b);
    f.Wall(b, d);
    f.Wall(d, c);
    auto room = f.plan->CreateBlock({b, c, d});
    // The first argument survives. Wall a-b would join a to itself and goes, b-c would double a-c,
    // and b-d becomes a-d, so five walls shrink to three.
    SpacePlannerVertice::MergeVertice(a, b);
    EXPECT_TRUE(f.plan->Holds(a.get())) << "a free survivor whose only wall went to the absorbed vertex stays";
    EXPECT_FALSE(f.plan->Holds(b.get()));
    EXPECT_EQ(f.Count(SpacePlannerEdge{}), 3) << "a-c once, a-d, d-c";
    EXPECT_EQ(a->EdgeCount(), 2);
    // The survivor takes the place of b in the room's list, so the order of the corners is kept.
    EXPECT_EQ(room->GetVertices(), (std::vector{a, c, d}));
    for (const auto& edge : f.plan->GetElementList<SpacePlannerEdge>()) {
        EXPECT_TRUE(f.plan->Holds(edge->StartVertice().get()));
        EXPECT_TRUE(f.plan->Holds(edge->EndVertice().get()));
    }

    // A merge that leaves a room with two corners takes the room away.
    auto e = f.At({3, 3});
    f.Wall(c, e);
    f.Wall(e, d);
    auto small = f.plan->CreateBlock({c, e, d});
    // Since e turns into d, the list c, e, d would name only c and d.
    SpacePlannerVertice::MergeVertice(d, e);
    EXPECT_FALSE(f.plan->Holds(small.get()));
}

TEST(PlanModel, SplittingAWallKeepsItsEndsApartAndItsRoomsWhole) {
    Floor f;
    auto a = f.At({0, 0}), b = f.At({2, 0}), c = f.At({1, 1});
    auto wall = f.Wall(a, b);  // Free: on a fixed wall a free split vertex would dissolve at the next split.
    f.Wall(b, c);
    f.Wall(c, a);
    auto room = f.plan->CreateBlock({a, b, c});
    // The point is 0.3 below the wall, more than the 0.1 passed in, and still splits it: the new
    // vertex is put on the wall at (1, 0).
    auto split = f.plan->GetOrCreateVertice({1, -0.3f}, 0.1f);
    ExpectNear(split->position, {1, 0});
    EXPECT_FALSE(f.plan->Holds(wall.get()));
    // Three walls, less the one that was split, plus its two halves.
    EXPECT_EQ(f.Count(SpacePlannerEdge{}), 4);
    EXPECT_EQ(f.plan->FindEdge(a.get(), split.get())->constraintState, State::Free);
    // The new vertex must be inserted between a and b, the ends of the split wall; at any other
    // place the outline would cross itself.
    EXPECT_EQ(room->GetVertices(), (std::vector{a, split, b, c}));
    auto nearEnd = f.plan->GetOrCreateVertice({0.1f, -0.3f}, 0.1f);
    // The projection falls at x = 0.1, too close to a, and is pushed to 0.2 from that end.
    ExpectNear(nearEnd->position, {0.2f, 0});
    EXPECT_EQ(room->GetVertices(), (std::vector{a, nearEnd, split, b, c}));
    EXPECT_EQ(f.plan->GetOrCreateVertice({0.2f, 0.05f}, 0.01f), nearEnd);  // A vertex wins over a wall as near.
}

TEST(PlanModel, RoomMeasuresAndOrientation) {
    Floor f;
    // An L-shaped corridor with extra corners along its walls, listed clockwise and then counter-clockwise.
    const std::vector<Vec2> outline{{0, 0}, {0, 2}, {0, 4}, {1, 4}, {1, 1}, {3, 1}, {5, 1}, {5, 0}, {2, 0}};
    std::vector<std::shared_ptr<SpacePlannerVertice>> corners;
    for (Vec2 p : outline) corners.push_back(f.At(p));
    // The modulo joins the last corner to the first and closes the outline.
    for (std::size_t i = 0; i < corners.size(); ++i) f.Wall(corners[i], corners[(i + 1) % corners.size()]);
    auto clockwise = f.plan->CreateBlock(corners);
    std::reverse(corners.begin(), corners.end());
    auto counter = f.plan->CreateBlock(corners);
    EXPECT_EQ(clockwise->IsCounterClockWise(), -1);
    EXPECT_EQ(counter->IsCounterClockWise(), 1);
    // The arms measure 1 by 4 and 4 by 1, 8 in all. RawArea keeps the sign of the direction,
    // negative for clockwise, while Area drops it.
    EXPECT_FLOAT_EQ(clockwise->RawArea(), -8);
    EXPECT_FLOAT_EQ(counter->Area(), 8);
    // The three corners in mid-wall count 180 each, five are right angles and the inner one is
    // 270: 540 + 450 + 270 = 1260.
    EXPECT_FLOAT_EQ(counter->InteriorAngleSum(), (9 - 2) * 180);
    EXPECT_EQ(counter->NbRevolution(), 1);
    EXPECT_TRUE(counter->IsInside(Vec2(0.5f, 3)));
    // (3, 3) lies within the bounding box but in the notch of the L, so a test on bounds alone
    // would fail here.
    EXPECT_FALSE(counter->IsInside(Vec2(3, 3)));
    EXPECT_TRUE(clockwise->IsEqual(*counter));

    Floor flat;
    auto p = flat.At({0, 0}), q = flat.At({1, 0}), r = flat.At({2, 0});
    flat.Wall(p, q);
    flat.Wall(q, r);
    flat.Wall(r, p);
    auto line = flat.plan->CreateBlock({p, q, r});
    EXPECT_TRUE(line->isLooping);
    // Three corners in line enclose no area, so a centroid weighted by area would divide by zero.
    // The expected point is the middle of the line.
    ExpectNear(line->Centroid(), {1, 0});
    // With zero area the two orientation methods differ: this one still picks a side, the other
    // reports 0.
    EXPECT_EQ(line->IsCounterClockWise(), 1);
    EXPECT_EQ(line->IsCounterClockWiseOld(), 0);

    Engine::Log::Capture warnings(Engine::Log::Capture::Printing::Stops);
    // Two entries are dropped, the q that repeats its neighbour and the closing p that repeats the
    // first corner, and two warnings are expected.
    EXPECT_EQ(SpacePlannerBlock::CheckVerticeList({p, q, q, r, p}), (std::vector{p, q, r}));
    EXPECT_EQ(warnings.Take(Engine::Log::Level::Warning).size(), 2u);
}

TEST(PlanModel, AConnectedWallSlidesSidewaysOnly) {
    Floor f;
    auto a = f.At({0, 0}), b = f.At({2, 0}), c = f.At({0, -1});
    auto wall = f.Wall(a, b);
    f.Wall(a, c);
    // Wall a-c hangs on this wall, so only the part of the move across it, (0, 1), is applied; the
    // part along it is lost. The lone wall below takes the full move.
    wall->Move({1, 1});
    ExpectNear(a->position, {0, 1});
    ExpectNear(b->position, {2, 1});
    Floor g;
    auto lone = g.Wall(g.At({0, 0}), g.At({2, 0}));
    lone->Move({1, 1});
    ExpectNear(lone->StartVertice()->position, {1, 1});
}

TEST(PlanModel, WallTypesFollowTheRoomsPlace) {
    using Type = SpacePlannerEdge::EdgeRenderingType;
    Floor f;
    // An office on the facade (bottom) beside a corridor (top), and a second office to its right.
    auto a = f.At({0, 0}), b = f.At({3, 0}), c = f.At({3, 3}), d = f.At({0, 3});
    auto e = f.At({6, 0}), g = f.At({6, 3}), h = f.At({6, 5}), i = f.At({0, 5});
    auto facade = f.Wall(a, b), right = f.Wall(b, c), top = f.Wall(c, d), left = f.Wall(d, a);
    f.Wall(b, e);
    f.Wall(e, g);
    f.Wall(g, c);
    f.Wall(g, h);
    f.Wall(h, i);
    f.Wall(i, d);
    auto office = f.plan->CreateBlock({a, b, c, d});
    f.plan->CreateBlock({b, e, g, c});
    // The tag is what makes this room a corridor for its neighbours, so it must be set before the
    // walls of the office are typed.
    f.plan->CreateBlock({d, c, g, h, i})->AddTag("Circulation");
    // Only the office is processed, so the expectations cover its four walls and no others.
    office->DefineEdgeRendering();
    EXPECT_EQ(facade->edgeRenderingType, Type::None);
    EXPECT_EQ(top->edgeRenderingType, Type::TransparentWithDoor) << "the door opens on the corridor";
    EXPECT_EQ(right->edgeRenderingType, Type::Opaque) << "walls that meet the facade are solid";
    EXPECT_EQ(left->edgeRenderingType, Type::None) << "exterior on the west side too";

    Floor lone;
    auto p = lone.At({0, 0}), q = lone.At({1, 0}), r = lone.At({0, 1});
    lone.Wall(p, q);
    lone.Wall(q, r);
    lone.Wall(r, p);
    auto room = lone.plan->CreateBlock({p, q, r});
    room->DefineEdgeRendering();
    // With no other room around, every wall is exterior, and so none gets a door.
    for (const auto& wall : room->GetEdges()) EXPECT_EQ(wall->edgeRenderingType, Type::None);
    EXPECT_FALSE(room->HasDoor());
}

TEST(PlanModel, TagsAndDisplayFlags) {
    Floor f;
    auto v = f.At({0, 0});
    v->AddTag("Circulation");
    v->AddTag("Circulation");
    // Tags differ by case, so this is a second tag, while the repeated one above adds nothing.
    v->AddTag("circulation");
    EXPECT_EQ(v->TagCount(), 2);
    // For an empty list, "at least one" is false and "all" is true; callers that pass no filter
    // depend on which of the two they ask.
    EXPECT_FALSE(v->HasOneTag({}));
    EXPECT_TRUE(v->HasAllTag({}));
    EXPECT_TRUE(v->HasAllTag({"Circulation", "circulation"}));
    v->RemoveTag("Circulation");
    EXPECT_EQ(v->tags, std::vector<std::string>{"circulation"});
    v->Selected(true);
    EXPECT_TRUE(v->Selected());
}

}  // namespace
}  // namespace Morvane::SpacePlanner
