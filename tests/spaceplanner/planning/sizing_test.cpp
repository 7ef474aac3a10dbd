/*
 * Tests the planning calculations, from choosing a mix of offices and open spaces to sharing
 * daylit rooms among space types. The sizing solver is compared with an exhaustive search on
 * random small inputs; bounds, capacities and room shares are compared with tables of expected
 * numbers. The distribution tests run on a fixture derived from EngineTest, so an error that a
 * test leaves in the log fails it. The last tests cover the shared outcome of a run and the
 * reading, writing and blending of settings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/maths/random.h"
#include "spaceplanner/planning/capacity.h"
#include "spaceplanner/planning/office_sizing.h"
#include "spaceplanner/planning/space_distribution.h"
#include "spaceplanner/planning/wizard_data.h"
#include "support/engine_test.h"

namespace Morvane::SpacePlanning {
namespace {

using namespace std::chrono_literals;

/// Every mix within the domains, in model order; the first that seats everyone is the answer, since all of them
/// have B + O units.
std::optional<std::vector<int>> BruteForce(const SizingInput& in) {
    std::array<int, 6> top{};
    // The first three slots are offices with 1, 2 and 3 seats, the last three open spaces with 2,
    // 4 and 6. A slot is held to its group's unit count and to its compatible rooms, and one
    // without a room count gets none.
    for (int i = 0; i < 6; ++i) top[i] = std::min(i < 3 ? in.offices : in.openSpaces, in.compatibleRooms[i].value_or(0));
    if (!in.allowSixPlaces) top[5] = 0;
    const std::array<int, 6> seats{1, 2, 3, 2, 4, 6};
    std::array<int, 6> v{};
    for (v[0] = 0; v[0] <= top[0]; ++v[0])
        for (v[1] = 0; v[1] <= top[1]; ++v[1])
            for (v[2] = 0; v[2] <= top[2]; ++v[2])
                for (v[3] = 0; v[3] <= top[3]; ++v[3])
                    for (v[4] = 0; v[4] <= top[4]; ++v[4])
                        for (v[5] = 0; v[5] <= top[5]; ++v[5]) {
                            int placed = 0;
                            for (int i = 0; i < 6; ++i) placed += seats[i] * v[i];
                            if (placed != in.headcount || v[0] + v[1] + v[2] != in.offices ||
                                v[3] + v[4] + v[5] != in.openSpaces)
                                continue;
                            std::vector<int> answer(v.begin(), v.begin() + 5);
                            // The sixth value is the unit count; the six-place count follows only
                            // when it is allowed. The solver's values are compared by position, so
                            // this order has to match the one in which SizeOffices lists them.
                            answer.push_back(in.offices + in.openSpaces);
                            if (in.allowSixPlaces) answer.push_back(v[5]);
                            return answer;
                        }
    return std::nullopt;
}

TEST(Sizing, AgreesWithBruteForceOnSmallCases) {
    Engine::Random random(3);
    int solved = 0;
    for (int round = 0; round < 200; ++round) {
        SizingInput in;
        in.offices = random.Range(0, 5);
        in.openSpaces = random.Range(0, 4);
        in.headcount = random.Range(0, 16);
        in.allowSixPlaces = random.Chance(0.5f);
        for (auto& rooms : in.compatibleRooms) rooms = random.Chance(0.1f) ? std::nullopt : std::optional(random.Range(0, 6));
        const SizingResult result = SizeOffices(in, 10s);
        const auto expected = BruteForce(in);
        ASSERT_EQ(result.IsSolved(), expected.has_value()) << "round " << round;
        if (!expected) continue;
        ++solved;
        std::vector<int> values;
        for (const auto& [name, value] : result.values) values.push_back(value);
        EXPECT_EQ(values, *expected) << "round " << round;
        EXPECT_EQ(result.values.size(), in.allowSixPlaces ? 7u : 6u);
    }
    // Guards against a run in which nearly all rounds are unsolvable and the values are hardly
    // ever compared.
    EXPECT_GT(solved, 20);
}

TEST(Sizing, SeatsTheExampleOnceAndRefusesWhatCannotBeSeated) {
    // The open space seats at least 2, which leaves 3 people for two offices, and only 1 + 2 gives
    // that. The mix is therefore unique, and the counts below can be checked one by one.
    SizingInput in{.offices = 2, .openSpaces = 1, .headcount = 5};
    in.compatibleRooms = {5, 5, 5, 5, 5, 5};
    const SizingResult seated = SizeOffices(in, 10s);
    ASSERT_TRUE(seated.IsSolved());
    EXPECT_EQ(seated.Value("bu1"), 1);
    EXPECT_EQ(seated.Value("bu2"), 1);
    EXPECT_EQ(seated.Value("Ops2"), 1);
    EXPECT_EQ(seated.Value("maxItem"), 3);
    EXPECT_FALSE(seated.Value("Ops6"));
    // Two offices and one open space hold at most 3 + 3 + 6 = 12 people.
    in.headcount = 100;
    EXPECT_EQ(SizeOffices(in, 10s).status, Engine::SolveStatus::Unsatisfiable);
    in.offices = -1;
    EXPECT_EQ(SizeOffices(in, 10s).status, Engine::SolveStatus::Unsatisfiable);
    EXPECT_EQ(FormatDuration(2.5s), "00:00:02.5000000");
    // 90061 is 86400 + 3600 + 60 + 1. The day count and its dot appear only from one day on, and
    // the seven decimals only when there is a fraction.
    EXPECT_EQ(FormatDuration(std::chrono::duration<double>(90061)), "1.01:01:01");
}

TEST(HeadcountBounds, FollowTheOfficeAndOpenSpaceCounts) {
    struct Case {
        float offices, openSpaces;
        bool six;
        int min, max;
        HeadcountBounds expected;
    };
    constexpr int none = std::numeric_limits<int>::min(), all = std::numeric_limits<int>::max();
    // Ten offices and five open spaces seat from 10 * 1 + 5 * 2 = 20 to 10 * 3 + 5 * 4 = 50
    // people, and the expected 22 and 48 lie two inside each end. With 4 and 1 the bounds are the
    // plain 6 and 16. The caller's limits can tighten the result, and a minimum of 60 leaves the
    // lower bound above the upper.
    const std::vector<Case> cases{
        {10, 5, false, none, all, {22, 48}}, {10, 5, true, none, all, {22, 58}}, {4, 1, false, none, all, {6, 16}},
        {25, 0, false, none, all, {27, 73}}, {3.7f, 0, false, none, all, {3, 11}}, {10, 5, false, 25, 40, {25, 40}},
        {10, 5, false, 60, all, {60, 48}},
    };
    for (const Case& c : cases) {
        const HeadcountBounds bounds = ComputeHeadcountBounds(c.offices, c.openSpaces, c.six, c.min, c.max);
        EXPECT_EQ(bounds.lower, c.expected.lower) << c.offices << " " << c.openSpaces;
        EXPECT_EQ(bounds.upper, c.expected.upper) << c.offices << " " << c.openSpaces;
    }
    EXPECT_EQ(ClampHeadcount(50, {25, 40}), 40);
    EXPECT_EQ(ClampHeadcount(10, {25, 40}), 25);
    EXPECT_EQ(ClampHeadcount(30, {25, 40}), 30);
    // With crossed bounds only one of them is applied: 10 is raised to 60 and not cut back to 48,
    // and 70 is cut to 48 and not raised again. std::clamp is undefined for such a pair.
    EXPECT_EQ(ClampHeadcount(10, {60, 48}), 60);
    EXPECT_EQ(ClampHeadcount(70, {60, 48}), 48);
}

TEST(Capacity, LeavesEachItemTheRoomsThatTheItemsBeforeItWantLeast) {
    // X wants one of r0, r1; Y suits r0 only: X takes r1.
    std::vector<CapacityItem> items{{true, 1, 1, {0, 1}}, {true, 0, 1, {0}}};
    // Each result is the number of rooms still free at the item's turn. X sees two; had it taken
    // r0, Y would see none instead of one.
    EXPECT_THAT(AvailableCapacity(items, {0, 0}, 50), testing::ElementsAre(2, 1));
    // An item that needs more rooms than it has keeps them all for the later items.
    items = {{true, 3, 1, {0, 1}}, {true, 1, 1, {0, 1}}, {false, 0, 1, {1}}};
    // The item whose first field is false gets -1 although r1 is in its list, which keeps it apart
    // from an item with no room left.
    EXPECT_THAT(AvailableCapacity(items, {0, 0}, 50), testing::ElementsAre(2, 2, -1));
    // Rooms with fewer tags go first, so the room with most tags stays free.
    items = {{true, 1, 1, {0, 1}}, {true, 1, 1, {0, 1}}};
    EXPECT_THAT(AvailableCapacity(items, {2, 1}, 50), testing::ElementsAre(2, 1));

    const std::vector<CapacityItem> estimate{{true, 0, 1, {1, 2, 3}}, {true, 0, 2, {2, 4}}};
    // Room 2 is listed by both items, with 1 and with 2. Counted once at 1 the total is 1 + 1 + 1
    // + 2 = 5, at 2 it is 1 + 2 + 1 + 2 = 6; the flag selects between them.
    EXPECT_EQ(EstimateCapacity(estimate, true), 5);
    EXPECT_EQ(EstimateCapacity(estimate, false), 6);
}

namespace Distribution = MorvaneSpaceDistribution;
using Distribution::DistributionCounts;

Distribution::InputSettingWeightsGroup Weights(std::array<float, 7> weights, std::array<int, 7> maxOffsets = {},
                                               std::array<int, 7> minOffsets = {}) {
    Distribution::InputSettingWeightsGroup group;
    // The default group already holds its records, so the loop fills them and adds none. The
    // type's enum value is the index, so the arrays have to follow the enum's order.
    for (auto& [type, record] : group.items) {
        const int i = static_cast<int>(type);
        record.weight = weights[i];
        record.minOffset = minOffsets[i];
        record.maxOffset = maxOffsets[i];
        record.tags = {"Jour1"};
    }
    return group;
}

// Shares its name with the class under test. Inside a TEST_F body the plain name means this
// fixture, so the tests write SpacePlanning::DistributionRun for the other one.
class DistributionRun : public Testing::EngineTest {};

TEST_F(DistributionRun, SharesTheDaylitRoomsByWeightAndCorrectsTheTotal) {
    const std::vector<std::vector<std::string>> ten(10, {"Jour1"}), twelve(12, {"Jour1"}), nine(9, {"Jour1"});
    auto eleven = ten;
    eleven.push_back({});
    struct Case {
        const char* about;
        std::vector<std::vector<std::string>> rooms;
        Distribution::InputSettingWeightsGroup group;
        float workDay;
        DistributionCounts expected;
    };
    // In the under-count row the weights add up to 12, so twelve rooms give 5, 3, 1, 0.5, 0.5, 1,
    // 1; the halves round to 0 and the room left over makes Office 6. At work day 1 the maximum
    // offsets apply: 7 + 3 + 2 + 0 + 0 + 1 + 1 = 14 is two over, so Office and the next type give
    // up one each. In the last row 8 + 5 is three over, and the take-down goes round to Office a
    // second time.
    const std::vector<Case> cases{
        {"plain shares", ten, Weights({6, 4, 0, 0, 0, 0, 0}), 0, {6, 4, 0, 0, 0, 0, 0}},
        {"under-count goes to Office", twelve, Weights({5, 3, 1, 0.5f, 0.5f, 1, 1}), 0, {6, 3, 1, 0, 0, 1, 1}},
        {"over-count is taken from Office on", twelve, Weights({5, 3, 1, 0.5f, 0.5f, 1, 1}, {2, 0, 1, 0, 0, 0, 0}), 1,
         {6, 2, 2, 0, 0, 1, 1}},
        {"an untagged room stays out of I", eleven, Weights({6, 4, 0, 0, 0, 0, 0}), 0, {6, 4, 0, 0, 0, 0, 0}},
        {"no weight hands rooms out one at a time", nine, Weights({}), 0, {2, 2, 1, 1, 1, 1, 1}},
        {"halves go to the even neighbour", ten, Weights({6, 4, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}), 0.5f,
         {6, 4, 0, 0, 0, 0, 0}},
        // Offsets that push counts below zero: the take-down passes over empty types and no count stays negative.
        {"negative counts are raised to zero", ten, Weights({4, 4, 0, 0, 0, 0, 2}, {0, 0, -1, -1, 0, 0, 0}, {0, 0, -1, -1, 0, 0, 0}), 0,
         {4, 4, 0, 0, 0, 0, 2}},
        {"an over-count over empty types skips them", ten, Weights({5, 5, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0}), 0,
         {6, 4, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto counts = Distribution::ComputeDistributionV4(c.rooms, c.group, c.workDay);
        ASSERT_TRUE(counts) << c.about;
        EXPECT_EQ(*counts, c.expected) << c.about;
    }
    // Q limits a share to the rooms that carry the type's tags; a room with two daylight tags counts once.
    auto group = Weights({6, 4, 0, 0, 0, 0, 0});
    group.items[Distribution::SpaceDistributionEnum::Office].tags = {"Jour2"};
    const std::vector<std::vector<std::string>> mixed{{"Jour1", "Jour2"}, {"Jour1"}, {"Jour1"}, {"Jour1"}};
    EXPECT_EQ(*Distribution::ComputeDistributionV4(mixed, group, 0), (DistributionCounts{2, 2, 0, 0, 0, 0, 0}));
    group.items.erase(Distribution::SpaceDistributionEnum::Relax);
    EXPECT_FALSE(Distribution::ComputeDistributionV4(mixed, group, 0));
}

TEST_F(DistributionRun, IsCompleteOnceItsOutcomeIsInAndCopiesShareIt) {
    // Complete and Fail can be called on a const run because they act on state shared by its
    // copies, so `copy`, taken earlier, still sees the outcome.
    const SpacePlanning::DistributionRun pending;
    const SpacePlanning::DistributionRun copy = pending;
    EXPECT_FALSE(copy.IsComplete()) << "nothing is in yet";
    EXPECT_EQ(copy.Counts(), nullptr);
    pending.Complete({3, 2, 1, 0, 0, 0, 0});
    ASSERT_TRUE(copy.IsComplete());
    ASSERT_TRUE(copy.Succeeded());
    EXPECT_EQ(copy.Counts()->at(0), 3);
    pending.Fail("too late");
    EXPECT_TRUE(copy.Succeeded()) << "the first outcome counts";
    EXPECT_TRUE(copy.Failure().empty());

    const auto failed = SpacePlanning::DistributionRun::Failed("no plan");
    EXPECT_TRUE(failed.IsComplete());
    EXPECT_FALSE(failed.Succeeded());
    EXPECT_EQ(failed.Failure(), "no plan");
}

TEST_F(DistributionRun, SettingsReadWriteAndBlend) {
    Distribution::InputSettingWeightsStyle style;
    const Engine::Json written = style.Serialize();
    EXPECT_EQ(written["partionnedConfiguration"]["items"].size(), 7u);
    EXPECT_FALSE(written.contains("minCapacity"));

    style.partionnedConfiguration.items[Distribution::SpaceDistributionEnum::MeetingX4].weight = 2.5f;
    style.partionnedConfiguration.items[Distribution::SpaceDistributionEnum::MeetingX4].maxOffset = 1;
    style.maxCapacity = 40;
    Distribution::InputSettingWeightsStyle read;
    EXPECT_EQ(read.ReadText(style.Serialize().dump()), "");
    EXPECT_EQ(read.Serialize(), style.Serialize());
    EXPECT_EQ(read.minCapacity, Distribution::InputSettingWeightsStyle::kNoMin);

    struct Bad {
        const char* text;
        const char* fault;
    };
    // The space type is checked in two places, as the key of the item and as its "type" field; the
    // last text has a valid field under an unknown key.
    for (const Bad& bad : std::vector<Bad>{
             {"not json", "not JSON"},
             {R"({"partionnedConfiguration": {"items": {"Office": {"tags": []}}}})", "no \"type\""},
             {R"({"partionnedConfiguration": {"items": {"Office": {"type": "Desk", "tags": []}}}})", "names no space type"},
             {R"({"partionnedConfiguration": {"items": {"Office": {"type": "Office"}}}})", "no \"tags\""},
             {R"({"partionnedConfiguration": {"items": {"Desk": {"type": "Office", "tags": []}}}})", "names no space type"},
         }) {
        EXPECT_THAT(read.ReadText(bad.text), testing::HasSubstr(bad.fault)) << bad.text;
    }
    Distribution::InputSettingWeightsGroup partial;
    ASSERT_EQ(partial.Read(Engine::Json::parse(R"({"items": {"Office": {"type": "Office", "tags": ["Jour1"]}}})")), "");
    EXPECT_EQ(partial.items.size(), 1u);
    EXPECT_FALSE(Distribution::InputSettingWeightsGroup::Lerp(partial, Distribution::InputSettingWeightsGroup(), 0.5f).IsComplete());

    Distribution::InputSettingWeights a, b;
    a.minOffset = -1;
    b.minOffset = 2;
    b.weight = 4;
    b.tags = {"other"};
    a.tags = {"Jour1"};
    // Halfway between -1 and 2 is 0.5, which becomes 0. A factor of 2 counts as 1, since going on
    // past `b` would give -1 + 2 * 3 = 5. Tags are not blended: those of `a` stay even at the far
    // end.
    EXPECT_EQ(Distribution::InputSettingWeights::Lerp(a, b, 0.5f)->minOffset, 0);
    EXPECT_EQ(Distribution::InputSettingWeights::Lerp(a, b, 2)->minOffset, 2);
    EXPECT_EQ(Distribution::InputSettingWeights::Lerp(a, b, 0.25f)->weight, 1);
    EXPECT_THAT(Distribution::InputSettingWeights::Lerp(a, b, 1)->tags, testing::ElementsAre("Jour1"));
    b.type = Distribution::SpaceDistributionEnum::Relax;
    EXPECT_FALSE(Distribution::InputSettingWeights::Lerp(a, b, 0.5f));
    // The mismatch also logs an error. It is taken out here because the fixture's destructor turns
    // what is still waiting into a test failure.
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("type not match")));
}

}  // namespace
}  // namespace Morvane::SpacePlanning
