/*
 * Checks scene objects as a tree: how world poses follow from the chain of parents, how parent,
 * order and activity change, and how messages and searches travel through it. The tests build
 * small trees with Create and AddChild or from JSON with Make, then often change an ancestor and
 * read a descendant.
 */
#include "scene_test.h"

namespace Testing {
namespace {

using namespace Engine;

// Returns an AssertionResult, so that a failed check prints both vectors and not just "false". The
// tolerance takes up the rounding of rotations.
testing::AssertionResult Near(Vec3 actual, Vec3 expected) {
    if (NearlyEqual(actual, expected, 1e-3f)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << actual.x << ", " << actual.y << ", " << actual.z << " instead of "
                                       << expected.x << ", " << expected.y << ", " << expected.z;
}

using Hierarchy = SceneTest;

TEST_F(Hierarchy, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 written, read;
    };
    // Negative angles come back a full turn higher: -90 as 270 and -30 as 330.
    for (const auto& [written, read] : {Case{{0, 180, 0}, {0, 180, 0}}, Case{{0, -90, 0}, {0, 270, 0}},
                                        Case{{30, 45, 60}, {30, 45, 60}}, Case{{-30, 0, 0}, {330, 0, 0}}}) {
        SceneObject& object = SceneObject::Create("Turned");
        object.SetLocalEuler(written);
        EXPECT_TRUE(Near(object.LocalEuler(), read)) << written.x << ", " << written.y << ", " << written.z;
    }
}

TEST_F(Hierarchy, SpaceIsLeftHandedAndPosesCompose) {
    SceneObject& parent = SceneObject::Create("Parent");
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalEuler({0, 90, 0});
    parent.SetLocalScale(Vec3(2));
    SceneObject& child = parent.AddChild("Child");
    child.SetLocalPosition({0, 0, 1});

    EXPECT_TRUE(Near(parent.Forward(), {1, 0, 0}));
    // The child's (0, 0, 1) is doubled by the scale and turned to (2, 0, 0), then moved by the
    // parent's (1, 2, 3).
    EXPECT_TRUE(Near(child.Position(), {3, 2, 3}));
    EXPECT_TRUE(Near(child.PointToLocal(child.PointToWorld({1, 1, 1})), {1, 1, 1}));
    // A vector takes rotation and scale but no position, so its length becomes 2; a direction
    // takes the rotation alone and keeps its length.
    EXPECT_TRUE(Near(child.VectorToWorld({0, 0, 1}), {2, 0, 0}));
    EXPECT_TRUE(Near(child.DirectionToWorld({0, 0, 1}), {1, 0, 0}));
    EXPECT_TRUE(Near(child.WorldScale(), Vec3(2)));

    child.SetPosition({1, 2, 5});
    // The way back: (1, 2, 5) less the parent's position is (0, 0, 2), which turns back to (-2, 0,
    // 0) and halves to (-1, 0, 0).
    EXPECT_TRUE(Near(child.LocalPosition(), {-1, 0, 0}));
    child.LookAt({1, 2, 10});
    EXPECT_TRUE(Near(child.Forward(), {0, 0, 1}));
    child.RotateAround({1, 2, 3}, {0, 1, 0}, 90);
    // The offset from the pivot, (0, 0, 2), turns to (2, 0, 0). The object's own rotation turns
    // with it, as its forward direction shows.
    EXPECT_TRUE(Near(child.Position(), {3, 2, 3}));
    EXPECT_TRUE(Near(child.Forward(), {1, 0, 0}));
}

TEST_F(Hierarchy, ReparentingKeepsTheWorldOrTheLocalPose) {
    SceneObject& parent = SceneObject::Create("Parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEuler({0, 90, 0});
    SceneObject& object = SceneObject::Create("Object");
    object.SetLocalPosition({0, 0, 5});

    object.SetParent(&parent, Keep::WorldPose);
    EXPECT_TRUE(Near(object.Position(), {0, 0, 5}));
    EXPECT_TRUE(Near(object.Euler(), {0, 0, 0}));
    // The world rotation stays at zero, so the local one has to undo the parent's 90 degrees: -90,
    // read as 270.
    EXPECT_TRUE(Near(object.LocalEuler(), {0, 270, 0}));

    // Without a parent the kept local pose becomes the world pose, so the object may jump. It
    // stays in the scene as a root.
    object.SetParent(nullptr, Keep::LocalPose);
    EXPECT_TRUE(Near(object.Position(), object.LocalPosition()));
    EXPECT_TRUE(Near(object.LocalEuler(), {0, 270, 0}));
    EXPECT_EQ(object.Parent(), nullptr);
    EXPECT_EQ(object.GetScene(), parent.GetScene());
}

TEST_F(Hierarchy, AStaleAncestorMakesEveryPoseBelowItStale) {
    SceneObject& top = SceneObject::Create("Top");
    SceneObject& middle = top.AddChild("Middle");
    SceneObject& leaf = middle.AddChild("Leaf");
    int told = 0;
    const auto listening = leaf.onWorldPoseStale.Subscribe([&] { ++told; });

    const auto before = leaf.PoseStamp();
    top.Move({1, 0, 0});
    top.Move({1, 0, 0});
    EXPECT_EQ(told, 1) << "Not again until it has been read.";
    EXPECT_NE(leaf.PoseStamp(), before);
    // Reading brings the pose up to date again; without this the scale change below would not be
    // told.
    EXPECT_TRUE(Near(leaf.Position(), {2, 0, 0}));

    const auto read = leaf.PoseStamp();
    // The leaf sits at the middle's origin and does not move, but its world scale changes, and
    // that makes its pose stale too.
    middle.SetLocalScale(Vec3(3));
    EXPECT_EQ(told, 2);
    EXPECT_NE(leaf.PoseStamp(), read);
}

TEST_F(Hierarchy, LoopsAreRefusedAndChildrenKeepTheirPlaces) {
    SceneObject& top = SceneObject::Create("Top");
    SceneObject& a = top.AddChild("A");
    SceneObject& b = top.AddChild("B");
    SceneObject& c = top.AddChild("C");
    SceneObject& deep = a.AddChild("Deep");

    // Deep is a grandchild of Top, so this would close a loop. The refused calls leave the tree as
    // it was.
    EXPECT_THROW(top.SetParent(&deep), Error);
    EXPECT_THROW(top.SetParent(&top), Error);
    EXPECT_EQ(deep.Parent(), &a);
    EXPECT_THROW(static_cast<void>(top.Child(3)), Error);

    c.MoveToFirst();
    // An index past the end means the last place, which B already holds once C has moved to the
    // front.
    b.SetSiblingIndex(99);
    EXPECT_THAT(std::vector<SceneObject*>(top.Children().begin(), top.Children().end()),
                testing::ElementsAre(&c, &a, &b));
    // From Deep the first ".." leads to A and the second to Top.
    EXPECT_EQ(deep.Find("../../B"), &b);
    EXPECT_EQ(top.Find("A/Deep"), &deep);
    EXPECT_EQ(top.Find("A/Nothing"), nullptr);
    EXPECT_EQ(deep.Path(), "/Top/A/Deep");
    EXPECT_TRUE(deep.IsWithin(top));
    EXPECT_FALSE(top.IsWithin(deep));
}

TEST_F(Hierarchy, ActivityFollowsTheParentsButKeepsTheOwnFlag) {
    SceneObject& top = SceneObject::Create("Top");
    SceneObject& child = top.AddChild("Child");
    child.SetActive(false);
    top.SetActive(false);
    // The own flag can be set below an inactive parent; it takes effect in the hierarchy once the
    // parent is active again.
    child.SetActive(true);
    EXPECT_TRUE(child.IsActive());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    top.SetActive(true);
    EXPECT_TRUE(child.IsActiveInHierarchy());

    SceneObject& elsewhere = SceneObject::Create("Elsewhere");
    elsewhere.SetActive(false);
    child.SetParent(&elsewhere);
    EXPECT_FALSE(child.IsActiveInHierarchy());
}

TEST_F(Hierarchy, MessagesReachEveryComponentThatHasTheOperation) {
    SceneObject& object = SceneObject::Create("Object");
    auto& first = object.Add<Probe>();
    // The function sets up the new component, so adding 2 gives 3 here and 2 in the first.
    auto& second = object.Add<Probe>([](Probe& probe) { probe.count = 1; });
    object.Add<Marker>();

    EXPECT_TRUE(object.Send("Add", 2));
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(second.count, 3);
    EXPECT_TRUE(object.Send("Reset"));
    EXPECT_EQ(second.count, 0);
    EXPECT_FALSE(object.Send("Nothing"));
    EXPECT_EQ(object.GetAll<Probe>().size(), 2u);
    EXPECT_EQ(&object.Require<Marker>(), object.Get<Marker>());
    // Require throws for a missing component and so can return a reference, while Get returns a
    // pointer.
    EXPECT_THROW(static_cast<void>(object.Require<Quiet>()), Error);
}

TEST_F(Hierarchy, SearchesFindByPathIdTagAndType) {
    // Shelf is inactive and hides Book with it, although Book's own flag is not switched off.
    // Plain searches therefore see Hall and Lamp alone.
    Make(R"({"name": "Hall", "tag": "Room", "children": [
              {"name": "Lamp", "id": "lamp", "components": [{"type": "Marker"}]},
              {"name": "Shelf", "active": false, "tag": "Room", "children": [{"name": "Book", "components": [{"type": "Marker"}]}]}]})");
    EXPECT_EQ(FindObject("/Hall/Lamp"), FindById("lamp"));
    EXPECT_EQ(FindObject("#lamp"), &ObjectAt("/Hall/Lamp"));
    EXPECT_EQ(FindObject("Shelf/Book"), nullptr);
    EXPECT_EQ(FindObject("Shelf/Book", Inactive::Include), &ObjectAt("/Hall/Shelf/Book"));
    // Shelf has the tag too but is inactive, which leaves Hall.
    EXPECT_EQ(FindAllWithTag("Room").size(), 1u);
    EXPECT_EQ(FindAllInScenes<Marker>().size(), 1u);
    EXPECT_EQ(FindAllInScenes<Marker>(Inactive::Include).size(), 2u);
    EXPECT_EQ(ObjectAt("/Hall").FindInChildren<Marker>(), ObjectAt("/Hall/Lamp").Get<Marker>());
    // The search upwards begins at the object itself, so Book finds its own marker.
    EXPECT_EQ(ObjectAt("/Hall/Shelf/Book").FindInParents<Marker>(), ObjectAt("/Hall/Shelf/Book").Get<Marker>());
}

}  // namespace
}  // namespace Testing
