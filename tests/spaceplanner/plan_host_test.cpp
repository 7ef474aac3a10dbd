/*
 * Checks the scene component that owns a plan: its document text, saving and loading, undo, the
 * template, and room detection on a worker. Most tests call Host for a component with a fresh
 * plan, edit the plan through Scene, and compare PlanText before and after, as that text stands
 * for the whole state. Loading, undo, redo and Reset put another plan in place, so a plan taken
 * from Scene earlier must be fetched again, and its render factory set again. UpdateLoops just
 * starts a detection; the test must run frames until CurrentLoopThread is empty. ExpectConsistent
 * checks the links between corners, walls and rooms after such changes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/loop/worker_pool.h"
#include "engine/core/maths/random.h"
#include "engine/io/folders.h"
#include "engine/text/xml.h"
#include "foundation/security/cryptography_tools.h"
#include "foundation/xml/xml_tools.h"
#include "generated_plans.h"
#include "spaceplanner/model/space_planner_scene_behaviour.h"
#include "support/engine_test.h"
#include "support/paths.h"

namespace Morvane::SpacePlanner {
namespace {

using Engine::Vec2;
using testing::HasSubstr;

class PlanHost : public Testing::EngineTest {
protected:
    // Saved plans and packaged templates both go to the test's own folder, so a test neither reads
    // what another left nor touches real data.
    PlanHost() {
        auto& folders = Engine::Service<Engine::Folders>();
        folders.KeepDataIn(folder.Path());
        folders.packaged = folder / "packaged";
    }

    // The fields are pasted into the component's JSON, so a test can name a template; the doubled
    // braces are plain braces to fmt. Reset is called here, so the plan is ready when Host
    // returns, and the reference stays good until the object is destroyed.
    SpacePlannerSceneBehaviour& Host(std::string_view fields = R"("defaultTemplateFile": "")") {
        auto& object = Make(
            fmt::format(R"({{"name": "Plan", "components": [{{"type": "SpacePlannerSceneBehaviour", {}}}]}})", fields));
        auto& host = object.Require<SpacePlannerSceneBehaviour>();
        host.Reset();
        return host;
    }

    /// A rectangle of four walls, in that order, and two more vertices off it.
    static void Draw(SpacePlannerScene& plan) {
        // In an empty plan the corners get the ids 0 to 3, the walls 4 to 7 and the room 8. The
        // outline runs counter-clockwise and has an area of 2.
        auto a = plan.CreateVertice({0, 0}), b = plan.CreateVertice({2, 0});
        auto c = plan.CreateVertice({2, 1}), d = plan.CreateVertice({0, 1});
        plan.CreateEdge(a, b);
        plan.CreateEdge(b, c);
        plan.CreateEdge(c, d);
        plan.CreateEdge(d, a);
        // The name marks this very room, so a later test can tell whether it was kept or replaced
        // by a newly detected one.
        plan.CreateBlock({a, b, c, d})->pathName = "Open space";
    }

    // The mark of the plan kind that the host works with. A document is taken when its guidType
    // equals this hash, so a plan built without the host must be given it before it is loaded.
    static std::string Tag() { return VornTools::CrytographyTools::GetMd5HashString("MorvaneSpacePlanner_Scene1"); }
};

/// Every link of the plan runs both ways and stays inside the plan.
void ExpectConsistent(const SpacePlannerScene& plan) {
    for (const auto& element : plan.elementList) {
        // An element's id must lead back to the same element, or references written to a file
        // would point elsewhere. A failed ASSERT leaves this function but not the calling test, so
        // a test that must stop has to ask HasFailure itself.
        ASSERT_EQ(plan.GetElement(plan.GetElementId(element.get())), element);
        if (auto edge = std::dynamic_pointer_cast<SpacePlannerEdge>(element)) {
            for (const auto& end : {edge->StartVertice(), edge->EndVertice()}) {
                ASSERT_TRUE(end && plan.Holds(end.get()));
                // The list is fetched once because the search needs begin and end of the same
                // container.
                const auto walls = end->EdgeList();
                EXPECT_NE(std::find(walls.begin(), walls.end(), edge), walls.end());
            }
        } else if (auto vertex = std::dynamic_pointer_cast<SpacePlannerVertice>(element)) {
            // The walls handed out are counted against the stored entries, so an entry that no
            // longer leads to a wall shows up here.
            EXPECT_EQ(vertex->EdgeList().size(), vertex->edgeList.size());
            for (const auto& wall : vertex->EdgeList()) {
                EXPECT_TRUE(plan.Holds(wall.get()));
                EXPECT_TRUE(wall->StartVertice() == vertex || wall->EndVertice() == vertex);
            }
            for (const auto& room : vertex->GetBlockList()) {
                EXPECT_TRUE(plan.Holds(room.get()));
                // The link is checked from the corner here and from the room further down; either
                // direction alone would miss a link that was cut on one side.
                EXPECT_TRUE(room->Contains(vertex.get()));
            }
        } else if (auto room = std::dynamic_pointer_cast<SpacePlannerBlock>(element)) {
            // With fewer than three corners a room encloses nothing, so such a room should have
            // gone along with its corner.
            EXPECT_GE(room->Count(), 3);
            for (const auto& corner : room->GetVertices()) {
                ASSERT_TRUE(corner && plan.Holds(corner.get()));
                const auto rooms = corner->GetBlockList();
                EXPECT_NE(std::find(rooms.begin(), rooms.end(), room), rooms.end());
            }
        }
    }
}

TEST_F(PlanHost, WritesThePlanDocument) {
    auto& host = Host();
    auto& plan = *host.Scene();
    // The name is optional and is left out of the root element when it is not set.
    plan.name.reset();
    auto a = plan.CreateVertice({0, 0});
    auto b = plan.CreateVertice({2, 0});
    plan.CreateEdge(a, b);
    // The format is compared to the character, including the order of elements, the empty tags and
    // the line ends. Ids are places among the scene elements: the corners are 0 and 1, and the
    // wall drawn after them is 2, which is what both edgeRef entries name. Any change here changes
    // what existing plan files look like.
    EXPECT_EQ(host.PlanText(), R"(<?xml version="1.0" encoding="utf-16"?>
<SpacePlannerScene xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" guidType=")" +
                                   Tag() + R"(">
  <sceneElements xsi:type="SpacePlannerVertice" constraintState="Free">
    <tags />
    <VerticePosition>
      <x>0</x>
      <y>0</y>
    </VerticePosition>
    <Edges>
      <edgeRef id="2" />
    </Edges>
    <paths />
  </sceneElements>
  <sceneElements xsi:type="SpacePlannerVertice" constraintState="Free">
    <tags />
    <VerticePosition>
      <x>2</x>
      <y>0</y>
    </VerticePosition>
    <Edges>
      <edgeRef id="2" />
    </Edges>
    <paths />
  </sceneElements>
  <sceneElements xsi:type="SpacePlannerEdge" constraintState="Free">
    <tags />
    <startVerticeRef id="0" />
    <endVerticeRef id="1" />
    <edgeRenderingType>None</edgeRenderingType>
  </sceneElements>
  <MergeEdgeAngle>0.001</MergeEdgeAngle>
</SpacePlannerScene>
)");
}

TEST_F(PlanHost, SavesAndLoadsPlansByName) {
    auto& host = Host();
    Draw(*host.Scene());
    host.Scene()->GetElementList<SpacePlannerBlock>()[0]->AddTag("Jour1");
    // The accented name and the space check that a plan's name survives as a file name. Saving
    // also gives the open plan that name.
    ASSERT_TRUE(host.SaveXmlAtWorkingDirectory("Étage 2"));
    const std::string saved = host.PlanText();
    EXPECT_EQ(host.Scene()->name, "Étage 2");
    // The plan is emptied first, so that what is compared after loading can't be left over from
    // before.
    host.Reset();
    EXPECT_TRUE(host.Scene()->elementList.empty());
    ASSERT_TRUE(host.LoadXmlAtWorkingDirectory("Étage 2"));
    EXPECT_EQ(host.PlanText(), saved);
    ExpectConsistent(*host.Scene());
    EXPECT_EQ(host.Scene()->GetElementList<SpacePlannerBlock>()[0]->tags, std::vector<std::string>{"Jour1"});

    // A failed load must leave the open plan as it was.
    EXPECT_FALSE(host.LoadXmlAtWorkingDirectory("missing"));
    EXPECT_EQ(host.PlanText(), saved);

    // Names that climb out of the plan folder are refused with either kind of slash, also when the
    // climb sits in the middle. The last name is built with its length, as the string would
    // otherwise end at the null character and look harmless.
    for (const std::string& name :
         std::vector<std::string>{"../escape", "a/../../b", "..\\up", std::string("nul\0x", 5)}) {
        EXPECT_EQ(host.GetPathForProject(name), "") << name;
        EXPECT_FALSE(host.SaveXmlAtWorkingDirectory(name)) << name;
        EXPECT_FALSE(host.LoadXmlAtWorkingDirectory(name)) << name;
        // The three calls above leave two errors between them. Taking them here also keeps the
        // count right for the next name.
        EXPECT_EQ(TakeErrors().size(), 2u);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "escape.xml"));
    // The refused saves must not rename the open plan, although a successful save does.
    EXPECT_EQ(host.Scene()->name, "Étage 2");
}

TEST_F(PlanHost, ASaveThatTheDiskRefusesSaysWhyAndKeepsTheEarlierFile) {
    using Kind = Testing::RefusingFolder::Kind;
    for (const auto& [kind, trouble] : {std::pair{Kind::Full, Engine::WriteTrouble::DiskFull},
                                        std::pair{Kind::ReadOnly, Engine::WriteTrouble::NotWritable}}) {
        auto& host = Host();
        Draw(*host.Scene());
        std::string earlier;
        // The callback runs while the folder still takes writes, so the first save works and
        // leaves a file to protect. After that the folder refuses.
        const Testing::RefusingFolder refusing(kind, [&](const std::filesystem::path& root) {
            Engine::Service<Engine::Folders>().KeepDataIn(root);
            ASSERT_TRUE(host.SaveXmlAtWorkingDirectory("Floor"));
            earlier = Engine::ReadFile(host.GetPathForProject("Floor"));
        });
        // Whether such a folder can be made depends on the machine, so the test is skipped there
        // instead of failing.
        if (!refusing.Available()) GTEST_SKIP() << "no small or read-only file system can be made here";
        // One more corner makes the new text differ from the saved one, otherwise an overwritten
        // file would look the same as an untouched one.
        host.Scene()->CreateVertice({5, 5});
        EXPECT_FALSE(host.SaveXmlAtWorkingDirectory("Floor"));
        EXPECT_EQ(host.LastSaveTrouble(), trouble);
        EXPECT_EQ(Engine::ReadFile(host.GetPathForProject("Floor")), earlier) << "the saved plan stays whole";
        EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("The plan could not be saved")));
        ASSERT_TRUE(host.SaveXmlAtWorkingDirectory("../outside") == false);
        // The trouble describes the latest save alone: the refused name has to clear the value
        // that the disk left behind just before.
        EXPECT_EQ(host.LastSaveTrouble(), std::nullopt) << "a refused name is no disk trouble";
        // Each round expects exactly one error from its failed save, so the rest is taken away
        // first. The host goes too, because the next round makes another object with the same
        // name.
        TakeErrors();
        Engine::DestroyNow(host.Owner());
    }
}

TEST_F(PlanHost, RefusesDamagedDocumentsAndKeepsTheOpenPlan) {
    auto& host = Host();
    Draw(*host.Scene());
    const std::string before = host.PlanText();
    // The root is valid and carries the right mark, so the cases built on it are refused for their
    // own damage and not for their kind.
    const auto root =
        "<SpacePlannerScene xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" guidType=\"" + Tag() + "\">";
    // In the last two cases the ids exist but lead to the wrong kind of element. The wall is
    // element 1 and names itself as its end, and the room is element 0 and names itself as its
    // corner. Resolving an id is therefore not enough; the kind must be checked as well.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"not a plan at all", "{\"json\": true}"},
        {"cut short", before.substr(0, before.size() / 2)},
        {"another root", "<Plan guidType=\"" + Tag() + "\" />"},
        {"a plan of another kind", "<SpacePlannerScene guidType=\"0123\" />"},
        {"an unknown element kind", root + "<sceneElements xsi:type=\"SpacePlannerDoor\" /></SpacePlannerScene>"},
        {"a position that is no number",
         root + "<sceneElements xsi:type=\"SpacePlannerVertice\"><VerticePosition><x>left</x></VerticePosition>"
                "</sceneElements></SpacePlannerScene>"},
        {"a wall whose end is a wall",
         root + "<sceneElements xsi:type=\"SpacePlannerVertice\" /><sceneElements xsi:type=\"SpacePlannerEdge\">"
                "<startVerticeRef id=\"0\" /><endVerticeRef id=\"1\" /></sceneElements></SpacePlannerScene>"},
        {"a room whose corner is a wall",
         root + "<sceneElements xsi:type=\"SpacePlannerBlock\"><vertices><verticesRef id=\"0\" /></vertices>"
                "</sceneElements></SpacePlannerScene>"},
    };
    for (const auto& [name, text] : cases) {
        EXPECT_FALSE(host.LoadXmlText(text)) << name;
        // The text is compared after each case, so a document that fails halfway through reading
        // can't leave parts of itself in the open plan.
        EXPECT_EQ(host.PlanText(), before) << name;
        const auto errors = TakeErrors();
        if (name == "cut short") {
            EXPECT_THAT(errors, testing::Contains("Error can't deserialized object of type SpacePlannerScene"))
                << "plan files are read by the one XML reader";
        }
    }
    // The cut-short text is used again, this time as a file in the folder where plans are saved by
    // name, so both ways of loading are covered. It is taken by its place in the table, so the
    // order of the first two cases matters.
    const auto damaged = folder.Write("persistent/MorvaneSpace_Scene1/damaged.xml", cases[1].second);
    EXPECT_FALSE(host.LoadXmlAtWorkingDirectory("damaged"));
    EXPECT_EQ(host.PlanText(), before);
    TakeErrors();
    (void)damaged;
}

TEST_F(PlanHost, ACornerOnAWallThatRunsOnSplitsTheWallWhenThePlanIsRead) {
    // A file written elsewhere: a 4 x 2 m room with a wall across it whose ends lie on the long walls, which are
    // not split there. Read as it stands, the walk sees one room of 8 m² under two of 4 m².
    auto written = SpacePlannerScene::Create();
    // Without the host's mark the document would be refused before any wall is looked at.
    written->guidType = Tag();
    std::vector<std::shared_ptr<SpacePlannerVertice>> v;
    for (Vec2 p : {Vec2(0, 0), Vec2(4, 0), Vec2(4, 2), Vec2(0, 2), Vec2(2, 0), Vec2(2, 2)}) {
        v.push_back(written->CreateVertice(p));
    }
    // The fifth wall joins (2, 0) and (2, 2), which lie in the middle of the two long walls
    // without being their ends.
    for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}}) written->CreateEdge(v[a], v[b]);
    written->CreateBlock({v[0], v[1], v[2], v[3]});
    // This plan is turned into text directly and not by a host, so the call that precedes writing
    // has to be made here. The other tests that do the same call it too.
    written->OnSceneSerializingStart();

    auto& host = Host();
    ASSERT_TRUE(host.LoadXmlText(VornTools::XmlTools::Serialize(*written)));
    const auto& plan = *host.Scene();
    ExpectConsistent(plan);
    // The five walls become seven, as each long wall turns into two.
    EXPECT_EQ(plan.GetElementList<SpacePlannerEdge>().size(), 7u) << "both long walls split at the corners on them";
    std::vector<float> areas;
    for (const auto& loop : SpacePlannerScene::ComputeFindEdgeLoop2023v1(plan)) areas.push_back(loop.Area());
    EXPECT_THAT(areas, testing::UnorderedElementsAre(4.0f, 4.0f));
    // The room had four corners and gets the two at the splits as well, so its outline follows the
    // new walls without changing shape.
    EXPECT_EQ(plan.GetElementList<SpacePlannerBlock>().front()->Count(), 6) << "the stored room keeps its outline";
    TakeWarnings();
}

TEST_F(PlanHost, LoadingDropsWhatLostItsReferences) {
    auto& host = Host();
    // The text starts with a UTF-8 byte order mark, which the reader has to step over before the
    // first tag.
    const auto root =
        "\xEF\xBB\xBF<SpacePlannerScene xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" guidType=\"" + Tag() +
        "\">";
    // The elements are numbered 0 to 4. Wall 2 is whole. Wall 3 has the end -1 and room 4 has the
    // corner 12, which do not exist, so both are dropped. The first corner also names wall 9,
    // which is missing, and its entries for wall 3 and room 4 must go when those do.
    const std::string text =
        root +
        "<sceneElements xsi:type=\"SpacePlannerVertice\"><Edges><edgeRef id=\"2\" /><edgeRef id=\"3\" /><edgeRef "
        "id=\"9\" /></Edges><paths><pathRef id=\"4\" /></paths></sceneElements>"
        "<sceneElements xsi:type=\"SpacePlannerVertice\"><VerticePosition><x>2</x><y>0</y></VerticePosition>"
        "<Edges><edgeRef id=\"2\" /></Edges></sceneElements>"
        "<sceneElements xsi:type=\"SpacePlannerEdge\"><startVerticeRef id=\"0\" /><endVerticeRef id=\"1\" "
        "/></sceneElements>"
        "<sceneElements xsi:type=\"SpacePlannerEdge\"><startVerticeRef id=\"0\" /><endVerticeRef id=\"-1\" "
        "/></sceneElements>"
        "<sceneElements xsi:type=\"SpacePlannerBlock\" name=\"Lost\"><vertices><verticesRef id=\"0\" /><verticesRef "
        "id=\"1\" /><verticesRef id=\"12\" /></vertices></sceneElements>"
        "<MergeEdgeAngle>0</MergeEdgeAngle></SpacePlannerScene>";
    ASSERT_TRUE(host.LoadXmlText(text));
    const auto& plan = *host.Scene();
    EXPECT_EQ(plan.elementList.size(), 3u) << "two vertices and the whole wall";
    EXPECT_TRUE(plan.GetElementList<SpacePlannerBlock>().empty());
    ExpectConsistent(plan);
    // Of the three walls that the first corner named, the whole one remains.
    EXPECT_EQ(plan.GetElementList<SpacePlannerVertice>()[0]->EdgeCount(), 1);
    // The document says 0, yet the plan keeps its default of 0.001.
    EXPECT_EQ(plan.MergeEdgeAngle(), 0.001f);
}

TEST_F(PlanHost, UndoAndRedoRestoreWholePlans) {
    auto& host = Host();
    const auto firstPlan = host.Scene();
    // The state is pushed before the edit, as undo returns to what was pushed. Here that is the
    // empty plan.
    host.PushHistory();
    const std::string empty = host.PlanText();
    Draw(*firstPlan);
    const std::string drawn = host.PlanText();
    // Undo also keeps the drawn plan for a redo; that is what the later call gives back.
    ASSERT_TRUE(host.PopHistory());
    EXPECT_EQ(host.PlanText(), empty);
    // Undo does not alter the old plan in place but puts another in the host and clears the old
    // one. Code that held on to the old plan is left with an empty one.
    EXPECT_TRUE(firstPlan->elementList.empty()) << "the replaced plan is emptied";
    ASSERT_TRUE(host.UnpopHistory());
    EXPECT_EQ(host.PlanText(), drawn);
    ExpectConsistent(*host.Scene());
    // The one undone step has been redone, so there is nothing more to give.
    EXPECT_FALSE(host.UnpopHistory());

    ASSERT_TRUE(host.PopHistory());
    // A new push after an undo throws the redo steps away, since they no longer follow from the
    // current plan.
    host.PushHistory();
    EXPECT_EQ(host.UnpopCout(), 0);
    for (int i = 0; i < 130; ++i) host.PushHistory();
    // One push from above and 130 from the loop make 131, of which the limit keeps 128.
    EXPECT_EQ(host.PopCout(), 128);
}

TEST_F(PlanHost, ResetReadsTheTemplateOfItsKind) {
    auto& host = Host(R"("defaultTemplateFile": "TemplateScene1")");
    // A missing template is a warning and not an error, and the host goes on with an empty plan.
    EXPECT_TRUE(host.Scene()->elementList.empty());
    EXPECT_THAT(TakeWarnings(), testing::Contains(HasSubstr("Reset Warning : File not found ->")));

    auto plan = SpacePlannerScene::Create();
    Draw(*plan);
    // The template must carry the mark of the host's kind; the end of this test shows what happens
    // when it does not.
    plan->guidType = Tag();
    plan->OnSceneSerializingStart();
    folder.Write("packaged/MorvaneSpace_Scene1/TemplateScene1.xml", Engine::ToXml(*plan));
    host.Reset();
    EXPECT_EQ(host.Scene()->elementList.size(), plan->elementList.size());
    // A plan from the template gets the default name and starts without undo steps, so a user
    // can't undo back to before the template.
    EXPECT_EQ(host.Scene()->name, "NoName");
    EXPECT_EQ(host.PopCout(), 0);

    // Where the packaged folder is an address, the template is requested and the plan fills in when it arrives.
    Engine::Service<Engine::Folders>().packaged = "file://" + (folder / "packaged").string();
    host.Reset();
    // The request is answered in a later frame, so the test runs frames until the first elements
    // arrive. The plan may be empty right after Reset.
    ASSERT_TRUE(RunUntil([&] { return !host.Scene()->elementList.empty(); }));
    EXPECT_EQ(host.Scene()->elementList.size(), plan->elementList.size());
    Engine::Service<Engine::Folders>().packaged = folder / "packaged";

    plan->guidType = "another kind";
    folder.Write("packaged/MorvaneSpace_Scene1/TemplateScene1.xml", Engine::ToXml(*plan));
    // The file is there and can be read, but its mark is that of another kind, so the plan stays
    // empty.
    host.Reset();
    EXPECT_TRUE(host.Scene()->elementList.empty());
}

TEST_F(PlanHost, TakesVerticesFromTheChildrenOfANode) {
    auto& host = Host();
    auto& markers = Make(R"({"name": "Markers", "position": [10, 0, 0], "children": [
        {"name": "A", "position": [1, 2, 3]}, {"name": "B", "position": [1.05, 2, 3]}, {"name": "C", "position": [4, 0, 5]}]})");
    // The parent stands at x = 10. With both flags set, the child at (1, 2, 3) gives (11, 3): its
    // place in the world, seen from above by x and z.
    host.AddPointsFromChildPos(markers, true, true);
    const auto vertices = host.Scene()->GetElementList<SpacePlannerVertice>();
    ASSERT_EQ(vertices.size(), 2u) << "a child 5 cm from another adds nothing";
    EXPECT_EQ(vertices[0]->position, Vec2(11, 3));
    EXPECT_EQ(vertices[1]->position, Vec2(14, 5));
    // With both flags clear, the same child gives (1, 2), its place within the parent by x and y.
    // The new corner follows the two from before, hence index 2.
    host.AddPointsFromChildPos(markers, false, false);
    EXPECT_EQ(host.Scene()->GetElementList<SpacePlannerVertice>()[2]->position, Vec2(1, 2));
}

TEST_F(PlanHost, DetectionOnAWorkerMakesTheRooms) {
    auto& host = Host();
    Draw(*host.Scene());
    // A factory that does nothing, as the test has no views to make for the elements. It belongs
    // to the plan, so it must be set again whenever the host gets another one.
    host.Scene()->elementRenderFactory = [](const auto&) {};
    // The ends lie 5 cm outside the rectangle, more than the 1 cm within which an existing corner
    // would be taken. The wall thus crosses both long walls at x = 1 and sticks out on either
    // side.
    auto bottom = host.Scene()->GetOrCreateVertice({1, -0.05f}, 0.01f);
    auto top = host.Scene()->GetOrCreateVertice({1, 1.05f}, 0.01f);
    host.Scene()->CreateEdge(bottom, top);
    host.UpdateLoops();
    host.UpdateLoops();  // A restart: the first job's result is never applied.
    // The host clears its job once the result is dealt with, which needs frames to run. Only then
    // can the rooms be counted.
    ASSERT_TRUE(RunUntil([&] { return !host.CurrentLoopThread(); }));
    const auto rooms = host.Scene()->GetElementList<SpacePlannerBlock>();
    ASSERT_EQ(rooms.size(), 2u);
    // The rectangle of 2 by 1 is cut in the middle, and the short ends that stick out belong to
    // neither room.
    for (const auto& room : rooms) EXPECT_FLOAT_EQ(room->Area(), 1);
    EXPECT_FALSE(host.IsNoticeShown());
}

TEST_F(PlanHost, ADetectionPastItsTimeOutSaysSoAndLeavesTheRoomsAsTheyWere) {
    auto& host = Host();
    Draw(*host.Scene());
    host.Scene()->elementRenderFactory = [](const auto&) {};
    // A wall across the room, which a finished detection would cut in two.
    host.Scene()->CreateEdge(host.Scene()->GetOrCreateVertice({1, 0}, 0.01f), host.Scene()->GetOrCreateVertice({1, 1}, 0.01f));
    // Take empties the log of these messages, so each call sees what was said since the call
    // before. A notice found once is not found again.
    auto said = [&](std::string_view notice) {
        return testing::Matches(testing::Contains(notice))(log.Take(Engine::Log::Level::Info));
    };
    Engine::Workers& workers = *Engine::Workers::Find();
    // Held workers do not start the job, so the time it takes is decided by the test and not by
    // the machine.
    workers.Hold();

    host.UpdateLoops();
    RunFrames(2);
    EXPECT_FALSE(host.IsNoticeShown()) << "nothing is said within the first tenth of a second";
    // Together with the two frames before, this passes the tenth of a second after which the
    // notice appears. Quick detections therefore end without a flicker on screen.
    RunFor(0.1);
    EXPECT_TRUE(host.IsNoticeShown());
    EXPECT_TRUE(said("Calcul des Surfaces ..."));

    host.UpdateLoops();
    EXPECT_TRUE(said("Reprise du calcul"));
    // Counted from the restart, the two waits make 59 and then 60.1 seconds. The job must live
    // through the first and be given up within the second.
    RunFor(59);
    EXPECT_TRUE(host.CurrentLoopThread()) << "still within the time-out";
    EXPECT_FALSE(said("Erreur Calcul des Surfaces, Timeout..."));
    RunFor(1.1);
    EXPECT_TRUE(said("Erreur Calcul des Surfaces, Timeout..."));
    EXPECT_FALSE(host.IsNoticeShown());

    // The held job may now run to its end. Its result comes after the time-out and must not be
    // applied, although it would cut the room in two.
    workers.Release();
    RunFor(0.5);
    EXPECT_FALSE(host.CurrentLoopThread());
    const auto rooms = host.Scene()->GetElementList<SpacePlannerBlock>();
    ASSERT_EQ(rooms.size(), 1u);
    // The name was given by Draw, so this is the drawn room and not a detected one of the same
    // shape.
    EXPECT_EQ(rooms[0]->pathName, "Open space") << "the rooms stay as they were";
}

TEST_F(PlanHost, RoomColoursComeFromTheSharedRandomSource) {
    auto& host = Host();
    auto colour = [&] {
        // The seed is set right before the plan is rebuilt, so both runs draw the same numbers
        // from the generator in the same order. A room that took its colour from a source of its
        // own would differ here.
        Engine::Service<Engine::Random>().Seed(31);
        host.Reset();
        Draw(*host.Scene());
        return host.Scene()->GetElementList<SpacePlannerBlock>().front()->pathColor;
    };
    EXPECT_EQ(colour(), colour()) << "seeding the application's generator repeats the colours";
}

TEST_F(PlanHost, StoppingTheHostForgetsARunningDetection) {
    auto& host = Host();
    // A grid of 40 by 30 cells gives the worker a long job, which makes it likely to be still at
    // work when the host is stopped.
    auto plan = Testing::GeneratePlan(3, {.columns = 40, .rows = 30});
    plan->guidType = Tag();
    plan->OnSceneSerializingStart();
    ASSERT_TRUE(host.LoadXmlText(Engine::ToXml(*plan)));
    host.Scene()->elementRenderFactory = [](const auto&) {};
    host.UpdateLoops();
    // However fast the worker, the request is still running when the call returns.
    const auto job = host.CurrentLoopThread();
    ASSERT_TRUE(job);
    // Switching the object off must end the notice at once and not when the worker is done.
    ObjectAt("Plan").SetActive(false);
    EXPECT_FALSE(host.CurrentLoopThread());
    EXPECT_FALSE(host.IsNoticeShown());
    ASSERT_TRUE(RunUntil([&] { return job->IsDone(); }));
    // Frames after the end of the job give a late result its chance to be applied by mistake. The
    // generated plan has no rooms, so a single one would give it away.
    RunFrames(2);
    EXPECT_TRUE(host.Scene()->GetElementList<SpacePlannerBlock>().empty());
}

TEST_F(PlanHost, RapidRestartsOfDetectionEndWithTheLastPlan) {
    auto& host = Host();
    auto plan = Testing::GeneratePlan(5, {.columns = 12, .rows = 10});
    plan->guidType = Tag();
    plan->OnSceneSerializingStart();
    ASSERT_TRUE(host.LoadXmlText(Engine::ToXml(*plan)));
    host.Scene()->elementRenderFactory = [](const auto&) {};
    Engine::Random random(11);
    // The list named walls holds the corners. It can be taken once before the loop, as moving a
    // corner and detecting rooms leave the corners in the plan.
    const auto walls = host.Scene()->GetElementList<SpacePlannerVertice>();
    for (int i = 0; i < 40; ++i) {
        // Shifts of at most 1 cm against cells of 4 m change each job's input but hardly the
        // layout, so the restarts are what is tested.
        walls[random.Range(0, static_cast<int>(walls.size()))]->Move({random.Range(-0.01f, 0.01f), 0});
        host.UpdateLoops();
        // A frame runs in about half of the rounds, so some restarts follow directly on another
        // and some come after the host has had a chance to look at the job.
        if (random.Chance(0.5f)) RunFrames(1);
    }
    ASSERT_TRUE(RunUntil([&] { return !host.CurrentLoopThread(); }));
    // The reference is worked out from the plan as it stands after the last move, by a separate
    // method. Rooms from an earlier job would be compared with the wrong plan.
    const auto reference = Testing::ReferenceRooms(*host.Scene());
    EXPECT_EQ(host.Scene()->GetElementList<SpacePlannerBlock>().size(), reference.size());
    ExpectConsistent(*host.Scene());
}

TEST_F(PlanHost, ALongRandomRunOfEditsKeepsThePlanWhole) {
    auto& host = Host();
    // The fixed seed makes a failing step repeatable. Adding a draw from this generator anywhere
    // in the loop changes the whole run after it.
    Engine::Random rng(2024);
    auto factory = [](const auto&) {};
    host.Scene()->elementRenderFactory = factory;
    // Rounding to whole metres leaves 13 by 9 places, so new points often hit existing corners and
    // walls often overlap or cross. Free coordinates would seldom meet these cases.
    auto randomPoint = [&] { return Vec2(std::round(rng.Range(0.0f, 12.0f)), std::round(rng.Range(0.0f, 8.0f))); };
    // The null pointer passed in has no use but its type, from which the lambda takes the kind to
    // look for. The result is null when the plan has none of that kind, so callers test it first.
    auto pick = [&]<class T>(T*) -> std::shared_ptr<T> {
        const auto all = host.Scene()->GetElementList<T>();
        return all.empty() ? nullptr : all[rng.Range(0, static_cast<int>(all.size()))];
    };
    for (int step = 0; step < 600; ++step) {
        auto& plan = *host.Scene();  // Only until an undo, a redo or a load replaces it.
        // The upper bound is not included, as the index in pick relies on too, so the action is 0
        // to 10. Four of the eleven values draw walls, which keeps the plan from being deleted
        // away.
        const int action = rng.Range(0, 11);
        if (action <= 3) {
            host.PushHistory();
            auto a = plan.GetOrCreateVertice(randomPoint(), 0.01f);
            auto b = plan.GetOrCreateVertice(randomPoint(), 0.01f);
            // Making the second corner may change the plan, so both are looked up again. Two equal
            // points give one corner, and a wall from it to itself has no length.
            if (plan.Holds(a.get()) && plan.Holds(b.get()) && a != b) plan.GetOrCreateEdge(a, b);
        } else if (action == 4) {
            host.PushHistory();
            if (auto v = pick(static_cast<SpacePlannerVertice*>(nullptr))) v->DeleteElement();
        } else if (action == 5) {
            host.PushHistory();
            if (auto e = pick(static_cast<SpacePlannerEdge*>(nullptr))) e->DeleteElement();
        } else if (action == 6) {
            host.PushHistory();
            auto a = pick(static_cast<SpacePlannerVertice*>(nullptr));
            auto b = pick(static_cast<SpacePlannerVertice*>(nullptr));
            // The two picks may be the same corner; the merge has to cope with that as well.
            if (a && b) SpacePlannerVertice::MergeVertice(a, b);
        } else if (action == 7) {
            // These changes are made without a push, so a later undo goes back past them to the
            // last pushed state.
            if (auto v = pick(static_cast<SpacePlannerVertice*>(nullptr))) v->Move({rng.Range(-1.0f, 1.0f), 0});
            if (auto e = pick(static_cast<SpacePlannerEdge*>(nullptr)))
                e->constraintState = rng.Chance(0.5f)
                                         ? AbstractSpacePlannerBaseSceneElement::ElementConstraintState::Fix
                                         : AbstractSpacePlannerBaseSceneElement::ElementConstraintState::Free;
        } else if (action == 8) {
            // Either call may find nothing to go back or forward to, and its answer does not
            // matter here. The plan may have been replaced, so the factory is set again.
            rng.Chance(0.5f) ? (void)host.PopHistory() : (void)host.UnpopHistory();
            host.Scene()->elementRenderFactory = factory;
        } else if (action == 9) {
            // Detection runs on this thread here, so its rooms are in place before the check at
            // the end of the step.
            plan.ProcessNewLoops(SpacePlannerScene::ComputeFindEdgeLoop2023v1(plan));
        } else {
            // A wall drawn here may pass a corner; reading splits it there, as the editor would have.
            host.Scene()->SplitWallsAtCorners();
            TakeWarnings();
            // The text is taken after the split, or loading would split the walls itself and the
            // two texts would differ.
            const std::string before = host.PlanText();
            ASSERT_TRUE(host.SaveXmlAtWorkingDirectory("draft"));
            ASSERT_TRUE(host.LoadXmlAtWorkingDirectory("draft"));
            host.Scene()->elementRenderFactory = factory;
            const std::string after = host.PlanText();
            // The comparison starts at the first element because the save gives the plan the name
            // "draft", which stands in the root element and is not yet in the earlier text.
            EXPECT_EQ(after.substr(after.find("<sceneElements")), before.substr(before.find("<sceneElements")))
                << "step " << step;
        }
        // The plan is fetched from the host again, since the reference taken at the top of the
        // step may belong to a replaced one.
        ExpectConsistent(*host.Scene());
        // The run stops at the first broken step. Later steps would build on the damage and hide
        // which action caused it.
        if (HasFailure()) FAIL() << "at step " << step;
    }
}

TEST_F(PlanHost, TheOfficeTemplateIsAnLShapedFloorOfRooms) {
    const std::string file = "MorvaneSpace_Scene1/TemplateScene1.xml";
    // The packaged folder is the test's own, so the template from the sources is copied there
    // before the host is made and reads it.
    folder.Write("packaged/" + file, Engine::ReadFile(Testing::SourceDir() / "content/packaged" / file));
    auto& host = Host(R"("defaultTemplateFile": "TemplateScene1")");
    auto& plan = *host.Scene();
    ExpectConsistent(plan);
    const auto rooms = plan.GetElementList<SpacePlannerBlock>();
    EXPECT_GE(rooms.size(), 40u);
    EXPECT_LE(rooms.size(), 60u);

    plan.elementRenderFactory = [](const auto&) {};
    plan.ProcessNewLoops(SpacePlannerScene::ComputeFindEdgeLoop2023v1(plan));
    // Rooms are compared by pointer and order. A stored outline that no detected loop matches
    // would be deleted or replaced, so the template has to agree with its own walls.
    EXPECT_EQ(plan.GetElementList<SpacePlannerBlock>(), rooms) << "detection keeps every stored room";

    float total = 0;
    for (const auto& room : rooms) total += room->Area();
    // The rectangle of 48 by 16 has 768 and the triangle under the slanted facade 72, together
    // 840. The other wing adds 16 by 24, or 384, so the rooms must sum to 1224 with no gap or
    // overlap beyond half a square metre.
    const float southWing = 48 * 16 + 0.5f * 48 * 3;  // The south facade falls 3 m over its length.
    EXPECT_NEAR(total, southWing + 16 * 24, 0.5f) << "an L of two wings";

    const auto corridor =
        std::find_if(rooms.begin(), rooms.end(), [](const auto& r) { return r->HasTag("Circulation"); });
    ASSERT_NE(corridor, rooms.end());
    // The limit is three tenths of a box of 42 by 34, about 428. A corridor stored as a plain
    // rectangle over both wings would be far above it.
    EXPECT_LT((*corridor)->Area(), 0.3f * 42 * 34) << "the corridor turns the corner, so it is far from its box";
    const auto edges = plan.GetElementList<SpacePlannerEdge>();
    // A fixed wall that runs in both x and y is neither upright nor level. The bound for y is the
    // smaller one because the facade falls 3 m over 48, so a short piece of it changes little in
    // y.
    EXPECT_TRUE(std::any_of(edges.begin(), edges.end(), [](const auto& e) {
        const Vec2 d = e->Direction();
        return e->IsFix() && std::abs(d.x) > 0.1f && std::abs(d.y) > 0.01f;
    })) << "a slanted facade";
    for (const std::string name : {"Escalier", "Sanitaires"}) {
        const auto core = std::find_if(rooms.begin(), rooms.end(), [&](const auto& r) { return r->pathName == name; });
        ASSERT_NE(core, rooms.end()) << name;
        // A stair or washroom must be reached from the corridor by a shared side and also have a
        // wall on the outside of the building.
        EXPECT_TRUE((*core)->IsTouchingSide(**corridor)) << name;
        EXPECT_TRUE((*core)->HasExteriorEdge()) << name << " reaches the facade";
    }
}

}  // namespace
}  // namespace Morvane::SpacePlanner
