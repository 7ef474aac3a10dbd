/*
 * Checks the first analysis of a plan at two levels. The first two tests call RunFirstAnalysis
 * directly on inputs made by the fixture, once against known figures and once against an
 * exhaustive search. The last one loads a scene with its assets, adds rooms to the plan and reads
 * what the analysis component writes into shared variables. There the assets must be written
 * before the scene that names them is loaded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/text/localisation.h"
#include "spaceplanner/planning/first_analysis.h"
#include "support/engine_test.h"

namespace Morvane::SpacePlanning {
namespace {

class FirstAnalysis : public Testing::EngineTest {
protected:
    // Makes an input in which each item is allowed in every room, with one flag per room in each
    // list. Tests refer to items by their index here: 4 is the table and 5 the group meeting item,
    // so a change of order breaks them.
    static FirstAnalysisInput Input(int rooms, int headcount) {
        FirstAnalysisInput in;
        in.rooms = rooms;
        in.headcount = headcount;
        in.bureauType = "Office", in.openSpaceType = "Openspace", in.meetingType = "Meeting", in.relaxType = "Relax";
        std::vector<char> all(rooms, 1);
        in.items = {{"single", "Office", 1, false, all}, {"double", "Office", 2, false, all}, {"open3", "Openspace", 3, false, all},
                    {"open4", "Openspace", 4, false, all}, {"table", "Meeting", 0, false, all}, {"meeting", "Meeting", 0, true, all},
                    {"lounge", "Relax", 0, false, all}};
        return in;
    }
};

TEST_F(FirstAnalysis, SharesTheRoomsBumpsEmptyKindsAndSizesTheOpenSpaces) {
    const FirstAnalysisResult ten = RunFirstAnalysis(Input(10, 8), {});
    // All eight figures are compared as one vector, so a failure prints them side by side.
    EXPECT_EQ(std::vector<int>({ten.B, ten.O, ten.M, ten.X, ten.S1, ten.S2, ten.S3, ten.P}), std::vector<int>({2, 2, 2, 2, 1, 0, 0, 1}));
    ASSERT_TRUE(ten.openSpacesSized);
    // Seven persons in two open spaces: one of three and one of four.
    EXPECT_EQ(ten.openSpaces, (std::array<int, 4>{1, 1, 0, 0}));
    ASSERT_TRUE(ten.first);
    // The meeting rooms go to the group item, the second of that kind.
    EXPECT_THAT(ten.needItems, testing::Contains(5));
    EXPECT_THAT(ten.needItems, testing::Not(testing::Contains(4)));
    EXPECT_EQ(ten.first->size(), 7u);

    const FirstAnalysisResult three = RunFirstAnalysis(Input(3, 5), {});
    EXPECT_EQ(std::vector<int>({three.B, three.O, three.M, three.X}), std::vector<int>({1, 0, 1, 1}));
    EXPECT_FALSE(three.openSpacesSized);  // no open space is left for the five that the office does not seat
    // The same three rooms can be sized once the headcount is the P of the run before.
    const FirstAnalysisResult seated = RunFirstAnalysis(Input(3, three.P), {});
    EXPECT_TRUE(seated.openSpacesSized);
}

TEST_F(FirstAnalysis, OpenSpaceSizingAgreesWithBruteForceOnSmallCases) {
    // All rooms open, or the even preset, whose bumps leave no open space, or one less than none, on few rooms.
    SpacePlannerPreset open;
    // The whole share goes to open spaces, which gives the search below larger room counts than
    // the even preset does.
    open.bureau = open.reunion = open.detente = 0, open.openSpace = 1;
    for (const SpacePlannerPreset& preset : {open, SpacePlannerPreset{}}) {
        for (int rooms = 0; rooms <= 6; ++rooms) {
            for (int headcount = 0; headcount <= 32; ++headcount) {
                FirstAnalysisInput in = Input(rooms, headcount);
                in.preset = preset;
                const FirstAnalysisResult r = RunFirstAnalysis(in, {});
                // The most open spaces of three to six that seat Q exactly, at most O of them.
                int most = -1;
                // The search starts from -1, meaning no exact fit. For Q = 7 and O = 2 it finds 3
                // + 4, so 2; for Q = 2 it finds nothing. Q = 0 is met by no open space at all,
                // which counts as a fit with 0. If O is negative the loops never run, and even Q =
                // 0 has no fit.
                for (int a = 0; a <= r.O; ++a)
                    for (int b = 0; a + b <= r.O; ++b)
                        for (int c = 0; a + b + c <= r.O; ++c)
                            for (int d = 0; a + b + c + d <= r.O; ++d)
                                if (3 * a + 4 * b + 5 * c + 6 * d == r.Q) most = std::max(most, a + b + c + d);
                const std::string at = "rooms " + std::to_string(rooms) + ", headcount " + std::to_string(headcount) + ", O " +
                                       std::to_string(r.O) + ", Q " + std::to_string(r.Q);
                // This one is fatal because the sizes checked below mean something only when both
                // sides agree that a fit exists.
                ASSERT_EQ(r.openSpacesSized, most >= 0) << at;
                if (!r.openSpacesSized) continue;
                const auto& [three, four, five, six] = r.openSpaces;
                EXPECT_EQ(3 * three + 4 * four + 5 * five + 6 * six, r.Q) << at;
                // The number of open spaces is compared, not the sizes picked, because several
                // picks can tie: 8 persons fill 3 + 5 as well as 4 + 4.
                EXPECT_EQ(three + four + five + six, most) << at;
            }
        }
    }
    log.Take(Engine::Log::Level::Info);
}

TEST_F(FirstAnalysis, EstimatesAndTheSummaryComeFromThePresetAndTheResult) {
    WriteContent("data/f.json", R"({"assets": {
        "Min": {"type": "FloatVariable"}, "Max": {"type": "FloatVariable"}, "Value": {"type": "FloatVariable", "defaultValue": 100},
        "Info1": {"type": "StringVariable"}, "Info2": {"type": "StringVariable"}, "Summary": {"type": "StringVariable", "defaultValue": "none"},
        "Preset": {"type": "SpacePlannerPresetSO", "preset": {"bureau": 0.2, "openSpace": 0.3, "reunion": 0.3, "detente": 0.2}}}})");
    WriteContent("texts/summary.txt", "{{NB_COL}} seated, {{NB_COL}} in all; {{NB_ER}} meeting rooms");
    LoadScene(R"([{"name": "Plan", "components": [{"type": "SpacePlannerSceneBehaviour", "defaultTemplateFile": ""},
                   {"type": "SpacePlannerAnalysis", "sceneBehaviour": ".:SpacePlannerSceneBehaviour", "collaborateurMin": "data/f#Min",
                    "collaborateurMax": "data/f#Max", "collaborateurValue": "data/f#Value", "userInfo1": "data/f#Info1",
                    "userInfo2": "data/f#Info2", "sharedPreset": "data/f#Preset", "spaceSummaryValue": "data/f#Summary",
                    "spaceSummaryModel": "texts/summary.txt"}]}])");
    auto& host = At<SpacePlanner::SpacePlannerSceneBehaviour>("/Plan");
    // The scene is dereferenced right after this, and the rooms go into that same scene, so the
    // reset has to come first.
    host.Reset();
    auto& plan = *host.Scene();
    for (int i = 0; i < 10; ++i) {
        // The triangles are 4 wide and start every 5 units, so neighbouring rooms stay 1 apart and
        // share no vertex. No walls are made: for this test only the number of rooms matters.
        auto a = plan.CreateVertice({i * 5.0f, 0}), b = plan.CreateVertice({i * 5.0f + 4, 0}), c = plan.CreateVertice({i * 5.0f + 4, 4});
        plan.CreateBlock({a, b, c});
    }
    auto& analysis = At<SpacePlannerAnalysis>("/Plan");
    analysis.ProcessUserPlanning();
    // B = 2 and O = 3: 11 to 24; the office split of the default preset seats 1 of the 2 offices.
    EXPECT_EQ(Engine::LoadAsset<DataType::StringVariable>("data/f#Info1")->Value(),
              "L'estimation de votre espace est entre 11 et 24 collaboteurs.");
    // These bounds count one person in offices instead: 1 + 3 x 3 = 10 and 1 + 3 x 6 = 19. They
    // differ from the sentence on purpose, so the two pairs must not be merged.
    EXPECT_EQ(Engine::LoadAsset<DataType::FloatVariable>("data/f#Min")->Value(), 10);
    EXPECT_EQ(Engine::LoadAsset<DataType::FloatVariable>("data/f#Max")->Value(), 19);
    // The variable starts at its default of 100, above the maximum, and is brought down to 19.
    EXPECT_EQ(Engine::LoadAsset<DataType::FloatVariable>("data/f#Value")->Value(), 19);
    analysis.RefreshSummary();
    // Processing the planning alone gives the summary nothing to show, so the refresh leaves the
    // default text in place.
    EXPECT_EQ(Engine::LoadAsset<DataType::StringVariable>("data/f#Summary")->Value(), "none");

    // With the planner's terms loaded, the estimate reads in the visitor's language.
    auto& terms = Engine::Service<Engine::Localisation>();
    terms.LoadTable("Planning", R"({"languages": [{"code": "en", "name": "English"}],
                                    "terms": {"ESTIMATE": {"en": "Seats {LOW} to {HIGH}."}}})", "test");
    analysis.ProcessUserPlanning();
    // The table goes as soon as the text is written; the last part of the test expects the
    // built-in French sentence again.
    terms.RemoveTable("Planning");
    EXPECT_EQ(Engine::LoadAsset<DataType::StringVariable>("data/f#Info1")->Value(), "Seats 11 to 24.");

    // A floor of a thousand rooms: the headcounts keep plain digits, as the sentence writes them.
    for (int i = 10; i < 1000; ++i) {
        auto a = plan.CreateVertice({i * 5.0f, 0}), b = plan.CreateVertice({i * 5.0f + 4, 0}), c = plan.CreateVertice({i * 5.0f + 4, 4});
        plan.CreateBlock({a, b, c});
    }
    analysis.ProcessUserPlanning();
    // A hundred times the rooms gives a hundred times the bounds: 200 + 900 = 1100 and 600 + 1800
    // = 2400, without a thousands separator.
    EXPECT_EQ(Engine::LoadAsset<DataType::StringVariable>("data/f#Info1")->Value(),
              "L'estimation de votre espace est entre 1100 et 2400 collaboteurs.");
}

}  // namespace
}  // namespace Morvane::SpacePlanning
