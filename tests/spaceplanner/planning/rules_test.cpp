/*
 * Exercises the planning rules on small hand-made plans and scenes: wall and door typing, wall
 * geometry, statistics, the page wizard, style counts and plan preparation. The typing tests build
 * a plan of vertices, edges and blocks, tag parts of it, run WallTyping over it and read the type
 * left on each edge. The other tests load a scene from JSON or make an asset in place, call the
 * component and compare its visible result. The fixture holds the plan and rooms that the typing
 * tests share.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/components/mesh.h"
#include "engine/render/components/renderers.h"
#include "engine/text/xml.h"
#include "spaceplanner/model/plan_scene.h"
#include "spaceplanner/planning/configurator_stats.h"
#include "spaceplanner/planning/geometry_generators.h"
#include "spaceplanner/planning/space_factory.h"
#include "spaceplanner/planning/space_splitter.h"
#include "spaceplanner/planning/style_settings.h"
#include "spaceplanner/planning/wizard_data.h"
#include "ui/widgets/mesh_effects.h"
#include "support/engine_test.h"

namespace Morvane::SpacePlanning {
namespace {

using namespace SpacePlanner;
using EdgeType = SpacePlannerEdge::EdgeRenderingType;
using Engine::Vec2;

class Rules : public Testing::EngineTest {
protected:
    /// Rooms A (0..4) and B (4..8) side by side above a corridor C (0..8, -2..0); walls 4 m long.
    void ThreeRooms() {
        plan = SpacePlannerScene::Create();
        auto v = [&](float x, float y) { return plan->CreateVertice({x, y}); };
        auto a = v(0, 0), b = v(4, 0), c = v(8, 0), d = v(8, 4), e = v(4, 4), f = v(0, 4), g = v(0, -2), h = v(8, -2);
        for (auto [p, q] : std::vector<std::pair<decltype(a), decltype(a)>>{{a, b}, {b, c}, {c, d}, {d, e}, {e, f}, {f, a}, {b, e}, {a, g}, {g, h}, {h, c}})
            plan->CreateEdge(p, q);
        roomA = plan->CreateBlock({a, b, e, f});
        roomB = plan->CreateBlock({b, c, d, e});
        // The outline runs through b, so the corridor's long side is two edges and each room
        // shares one of them.
        corridor = plan->CreateBlock({g, h, c, b, a});
        corridor->AddTag("Circulation");
        item = Engine::MakeAsset<SpacePlannerItemVariable>("office", [](SpacePlannerItemVariable& made) { made.drawWalls = true; });
    }

    // Returns the type of the first edge of one that also borders other, so it suits rooms with a
    // single common wall. Rooms without one fail the test and yield None, which no caller expects.
    EdgeType TypeOf(const std::shared_ptr<SpacePlannerBlock>& one, const std::shared_ptr<SpacePlannerBlock>& other) {
        for (const auto& edge : one->GetEdges()) {
            const auto rooms = edge->GetConnectedBlocks();
            if (std::find(rooms.begin(), rooms.end(), other) != rooms.end()) return edge->edgeRenderingType;
        }
        // A fatal assertion returns void and cannot stand in a function with a result, so the
        // failure is recorded and a fallback returned.
        ADD_FAILURE() << "no shared wall";
        return EdgeType::None;
    }

    std::shared_ptr<SpacePlannerScene> plan;
    std::shared_ptr<SpacePlannerBlock> roomA, roomB, corridor;
    Engine::Asset<SpacePlannerItemVariable> item;
};

TEST_F(Rules, RoomsThatDrawWallsGetGlassDoorsOnTheCorridorAndSolidWallsBetweenThem) {
    ThreeRooms();
    SpaceOptimizerSettingOutput output;
    output.data = {{roomA, item}, {roomB, item}};
    const auto result = WallTyping{{}, 1}.Apply(*plan, output);
    EXPECT_EQ(TypeOf(roomA, corridor), EdgeType::TransparentWithDoor);
    EXPECT_EQ(TypeOf(roomB, corridor), EdgeType::TransparentWithDoor);
    EXPECT_EQ(TypeOf(roomA, roomB), EdgeType::Opaque);
    for (const auto& edge : roomA->GetEdges()) {
        // Outer walls border no second room, and the typing leaves them as they were.
        if (edge->IsExteriorEdge()) EXPECT_EQ(edge->edgeRenderingType, EdgeType::None);
    }
    EXPECT_FALSE(result.overwritten.empty());

    // Walls too short for the corridor doors: the rooms still get one each, as the one-door rule takes any length.
    for (const auto& edge : plan->GetElementList<SpacePlannerEdge>()) edge->edgeRenderingType = EdgeType::None;
    WallTyping{{}, 5}.Apply(*plan, output);
    EXPECT_TRUE(roomA->HasDoor());
    EXPECT_TRUE(roomB->HasDoor());
}

TEST_F(Rules, AWallTaggedDoorKeepsItsDoorUnlessADoorIsBarred) {
    struct Case {
        const char* about;
        const char* edgeTag;
        const char* roomTag;
        float minDoor;
        EdgeType expected;
    };
    // The second case shows the tag at work, as the wall between A and B is solid without it. In
    // the third, barring doors in A is enough although B allows them. In the fourth, the 4 m wall
    // is below the minimum of 5.
    const std::vector<Case> cases{
        {"a door wall towards the corridor", "Door", nullptr, 1, EdgeType::TransparentWithDoor},
        {"a door wall between two rooms", "Door", nullptr, 1, EdgeType::OpaqueWithDoor},
        {"a door wall in a room without doors", "Door", "NoDoor", 1, EdgeType::Opaque},
        {"a door wall too short", "Door", nullptr, 5, EdgeType::Opaque},
        {"a wall without doors", "NoDoor", nullptr, 1, EdgeType::Opaque},
    };
    for (const Case& c : cases) {
        // A new plan for each case, so that tags and wall types from the last one do not carry
        // over.
        ThreeRooms();
        SpaceOptimizerSettingOutput output;
        output.data = {{roomA, item}, {roomB, item}};
        // The case's text also picks the wall: with the word "corridor" it is A's wall to the
        // corridor, otherwise the wall to B. Rewording a text can therefore change what is tested.
        const bool corridorWall = std::string(c.about).find("corridor") != std::string::npos;
        std::shared_ptr<SpacePlannerEdge> tagged;
        for (const auto& edge : roomA->GetEdges()) {
            const auto rooms = edge->GetConnectedBlocks();
            if (std::find(rooms.begin(), rooms.end(), corridorWall ? corridor : roomB) != rooms.end()) tagged = edge;
        }
        tagged->AddTag(c.edgeTag);
        if (c.roomTag) roomA->AddTag(c.roomTag);
        WallTyping{{}, c.minDoor}.Apply(*plan, output);
        EXPECT_EQ(tagged->edgeRenderingType, c.expected) << c.about;
    }
}

TEST_F(Rules, AServiceZoneGivesUpDoorsUntilItHasAsManyAsItsDoorWalls) {
    // A kitchen of three rooms: B and E above a corridor, A above B with no way to the corridor. A's furniture draws
    // walls, so it gets its door into B; B and E get theirs onto the corridor.
    plan = SpacePlannerScene::Create();
    auto v = [&](float x, float y) { return plan->CreateVertice({x, y}); };
    auto g = v(0, -2), h = v(8, -2), a = v(0, 0), b = v(4, 0), c = v(8, 0), f = v(0, 4), e = v(4, 4), d = v(8, 4), i = v(0, 8), j = v(4, 8);
    std::shared_ptr<SpacePlannerEdge> aToB, bOut, eOut;
    for (auto [p, q] : std::vector<std::pair<decltype(a), decltype(a)>>{{a, b}, {b, c}, {c, d}, {d, e}, {e, f}, {f, a}, {b, e},
                                                                       {f, i}, {i, j}, {j, e}, {a, g}, {g, h}, {h, c}}) {
        auto edge = plan->CreateEdge(p, q);
        // The three walls are recognised by their corner order in the list above; writing {f, e}
        // instead of {e, f} there would leave aToB null.
        if (p == e && q == f) aToB = edge;
        if (p == a && q == b) bOut = edge;
        if (p == b && q == c) eOut = edge;
    }
    roomA = plan->CreateBlock({f, e, j, i});
    roomB = plan->CreateBlock({a, b, e, f});
    auto roomE = plan->CreateBlock({b, c, d, e});
    corridor = plan->CreateBlock({g, h, c, b, a});
    corridor->AddTag("Circulation");
    for (const auto& room : {roomA, roomB, roomE}) room->AddTag("Kitchen");
    item = Engine::MakeAsset<SpacePlannerItemVariable>("pantry", [](SpacePlannerItemVariable& made) { made.drawWalls = true; });
    SpaceOptimizerSettingOutput output;
    // A alone has an item here; B and E take part through their Kitchen tag.
    output.data = {{roomA, item}};
    WallTyping{{"Kitchen"}, 1}.Apply(*plan, output);
    // Three doored rooms, and no wall tagged "Door": one door is kept. Taking B's corridor door leaves B doored
    // through A's, so the count stays at three, and the thinning goes on to E's.
    EXPECT_EQ(aToB->edgeRenderingType, EdgeType::TransparentWithDoor);
    EXPECT_EQ(bOut->edgeRenderingType, EdgeType::Transparent);
    EXPECT_EQ(eOut->edgeRenderingType, EdgeType::Transparent);
    // The corridor wall held E's sole door, so E ends with none, whereas B still has the one it
    // shares with A.
    EXPECT_FALSE(roomE->HasDoor());
}

TEST_F(Rules, TheDoorOpeningFitsTheWallAndShortWallsGetNoInsideOutSlabs) {
    LoadScene(R"([{"name": "Parent"}])");
    auto generator = Engine::MakeAsset<SpacePlannerGeneratorV2>("walls", [](SpacePlannerGeneratorV2& made) { made.useFloorRaycast = false; });
    // Builds one wall of the given length and returns the x range, relative to the parent, of each
    // slab that stands on the floor. The y tests drop pieces placed higher, such as one above the
    // opening.
    auto spans = [&](float length) {
        Engine::SceneObject& parent = ObjectAt("/Parent");
        generator->CreateWallWithDoor(parent, {}, Engine::Vec3(0), 0, 2.4f, length, 0.1f, 0.4f);
        std::vector<std::pair<float, float>> found;
        for (Engine::SceneObject* slab : parent.Children()) {
            const auto* filter = slab->Get<Engine::MeshFilter>();
            if (!filter || slab->LocalPosition().y != 0 || filter->mesh->Data().positions[0].y != 0) continue;
            float low = 1e9f, high = -1e9f;
            for (const auto& p : filter->mesh->Data().positions) low = std::min(low, p.x + slab->LocalPosition().x), high = std::max(high, p.x + slab->LocalPosition().x);
            found.emplace_back(low, high);
        }
        // Destroying a child changes the parent's list, so the loop runs over a copy. Clearing the
        // parent keeps this wall's slabs out of the next call's result.
        for (Engine::SceneObject* child : std::vector<Engine::SceneObject*>(parent.Children().begin(), parent.Children().end()))
            Engine::DestroyNow(*child);
        return found;
    };
    // Three metres: the opening from 0.75 to 1.65.
    const auto wide = spans(3);
    // Fatal, because the lines below index both slabs.
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_NEAR(wide[0].second, 0.75f, 1e-4f);
    EXPECT_NEAR(wide[1].first, 1.65f, 1e-4f);
    // Half a metre: the opening takes the whole wall; no slab beside it, none beyond the wall's ends.
    EXPECT_TRUE(spans(0.5f).empty());
    const auto narrow = spans(1.0f);
    // The number of slabs is left open for this length; those that exist must lie within the wall.
    for (const auto& [low, high] : narrow) {
        EXPECT_GE(low, -1e-5f) << "no slab before the wall's start";
        EXPECT_LE(high, 1 + 1e-5f) << "nor past its end";
        // The two values are a minimum and a maximum, so this rejects a slab of no width.
        EXPECT_LT(low, high);
    }
}

TEST_F(Rules, StatisticsAreOneCompactDocumentUntilSaved) {
    LoadScene(R"([{"name": "Stats", "components": [{"type": "ConfiguratorStats", "stats": {"type": "StringVariable"}}]}])");
    auto& stats = At<ConfiguratorStats>("/Stats");
    // Surfaces add up as 3 * 2.4 + 2 * 2.4 = 12 and lengths as 3 + 2 = 5. The flag is true for the
    // first wall only, hence one door.
    stats.AddWall(3, 2.4f, true);
    stats.AddWall(2, 2.4f, false);
    // The space is dropped from the key, and the total weighs each size by its number: 1 * 4 + 2 *
    // 3 = 10. Office shows that 3 * 0 still makes an entry.
    stats.AddRoom("Open space", 1, 4);
    stats.AddRoom("Open space", 2, 3);
    stats.AddRoom("Office", 3, 0);
    stats.AddSurface("Total", 10.5f);
    // A surface is replaced, not added to: the result is 12, not 22.5.
    stats.AddSurface("Total", 12);
    const std::string text = stats.Document()->dump();
    // The text is compared exactly, so key order counts: "Total" sits between "1" and "2" because
    // it is created with the first size. Whole numbers are written without a decimal point.
    EXPECT_EQ(text, R"({"Doors":{"Count":1},"Walls":{"Opaque":{"Surface":12,"Length":5,"Count":2}},)"
                    R"("Rooms":{"Openspace":{"1":4,"Total":10,"2":3},"Office":{"3":0,"Total":0}},"Surfaces":{"Total":12}})");
    stats.Clear("Walls");
    stats.SaveJson();
    // Saving hands the text to the string variable and drops the document; the next Add call
    // starts a new one.
    EXPECT_EQ(stats.Document(), nullptr);
    const auto saved = nlohmann::json::parse(stats.stats->Value());
    EXPECT_FALSE(saved.contains("Walls"));
    // No circulation surface was added, yet the saved text has the key with 0.
    EXPECT_EQ(saved["Surfaces"]["Circulation"], 0);
    stats.AddTransparentWall(1.5f, 2, false);
    EXPECT_EQ(stats.Document()->dump(), R"({"Walls":{"Transparent":{"Surface":3,"Length":1.5,"Count":1}}})");
}

TEST_F(Rules, TheWizardShowsOnePageWithTheButtonsThatMakeSense) {
    LoadScene(R"([{"name": "W", "components": [{"type": "MorvaneSpaceWizard", "pages": ["./A", "./B", "./C"],
                    "previousButton": "./Prev", "nextButton": "./Next", "validateButton": "./Go"}],
                   "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "Prev"}, {"name": "Next"}, {"name": "Go"}]},
                  {"name": "Empty", "components": [{"type": "MorvaneSpaceWizard"}]}])");
    auto& wizard = At<MorvaneSpaceWizard>("/W");
    // Writes each object's name if it is active and a dash if not, in the order pages, Prev, Next,
    // Go.
    auto shown = [&] {
        std::string out;
        for (const char* name : {"A", "B", "C", "Prev", "Next", "Go"}) out += ObjectAt(std::string("/W/") + name).IsActive() ? name : "-";
        return out;
    };
    EXPECT_EQ(shown(), "A---Next-");
    // Going back from the first page changes nothing.
    wizard.Previous();
    EXPECT_EQ(shown(), "A---Next-");
    wizard.Next();
    EXPECT_EQ(shown(), "-B-PrevNext-");
    wizard.Next();
    // Already on the last page, so this step has no effect; there Go takes the place of Next.
    wizard.Next();
    EXPECT_EQ(shown(), "--CPrev-Go");
    auto& empty = At<MorvaneSpaceWizard>("/Empty");
    // Without pages no index is valid, so the current page stays at -1 whatever is asked for.
    empty.SetPage(2);
    empty.Previous();
    EXPECT_EQ(empty.CurrentPage(), -1);
}

TEST_F(Rules, StyleCountsFollowTheFactor) {
    auto style = Engine::MakeAsset<SPV2StyleSettings>("style", [](SPV2StyleSettings& made) {
        // Each entry gives a name, the counts at factor 0 and 1, and a group. The item "g"
        // deliberately has the same name as the group of a and b.
        made.configItems = {{"a", 2, 5, "g", {}}, {"b", 1, 4, "g", {}}, {"g", 0, 2, "x", {}}, {"c", 1, 3, "h", {}}};
    });
    EXPECT_EQ(style->GetItemValue("a", 0), 2);
    // Halves go to the even neighbour: 2 + 0.5 * 3 = 3.5 becomes 4, while b's 1 + 0.5 * 3 = 2.5
    // becomes 2.
    EXPECT_EQ(style->GetItemValue("a", 0.5f), 4);
    // A factor above 1 is clamped, so the count stops at 5.
    EXPECT_EQ(style->GetItemValue("a", 3), 5);
    EXPECT_EQ(style->GetItemValue("b", 0.5f), 2);
    // The group adds its rounded members, 4 + 2.
    EXPECT_EQ(style->GetGroupValue("g", 0.5f), 6);
    // An item wins over a group of the same name: item g gives 1, not the group's 6. No item is
    // called h, so the next line falls back to the group and gets c's 2.
    EXPECT_EQ(style->GetItemOrGroupValue("g", 0.5f), 1);
    EXPECT_EQ(style->GetItemOrGroupValue("h", 0.5f), 2);
    EXPECT_EQ(style->GetItemValue("missing", 1), 0);
}

TEST_F(Rules, ThePieTakesTheStyleTableAtThePreferenceAndFollowsIt) {
    WriteContent("data/Style.json", R"({"type": "SPV2StyleSettings", "configItems": [
        {"name": "Office", "min": 80, "max": 20, "groupName": "Desks"}, {"name": "Openspace", "min": 20, "max": 80, "groupName": "Desks"},
        {"name": "Relax", "min": 1, "max": 3, "groupName": "Rest"}]})");
    WriteContent("data/Adjust.json", R"({"type": "FloatVariable", "defaultValue": 0.25})");
    LoadScene(R"([{"name": "Pie", "components": [
        {"type": "UiPieChart", "chartEntry": [{"data": 1}, {"data": 1}, {"data": 1}, {"data": 1}, {"data": 7}]},
        {"type": "PieChartStyle", "chart": ".:UiPieChart", "style": "data/Style", "prefAdjustement": "data/Adjust",
         "itemName": ["Office", "Openspace", "Rest"]}]}])");
    auto& chart = At<UiPieChart>("/Pie");
    const auto values = [&] {
        std::vector<float> all;
        for (const auto& entry : chart.chartEntry) all.push_back(entry.data.Value());
        return all;
    };
    // At 0.25, Office falls from 80 towards 20 and gives 65, Openspace rises to 35, and the group
    // Rest gives 1.5, rounded to 2.
    EXPECT_THAT(values(), testing::ElementsAre(65, 35, 2, 1, 7)) << "three names set the first three entries only";

    auto adjust = Engine::LoadAsset<DataType::FloatVariable>("data/Adjust");
    adjust->SetValue(1);
    EXPECT_THAT(values(), testing::ElementsAre(20, 80, 3, 1, 7)) << "the slider moves the pie";

    At<PieChartStyle>("/Pie").SetEnabled(false);
    // An enabled style would now set 80, 20 and 1.
    adjust->SetValue(0);
    EXPECT_THAT(values(), testing::ElementsAre(20, 80, 3, 1, 7)) << "a disabled style leaves the chart alone";
}

TEST_F(Rules, PlanPreparationRemovesStraightCornersAndTagsDaylight) {
    struct Case {
        float bend;
        bool removed;
    };
    // The bends place the limit for a straight corner between 1 and 2.5 degrees.
    for (const Case& c : std::vector<Case>{{1, true}, {2.5f, false}, {3, false}}) {
        auto made = SpacePlannerScene::Create();
        const float r = c.bend * 3.14159265f / 180;
        // The edge from m to b is 4 m long and turned by the bend, so m is the one nearly straight
        // corner; those at a, b and top are far sharper.
        auto a = made->CreateVertice({0, 0}), m = made->CreateVertice({4, 0}), b = made->CreateVertice({4 + 4 * std::cos(r), 4 * std::sin(r)});
        auto top = made->CreateVertice({4, 6});
        made->CreateEdge(a, m), made->CreateEdge(m, b), made->CreateEdge(b, top), made->CreateEdge(top, a);
        made->CreateBlock({a, m, b, top});
        LoadScene(R"([{"name": "Host", "components": [{"type": "SpacePlannerSceneBehaviour", "defaultTemplateFile": ""},
                                                     {"type": "SpacePlannerSplitter", "myScene": ".:SpacePlannerSceneBehaviour"}]}])");
        auto& host = At<SpacePlannerSceneBehaviour>("/Host");
        host.Reset();
        ASSERT_TRUE(host.LoadXmlText([&] {
            // The key type comes from the host that will read the text, and it is set before
            // serialising starts.
            made->guidType = host.HashGuidKey();
            made->OnSceneSerializingStart();
            return Engine::ToXml(*made, Engine::XmlDeclaration::Utf16);
        }()));
        At<SpacePlannerSplitter>("/Host").InitSpace();
        const auto& plan = *host.Scene();
        EXPECT_EQ(plan.GetElementList<SpacePlannerVertice>().size(), c.removed ? 3u : 4u) << c.bend;
        const auto room = plan.GetElementList<SpacePlannerBlock>().front();
        EXPECT_TRUE(room->HasTag("Exterior") && room->HasTag("Jour1"));
        // Preparing the same plan twice must not add the tags again; the room keeps its two.
        At<SpacePlannerSplitter>("/Host").InitSpace();
        EXPECT_EQ(room->TagCount(), 2);
    }
}

}  // namespace
}  // namespace Morvane::SpacePlanning
