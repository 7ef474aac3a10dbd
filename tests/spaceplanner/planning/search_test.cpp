/*
 * Checks the repeatable room order, the stepping through combinations and the search that assigns
 * rooms to needs. The fast versions are held against plain ones written here: AllSubsets for the
 * stepper, Recurse for the order and dead-end counts of AssignmentWalk, and HasMatching for
 * whether a solution exists at all. The path counters in SearchPaths are static, so they are reset
 * before each walk whose counts are compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/maths/random.h"
#include "spaceplanner/planning/assignment_search.h"
#include "spaceplanner/planning/seeded_order.h"

namespace Morvane::SpacePlanning {
namespace {

TEST(SeededOrder, HashAndGeneratorGiveTheSameNumbersEverywhere) {
    // Fixed numbers rather than properties: a change in any of them would reorder the rooms for
    // existing seeds.
    EXPECT_EQ(TextHash(""), 371857150);
    EXPECT_EQ(TextHash("abc"), 1099313834);
    LaggedRandom random(0);
    EXPECT_EQ(random.Next(), 1559595546);
    EXPECT_EQ(random.Next(), 1755192844);
    EXPECT_EQ(random.Next(), 1649316166);
    EXPECT_THAT(SeededOrder(3, 0), testing::ElementsAre(0, 2, 1));
    // The default seed text overflows 32 bits on the way; the order is still repeatable.
    EXPECT_EQ(SeededOrder(20, RoomOrderSeed(12, "Morvane")), SeededOrder(20, RoomOrderSeed(12.9f, "Morvane")));
    EXPECT_NE(SeededOrder(20, RoomOrderSeed(12, "abc")), SeededOrder(20, RoomOrderSeed(13, "abc")));
    // The lowest 32-bit value has no positive counterpart in its type, so a seed that is made
    // positive needs a special case for it.
    LaggedRandom lowest(std::numeric_limits<std::int32_t>::min());
    EXPECT_GE(lowest.Next(), 0);
}

/// Every k-subset of n positions, in lexicographic order, by walking all bit masks.
std::vector<std::vector<int>> AllSubsets(int n, int k) {
    std::vector<std::vector<int>> found;
    // Extends the chosen prefix by each later position in turn and takes it back afterwards. Going
    // on from i + 1 keeps positions ascending and subsets distinct: 2 of 3 gives 01, 02, 12. With
    // k = 0 the result is one empty subset; with k above n it is none.
    std::function<void(int, std::vector<int>&)> walk = [&](int from, std::vector<int>& chosen) {
        if (static_cast<int>(chosen.size()) == k) {
            found.push_back(chosen);
            return;
        }
        for (int i = from; i < n; ++i) {
            chosen.push_back(i);
            walk(i + 1, chosen);
            chosen.pop_back();
        }
    };
    std::vector<int> chosen;
    // A size never equals a negative k, so the walk would find nothing; the guard spares it.
    if (k >= 0) walk(0, chosen);
    return found;
}

TEST(Combinations, StepThroughEverySubsetInOrderAndEndAtOnceWhenThereIsNone) {
    for (int n = 0; n <= 7; ++n) {
        // Goes beyond both ends, so that counts below 0 and above n are compared too.
        for (int k = -2; k <= n + 2; ++k) {
            std::vector<std::vector<int>> stepped;
            CombinationStepper stepper(n, k);
            while (stepper.Next()) stepped.push_back(stepper.Positions());
            EXPECT_EQ(stepped, AllSubsets(n, k)) << n << " choose " << k;
        }
    }
    // Nearly all of forty rooms: a handful of steps, not a walk of dead prefixes.
    CombinationStepper many(40, 39);
    int count = 0;
    while (many.Next()) ++count;
    EXPECT_EQ(count, 40);

    // The sequence over elements: the same order, made as the loop goes.
    const std::vector<std::string> rooms{"a", "b", "c", "d"};
    std::vector<std::string> pairs;
    for (const auto& pair : Combinations(rooms, 2)) pairs.push_back(pair[0] + pair[1]);
    EXPECT_EQ(pairs, (std::vector<std::string>{"ab", "ac", "ad", "bc", "bd", "cd"}));
    EXPECT_EQ(Combinations(rooms, 5).begin(), std::default_sentinel) << "none of five among four";
}

/// The plain recursive search over index lists: the order and the counts that the walk must match.
void Recurse(const std::vector<int>& available, const std::vector<RoomNeed>& needs, std::size_t at,
             std::vector<IndexAssignment>& found, std::uint64_t& positive, std::uint64_t& negative) {
    // Each complete path adds one empty assignment, which the callers fill on the way back. That
    // is why the last need's rooms stand first in it.
    if (at == needs.size()) {
        ++positive;
        found.emplace_back();
        return;
    }
    std::vector<int> candidates;
    for (int room : available) {
        if (needs[at].fits[room]) candidates.push_back(room);
    }
    // Counted each time a path gets here. A negative count does not pass this test and has no
    // subsets below, so it raises neither counter.
    if (static_cast<int>(candidates.size()) < needs[at].count) {
        ++negative;
        return;
    }
    for (const auto& subset : AllSubsets(static_cast<int>(candidates.size()), needs[at].count)) {
        std::vector<int> remaining;
        for (int room : available) {
            bool taken = false;
            for (int p : subset) taken = taken || candidates[p] == room;
            if (!taken) remaining.push_back(room);
        }
        // Marks where this subset's results begin; earlier ones belong to other subsets and must
        // not get its rooms.
        const std::size_t before = found.size();
        Recurse(remaining, needs, at + 1, found, positive, negative);
        for (std::size_t i = before; i < found.size(); ++i) {
            for (int p : subset) found[i].emplace_back(candidates[p], static_cast<int>(at));
        }
    }
}

std::vector<IndexAssignment> WalkAll(const std::vector<int>& rooms, const std::vector<RoomNeed>& needs) {
    AssignmentWalk walk(rooms, needs);
    std::vector<IndexAssignment> found;
    while (auto next = walk.Next()) found.push_back(*next);
    return found;
}

RoomNeed Need(int count, std::vector<char> fits) {
    return {count, std::move(fits)};
}

TEST(AssignmentSearch, WalksTheDepthFirstOrderWithItsPathCounts) {
    struct Case {
        const char* about;
        int rooms;
        std::vector<RoomNeed> needs;
        std::vector<IndexAssignment> expected;
        std::uint64_t positive, negative;
    };
    // The dead-end case in steps: the first need takes room 0 or 1, leaving the second a single
    // suitable room out of two, which makes two negative paths. With room 2 taken, rooms 0 and 1
    // remain and the third path succeeds.
    const std::vector<Case> cases{
        {"no need: one empty assignment", 2, {}, {{}}, 1, 0},
        {"two of three rooms, in lexicographic order", 3, {Need(2, {1, 1, 1})},
         {{{0, 0}, {1, 0}}, {{0, 0}, {2, 0}}, {{1, 0}, {2, 0}}}, 3, 0},
        {"the last item's rooms come first", 2, {Need(1, {1, 1}), Need(1, {1, 1})},
         {{{1, 1}, {0, 0}}, {{0, 1}, {1, 0}}}, 2, 0},
        {"too few rooms is a dead end wherever it is reached", 3, {Need(1, {1, 1, 1}), Need(2, {1, 1, 0})},
         {{{0, 1}, {1, 1}, {2, 0}}}, 1, 2},
        {"a count of 0 takes no room", 1, {Need(0, {1}), Need(1, {1})}, {{{0, 1}}}, 1, 0},
        {"a negative count makes the search empty, with no dead end", 2, {Need(-1, {1, 1}), Need(1, {1, 1})}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SearchPaths::Reset();
        std::vector<int> rooms(c.rooms);
        std::iota(rooms.begin(), rooms.end(), 0);
        EXPECT_EQ(WalkAll(rooms, c.needs), c.expected) << c.about;
        EXPECT_EQ(SearchPaths::positive, c.positive) << c.about;
        EXPECT_EQ(SearchPaths::negative, c.negative) << c.about;
    }
    SearchPaths::Reset();
    EXPECT_THAT(SearchPaths::Print(), testing::HasSubstr("--Total evaluated : 0"));
    // With nothing evaluated the share is 0 / 0, printed as NaN.
    EXPECT_THAT(SearchPaths::Print(), testing::HasSubstr("Percent : NaN"));
}

/// Whether every item can get its count of distinct suitable rooms: a bipartite matching with augmenting paths.
bool HasMatching(int roomCount, const std::vector<RoomNeed>& needs) {
    std::vector<int> slots;
    for (std::size_t i = 0; i < needs.size(); ++i) {
        if (needs[i].count < 0) return false;
        // One slot for each room wanted, so a need with count 2 is matched like two separate
        // needs.
        for (int c = 0; c < needs[i].count; ++c) slots.push_back(static_cast<int>(i));
    }
    std::vector<int> owner(roomCount, -1);
    std::function<bool(int, std::vector<char>&)> augment = [&](int slot, std::vector<char>& seen) {
        for (int room = 0; room < roomCount; ++room) {
            if (!needs[slots[slot]].fits[room] || seen[room]) continue;
            seen[room] = 1;
            // Takes a free room, or one whose present slot can move elsewhere. If slot 0 holds
            // room 0 and slot 1 fits only that room, slot 0 is moved to another one that suits it.
            if (owner[room] < 0 || augment(owner[room], seen)) {
                owner[room] = slot;
                return true;
            }
        }
        return false;
    };
    for (std::size_t s = 0; s < slots.size(); ++s) {
        // Fresh for each slot; within one attempt it stops the recursion from trying a room twice.
        std::vector<char> seen(roomCount, 0);
        if (!augment(static_cast<int>(s), seen)) return false;
    }
    return true;
}

TEST(AssignmentSearch, FindsAnAssignmentExactlyWhenAMatchingExistsAndInTheOrderOfThePlainSearch) {
    // The fixed seed makes the rounds the same on each run, so a reported round number can be
    // reproduced.
    Engine::Random random(7);
    int solvable = 0;
    for (int round = 0; round < 300; ++round) {
        const int roomCount = random.Range(0, 7);
        std::vector<RoomNeed> needs(random.Range(0, 4));
        for (RoomNeed& need : needs) {
            need.count = random.Range(0, 3);
            for (int r = 0; r < roomCount; ++r) need.fits.push_back(random.Chance(0.6f));
        }
        std::vector<int> rooms(roomCount);
        std::iota(rooms.begin(), rooms.end(), 0);
        // The walk must follow the order of the given list, not the room numbers; sorted rooms
        // would not tell the two apart.
        random.Shuffle(rooms);

        SearchPaths::Reset();
        const auto walked = WalkAll(rooms, needs);
        std::vector<IndexAssignment> expected;
        std::uint64_t positive = 0, negative = 0;
        Recurse(rooms, needs, 0, expected, positive, negative);
        ASSERT_EQ(walked, expected) << "round " << round;
        EXPECT_EQ(SearchPaths::positive, positive);
        EXPECT_EQ(SearchPaths::negative, negative);
        // Whether a solution exists does not depend on the order of the rooms, so the matching
        // needs only their number.
        ASSERT_EQ(!walked.empty(), HasMatching(roomCount, needs)) << "round " << round;
        solvable += !walked.empty();
        for (const auto& assignment : walked) {
            std::vector<int> per(needs.size(), 0), used(roomCount, 0);
            for (auto [room, item] : assignment) {
                EXPECT_TRUE(needs[item].fits[room]);
                // Fails as soon as a room appears twice in one assignment.
                EXPECT_EQ(++used[room], 1);
                ++per[item];
            }
            for (std::size_t i = 0; i < needs.size(); ++i) EXPECT_EQ(per[i], needs[i].count);
        }
    }
    // Both bounds keep the comparison meaningful: many rounds must have a solution and some must
    // have none.
    EXPECT_GT(solvable, 50);
    EXPECT_LT(solvable, 280);
}

TEST(AssignmentSearch, AStopRequestEndsTheWalkWithoutFurtherAssignments) {
    std::stop_source stop;
    AssignmentWalk walk({0, 1, 2, 3}, {Need(2, {1, 1, 1, 1})}, stop.get_token());
    ASSERT_TRUE(walk.Next());
    // Two of four rooms make six assignments, so five are still due when the stop comes. The
    // second call checks that the walk stays ended.
    stop.request_stop();
    EXPECT_FALSE(walk.Next());
    EXPECT_FALSE(walk.Next());
}

}  // namespace
}  // namespace Morvane::SpacePlanning
