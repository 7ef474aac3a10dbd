/*
 * Builds small plans and scenes in memory and checks how the planning code matches items to rooms,
 * searches for assignments, saves a result, hands out colours and picks a configuration. Two
 * helpers feed the first two tests: one draws square rooms whose areas follow from their sides,
 * the other makes an item with a size range and tag rules. The plan stays in the fixture because
 * the search test later saves a result against it and reads it back. The last two tests load
 * scenes from JSON text instead and read their results from components and shared variable assets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "spaceplanner/model/plan_scene.h"
#include "spaceplanner/planning/space_optimizer.h"
#include "spaceplanner/planning/wizard_data.h"
#include "support/engine_test.h"

namespace Morvane::SpacePlanning {
namespace {

using namespace SpacePlanner;

class Items : public Testing::EngineTest {
protected:
    /// Square rooms of the given sides, in a row, each with its tags.
    std::vector<std::shared_ptr<SpacePlannerBlock>> Rooms(const std::vector<std::pair<float, std::vector<std::string>>>& rooms) {
        // Replaces the plan of an earlier call, so one test takes its rooms from one call.
        plan = SpacePlannerScene::Create();
        std::vector<std::shared_ptr<SpacePlannerBlock>> made;
        float x = 0;
        for (const auto& [side, tags] : rooms) {
            auto a = plan->CreateVertice({x, 0}), b = plan->CreateVertice({x + side, 0});
            auto c = plan->CreateVertice({x + side, side}), d = plan->CreateVertice({x, side});
            plan->CreateEdge(a, b), plan->CreateEdge(b, c), plan->CreateEdge(c, d), plan->CreateEdge(d, a);
            made.push_back(plan->CreateBlock({a, b, c, d}));
            made.back()->tags = tags;
            // The extra 1 leaves a gap, so neighbours share no corner or wall: sides 3, 4 and 5
            // start at x = 0, 4 and 9.
            x += side + 1;
        }
        return made;
    }

    static Engine::Asset<SpacePlannerItemVariable> Item(float low, float high, std::vector<TagRules> rules = {}) {
        return Engine::MakeAsset<SpacePlannerItemVariable>("item", [&](SpacePlannerItemVariable& made) {
            made.sizeRange = {low, high};
            made.tagRules = std::move(rules);
        });
    }

    std::shared_ptr<SpacePlannerScene> plan;
};

TEST_F(Items, RoomsAreAcceptedByAreaAndTagRules) {
    // Sides 3, 4 and 5 give areas 9, 16 and 25, and the expected answers below follow that order.
    const auto rooms = Rooms({{3, {"Jour1"}}, {4, {"Jour1", "Jour2"}}, {5, {}}});
    struct Case {
        const char* about;
        float low, high;
        std::vector<TagRules> rules;
        std::vector<bool> expected;
    };
    using Mode = TagRules::CheckMode;
    // The tag cases use the range 0 to 100, which takes all three areas, so there the rules alone
    // decide. An empty list sets two modes apart: no tag can satisfy a need for one, while a need
    // for all is met with nothing to check. In the last case the first room has Jour1 without
    // Jour2, the second has the excluded Jour2 and the third lacks Jour1.
    const std::vector<Case> cases{
        {"the range includes its bounds", 9, 16, {}, {true, true, false}},
        {"the empty range accepts none", 0, 0, {}, {false, false, false}},
        {"need one", 0, 100, {{Mode::NeedOne, {"Jour2", "Jour3+"}}}, {false, true, false}},
        {"need one of none", 0, 100, {{Mode::NeedOne, {}}}, {false, false, false}},
        {"need all", 0, 100, {{Mode::NeedAll, {"Jour1", "Jour2"}}}, {false, true, false}},
        {"need all of none", 0, 100, {{Mode::NeedAll, {}}}, {true, true, true}},
        {"exclude", 0, 100, {{Mode::Exclude, {"Jour1"}}}, {false, false, true}},
        {"every rule must accept", 0, 100, {{Mode::NeedOne, {"Jour1"}}, {Mode::Exclude, {"Jour2"}}}, {true, false, false}},
    };
    for (const Case& c : cases) {
        const auto item = Item(c.low, c.high, c.rules);
        for (std::size_t r = 0; r < rooms.size(); ++r) EXPECT_EQ(item->IsCompatibleWithBlock(*rooms[r]), c.expected[r]) << c.about << " " << r;
    }
    const auto quantities = Item(0, 0);
    EXPECT_EQ(quantities->ProcessQuantityRules(30, 10), 0);
    // For an area of 30 and 10 people the rules give 4, 0.1 * 30 = 3 and 0.5 * 10 = 5, and the
    // expected result is the smallest. It is also left in maxPossibleQuantity. With no rules, as
    // just above, the answer is 0 and not unlimited.
    quantities->quantityRules = {{QuantityRules::RuleType::ConstantNumber, 4}, {QuantityRules::RuleType::AreaDensity, 0.1f},
                                 {QuantityRules::RuleType::PersonDensity, 0.5f}};
    EXPECT_FLOAT_EQ(quantities->ProcessQuantityRules(30, 10), 3);
    EXPECT_FLOAT_EQ(quantities->maxPossibleQuantity.Value(), 3);
}

TEST_F(Items, TheRoomAndItemSearchGivesTheIndexSearchesAnswersAgainAndAgain) {
    const auto rooms = Rooms({{3, {}}, {4, {}}, {5, {}}});
    // The first item fits areas 9 and 16 but not 25, so the largest room must go to the second.
    // With one small and two any for three rooms, two assignments are possible: small in room 0 or
    // small in room 1.
    const auto small = Item(0, 16), any = Item(0, 100);
    SpaceOptimizer::SpaceOptimizerSettingInput input{rooms, {{small, 1}, {any, 2}}};
    const auto sequence = SpaceOptimizer::Process(input);
    auto names = [&](const SpaceOptimizerSettingOutput& output) {
        std::vector<std::pair<int, const SpacePlannerItemVariable*>> seen;
        // Rooms become their index and items their address, so results compare by value. A room
        // from elsewhere would show as index 3, one past the last.
        for (const auto& [room, item] : output.data) seen.emplace_back(static_cast<int>(std::find(rooms.begin(), rooms.end(), room) - rooms.begin()), item.Get());
        return seen;
    };
    // The second pass starts a new walk on the same sequence and must meet the same answers in the
    // same order, so a walk may not use the sequence up. The reset inside the loop makes the 2
    // read afterwards the count of the last pass alone.
    for (int pass = 0; pass < 2; ++pass) {
        SpaceOptimizer::ResetStats();
        auto walk = sequence.Enumerate();
        const auto first = walk.Next();
        ASSERT_TRUE(first);
        EXPECT_THAT(names(*first), testing::ElementsAre(testing::Pair(1, any.Get()), testing::Pair(2, any.Get()), testing::Pair(0, small.Get())));
        const auto second = walk.Next();
        ASSERT_TRUE(second);
        EXPECT_THAT(names(*second), testing::ElementsAre(testing::Pair(0, any.Get()), testing::Pair(2, any.Get()), testing::Pair(1, small.Get())));
        EXPECT_FALSE(walk.Next());
    }
    EXPECT_THAT(SpaceOptimizer::PrintStats(), testing::HasSubstr("--Positive Paths : 2"));

    auto config = Engine::MakeAsset<SpacePlannerFactoryConfigSO>("saved");
    auto output = *sequence.Enumerate().Next();
    // Set by hand, so that reading 7 back proves the field went through the save.
    output.NB_Col = 7;
    config->Save(output, *plan);
    const auto again = config->Create(*plan);
    EXPECT_EQ(names(again), names(output));
    EXPECT_EQ(again.NB_Col, 7);
    // Ids that name a corner or nothing at all are passed over.
    config->configItems[0].blockId = 0;
    // Two of the three entries now lead to no room, so one pair is left.
    config->configItems[1].blockId = 9999;
    EXPECT_EQ(config->Create(*plan).data.size(), 1u);
}

TEST_F(Items, TheColourChooserGivesClickedColoursInOrder) {
    LoadScene(R"([{"name": "Chooser", "components": [{"type": "SPV2ColorCustomizer",
                     "targets": [{"type": "ColorVariable", "defaultValue": "#000000"}, {"type": "ColorVariable", "defaultValue": "#000000"}]}]},
                  {"name": "B1", "components": [{"type": "Image", "color": "#FF0000"}, {"type": "Button"}], "children": [{"name": "L", "components": [{"type": "RichLabel"}]}]},
                  {"name": "B2", "components": [{"type": "Image", "color": "#00FF00"}, {"type": "Button"}], "children": [{"name": "L", "components": [{"type": "RichLabel"}]}]},
                  {"name": "B3", "components": [{"type": "Image", "color": "#0000FF"}, {"type": "Button"}], "children": [{"name": "L", "components": [{"type": "RichLabel"}]}]}])");
    auto& chooser = At<SPV2ColorCustomizer>("/Chooser");
    // There are two targets and three clicks: B1 and B2 fill the queue and the click on B3 is
    // ignored, which is why B2 still reads 2.
    for (const char* name : {"/B1", "/B2", "/B3"}) chooser.OnItemClicked(&At<Engine::Button>(name));
    EXPECT_EQ(chooser.buttonQueue.size(), 2u);
    EXPECT_EQ(At<Engine::RichLabel>("/B2/L").Text(), "2");
    // A second click on a queued button takes it out. B2 moves up from 2 to 1, its green goes to
    // the first target, and the second target reads its default black.
    chooser.OnItemClicked(&At<Engine::Button>("/B1"));
    EXPECT_EQ(At<Engine::RichLabel>("/B1/L").Text(), "");
    EXPECT_EQ(At<Engine::RichLabel>("/B2/L").Text(), "1");
    EXPECT_EQ(chooser.targets[0]->Value(), Engine::Color(0, 1, 0, 1));
    EXPECT_EQ(chooser.targets[1]->Value(), Engine::Color(0, 0, 0, 1));
}

TEST_F(Items, AConfigurationIsKeptOnlyOnceItsSettingsRead) {
    WriteContent("distribution/good.txt", R"({"partionnedConfiguration": {"items": {}}, "maxCapacity": 40})");
    WriteContent("distribution/bad.txt", R"({"partionnedConfiguration": {"items": {"Office": {"type": "Office"}}}})");
    WriteContent("data/Company.json", R"({"type": "StringVariable", "defaultValue": "Bad"})");
    LoadScene(R"([{"name": "Wizard", "components": [{"type": "SpacePlannerWizardDataV2", "companyType": "data/Company",
                     "styleList": [{"cpyType": {"value": "Bad"}, "distributionSettings": "distribution/bad.txt"},
                                   {"cpyType": {"value": "Good"}, "distributionSettings": "distribution/good.txt"}]}]}])");
    auto& wizard = At<SpacePlannerWizardDataV2>("/Wizard");
    // The company starts as Bad, which has an entry in styleList, yet neither getter hands it out
    // because its settings could not be read.
    EXPECT_EQ(wizard.CurrentItem(), nullptr);
    EXPECT_EQ(wizard.Style(), nullptr);
    EXPECT_THAT(TakeWarnings(), testing::Contains(testing::HasSubstr("cannot be read")));
    // LoadAsset gives the same variable the wizard reads, so setting it here switches the company
    // without touching the component.
    Engine::LoadAsset<DataType::StringVariable>("data/Company")->Set("Good");
    ASSERT_NE(wizard.Style(), nullptr);
    EXPECT_EQ(wizard.Style()->maxCapacity, 40);
    EXPECT_EQ(wizard.CurrentItem()->cpyType.value, "Good");
    Engine::LoadAsset<DataType::StringVariable>("data/Company")->Set("Other");
    EXPECT_EQ(wizard.CurrentItem(), nullptr);
    // No entry matches Other, so the run has nothing to work from. It comes back complete and with
    // a failure text, so a caller waiting for completion is not left waiting.
    const DistributionRun run = wizard.ComputeDistributionAsync(0, 0);
    EXPECT_TRUE(run.IsComplete()) << "a run that cannot start has failed already";
    EXPECT_FALSE(run.Succeeded());
    EXPECT_FALSE(run.Failure().empty());
    TakeWarnings();
}

}  // namespace
}  // namespace Morvane::SpacePlanning
