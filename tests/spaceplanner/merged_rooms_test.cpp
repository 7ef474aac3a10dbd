/*
 * Checks how two neighbouring rooms join into one merged room and come apart again. TwoRooms draws
 * the plan that the tests start from: six corners, seven walls and two rooms sharing a wall. The
 * tests follow a merged room from its making, through deletion by hand or by the next room
 * detection, to the plan file, from which it is left out. Throughout, the two rooms stay in the
 * plan, and a merge is a layer over them that can be taken off. The last test needs a host with a
 * data folder, so it has its own fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/io/folders.h"
#include "spaceplanner/model/merged_block.h"
#include "spaceplanner/model/space_planner_scene_behaviour.h"
#include "support/engine_test.h"
#include "support/paths.h"

namespace Morvane::SpacePlanner {
namespace {

using Engine::Vec2;
using testing::HasSubstr;
using testing::Not;
using Vertex = std::shared_ptr<SpacePlannerVertice>;

/// Two unit squares side by side, sharing the wall b-c; the right one is daylit.
struct TwoRooms {
    // Corners come first, then walls, then rooms, as walls and rooms are built from the corners.
    // In an empty plan the corners take places 0 to 5, the walls 6 to 12 and the rooms 13 and 14.
    explicit TwoRooms(std::shared_ptr<SpacePlannerScene> on) : plan(std::move(on)) {
        a = plan->CreateVertice({0, 0}), b = plan->CreateVertice({1, 0}), c = plan->CreateVertice({1, 1});
        d = plan->CreateVertice({0, 1}), e = plan->CreateVertice({2, 0}), f = plan->CreateVertice({2, 1});
        // The shared wall b-c is drawn once, so there are seven walls and not eight. The first
        // pair spells out its type so that the braced pairs after it can follow.
        for (auto [from, to] : {std::pair{a, b}, {b, c}, {c, d}, {d, a}, {b, e}, {e, f}, {f, c}}) plan->CreateEdge(from, to);
        left = plan->CreateBlock({a, b, c, d});
        right = plan->CreateBlock({b, e, f, c});
        // Both rooms carry "Open", which lets a test see that a merge lists a shared tag once. The
        // "Jour" tag on the right room is the one that permits the merge.
        left->tags = {"Open", "Jour2"};
        right->tags = {"Jour1", "Open"};
    }
    std::shared_ptr<SpacePlannerScene> plan;
    Vertex a, b, c, d, e, f;
    std::shared_ptr<SpacePlannerBlock> left, right;
};

TEST(MergedRooms, TakeTheOutlineAndTagsOfBothAndGiveThemBack) {
    TwoRooms rooms(SpacePlannerScene::Create());
    // MergeBlocks works out the outline without adding a room to the plan. The union starts at a,
    // leaves the left room at b, runs round the right one by e and f, and returns at c, so the
    // wall b-c is not part of it.
    const auto outline = SpacePlannerMergedBlock::MergeBlocks(*rooms.left, *rooms.right);
    ASSERT_TRUE(outline);
    EXPECT_EQ(*outline, (std::vector{rooms.a, rooms.b, rooms.e, rooms.f, rooms.c, rooms.d}));

    const auto merged = SpacePlannerMergedBlock::Create(rooms.plan, rooms.left, rooms.right);
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->isLooping);
    EXPECT_FLOAT_EQ(merged->Area(), 2);
    // The left room's tags come first in their own order, followed by those of the right room that
    // are not there yet: "Jour1" is added, the second "Open" is not.
    EXPECT_EQ(merged->tags, (std::vector<std::string>{"Open", "Jour2", "Jour1"}));
    EXPECT_TRUE(rooms.plan->Holds(merged.get()));
    EXPECT_EQ(rooms.left->ParentBlock(), merged);
    EXPECT_EQ(rooms.right->ParentBlock(), merged);
    // The corner reports the merged room after its two stored rooms, although pathList still
    // counts two. Code that walks GetBlockList must therefore expect merged rooms in it.
    EXPECT_THAT(rooms.b->GetBlockList(), testing::ElementsAre(rooms.left, rooms.right, merged));
    EXPECT_TRUE(rooms.b->pathList.size() == 2) << "merged rooms are kept apart from the stored room references";

    // A second merge over the same rooms leaves their first parent.
    const auto again = SpacePlannerMergedBlock::Create(rooms.plan, rooms.left, rooms.right);
    // Deleting the second merged room must not clear the parent either, since the rooms point to
    // the first one.
    EXPECT_EQ(rooms.left->ParentBlock(), merged);
    again->DeleteElement();
    EXPECT_EQ(rooms.left->ParentBlock(), merged);

    // Deleting the merged room frees both rooms from their parent and takes it out of the corners'
    // lists, while the rooms themselves stay.
    merged->DeleteElement();
    EXPECT_FALSE(rooms.plan->Holds(merged.get()));
    EXPECT_TRUE(rooms.plan->Holds(rooms.left.get()) && rooms.plan->Holds(rooms.right.get()));
    EXPECT_FALSE(rooms.left->IsSubBlock());
    EXPECT_FALSE(rooms.right->IsSubBlock());
    EXPECT_THAT(rooms.b->GetBlockList(), testing::ElementsAre(rooms.left, rooms.right));
}

TEST(MergedRooms, NeedADaylitNeighbourThatTouchesAndOneClosedOutline) {
    {
        TwoRooms rooms(SpacePlannerScene::Create());
        // The left room still has "Jour2" here, so it is the second room passed in whose daylight
        // tag decides. Create must refuse as MergeBlocks does and leave no half-made room in the
        // plan.
        rooms.right->tags = {"Open"};
        EXPECT_FALSE(SpacePlannerMergedBlock::MergeBlocks(*rooms.left, *rooms.right));
        EXPECT_FALSE(SpacePlannerMergedBlock::Create(rooms.plan, rooms.left, rooms.right));
        EXPECT_EQ(rooms.plan->GetElementList<SpacePlannerMergedBlock>().size(), 0u);
    }
    {
        TwoRooms rooms(SpacePlannerScene::Create());  // a daylit room that shares no corner
        // The triangle starts at x = 5, three units right of the rooms, and has a daylight tag, so
        // the missing contact is what is left to refuse it.
        auto g = rooms.plan->CreateVertice({5, 0}), h = rooms.plan->CreateVertice({6, 0}), i = rooms.plan->CreateVertice({6, 1});
        for (auto [from, to] : {std::pair{g, h}, {h, i}, {i, g}}) rooms.plan->CreateEdge(from, to);
        auto apart = rooms.plan->CreateBlock({g, h, i});
        apart->tags = {"Jour1"};
        EXPECT_FALSE(SpacePlannerMergedBlock::MergeBlocks(*rooms.left, *apart));
    }
    {
        TwoRooms rooms(SpacePlannerScene::Create());  // rooms that meet at a corner only leave two chains
        auto g = rooms.plan->CreateVertice({2, 2}), h = rooms.plan->CreateVertice({1, 2});
        // The triangle hangs on f = (2, 1), a corner of the right room but not of the left. One
        // shared corner gives no shared wall, so the walls left over do not close into one
        // outline.
        for (auto [from, to] : {std::pair{rooms.f, g}, {g, h}, {h, rooms.f}}) rooms.plan->CreateEdge(from, to);
        auto corner = rooms.plan->CreateBlock({rooms.f, g, h});
        corner->tags = {"Jour3+"};
        EXPECT_FALSE(SpacePlannerMergedBlock::MergeBlocks(*rooms.left, *corner)) << "they share no corner";
        EXPECT_TRUE(SpacePlannerMergedBlock::MergeBlocks(*rooms.right, *corner) == std::nullopt);
    }
}

TEST(MergedRooms, AreDeletedByTheNextDetectionWhichKeepsTheirRooms) {
    TwoRooms rooms(SpacePlannerScene::Create());
    const auto merged = SpacePlannerMergedBlock::Create(rooms.plan, rooms.left, rooms.right);
    ASSERT_TRUE(merged);
    // Detection finds the two unit squares, since b-c is still a wall, and matches them to the
    // stored rooms. The lists below compare pointers, so the rooms must be the same objects and
    // not new ones of equal shape.
    rooms.plan->ProcessNewLoops(SpacePlannerScene::ComputeFindEdgeLoop2023v1(*rooms.plan));
    EXPECT_FALSE(rooms.plan->Holds(merged.get())) << "no loop equals the union";
    EXPECT_THAT(rooms.plan->GetElementList<SpacePlannerBlock>(), testing::ElementsAre(rooms.left, rooms.right));
    EXPECT_FALSE(rooms.left->IsSubBlock() || rooms.right->IsSubBlock());
    EXPECT_THAT(rooms.b->GetBlockList(), testing::ElementsAre(rooms.left, rooms.right));
}

class MergedRoomsSaved : public Testing::EngineTest {
protected:
    MergedRoomsSaved() { Engine::Service<Engine::Folders>().KeepDataIn(folder.Path()); }
};

TEST_F(MergedRoomsSaved, LeaveThePlanFileAsWithoutThem) {
    auto& host = Make(R"({"name": "Plan", "components": [{"type": "SpacePlannerSceneBehaviour", "defaultTemplateFile": ""}]})")
                     .Require<SpacePlannerSceneBehaviour>();
    host.Reset();
    TwoRooms rooms(host.Scene());
    // The text before the merge is the yardstick: making a merged room may not change a single
    // character of the file.
    const std::string alone = host.PlanText();
    const auto merged = SpacePlannerMergedBlock::Create(rooms.plan, rooms.left, rooms.right);
    ASSERT_TRUE(merged);
    EXPECT_EQ(host.PlanText(), alone) << "the merged room, the references to it and the parents stay out";

    // What comes after the merged room in the list keeps ids that the file can resolve.
    auto far = rooms.plan->CreateVertice({4, 0});
    // The merged room sits at place 15 in the list, the new corner at 16 and its wall at 17. In
    // the file they must count as 15 and 16, which is why the text has to stay the same once the
    // merged room is deleted.
    rooms.plan->CreateEdge(rooms.e, far);
    const std::string text = host.PlanText();
    EXPECT_THAT(text, Not(HasSubstr("SpacePlannerMergedBlock")));
    EXPECT_THAT(text, Not(HasSubstr("parentBlockRef")));
    EXPECT_THAT(text, Not(HasSubstr("id=\"-1\"")));
    merged->DeleteElement();
    EXPECT_EQ(host.PlanText(), text);

    ASSERT_TRUE(host.LoadXmlText(text));
    const auto& loaded = *host.Scene();
    EXPECT_EQ(loaded.GetElementList<SpacePlannerBlock>().size(), 2u);
    const auto walls = loaded.GetElementList<SpacePlannerEdge>();
    // Seven walls from TwoRooms and the one to the far corner. The last wall is the one whose ids
    // had to close up over the left-out room, so its ends show whether they still lead to the
    // right corners.
    ASSERT_EQ(walls.size(), 8u);
    EXPECT_EQ(walls.back()->EndVertice()->position, Vec2(4, 0));
    EXPECT_EQ(walls.back()->StartVertice()->position, Vec2(2, 0));

    // A document that names a merged room is refused, and the open plan stays.
    std::string named = text;
    const std::string room = "xsi:type=\"SpacePlannerBlock\"";
    // Renaming the first stored room is enough to have the whole document refused. The eight walls
    // counted afterwards belong to the plan loaded before.
    named.replace(named.find(room), room.size(), "xsi:type=\"SpacePlannerMergedBlock\"");
    EXPECT_FALSE(host.LoadXmlText(named));
    EXPECT_THAT(TakeErrors(), testing::Contains(HasSubstr("SpacePlannerMergedBlock has no form in documents.")));
    EXPECT_EQ(host.Scene()->GetElementList<SpacePlannerEdge>().size(), 8u);
}

}  // namespace
}  // namespace Morvane::SpacePlanner
