/*
 * Enumerates assignments of rooms to items depth first, handing out one per call to
 * AssignmentWalk::Next. Each level keeps the rooms still free, those that suit its item and a
 * stepper over their subsets. Enter prepares a level from the rooms that the level above left
 * over, and Build reads the chosen subsets back from the levels. Dead ends and complete
 * assignments go into process-wide counters.
 */
#include "spaceplanner/planning/assignment_search.h"

#include <fmt/format.h>

#include "engine/text/numbers.h"

namespace Morvane::SpacePlanning {

std::atomic<std::uint64_t> SearchPaths::positive = 0;
std::atomic<std::uint64_t> SearchPaths::negative = 0;

void CombinationStepper::Reset(int elementCount, int subsetSize) {
    n = elementCount;
    k = subsetSize;
    started = false;
    // A k of 0 is not done: it yields one empty subset, so an item that needs no room does not
    // block the search.
    done = k < 0 || k > n;
    positions.clear();
}

bool CombinationStepper::Next() {
    if (done) return false;
    if (!started) {
        started = true;
        positions.resize(k);
        for (int i = 0; i < k; ++i) positions[i] = i;
        return true;
    }
    // Position i can go no higher than n - k + i, or those after it would not fit. With n = 4 and
    // k = 2, {0, 3} has its last position at the limit, so the first moves up and the rest follow
    // on: {1, 2}.
    int i = k - 1;
    while (i >= 0 && positions[i] == n - k + i) --i;
    if (i < 0) {
        done = true;
        return false;
    }
    ++positions[i];
    for (int j = i + 1; j < k; ++j) positions[j] = positions[j - 1] + 1;
    return true;
}

void SearchPaths::Reset() {
    positive = 0;
    negative = 0;
}

std::string SearchPaths::Print() {
    const std::uint64_t good = positive, bad = negative;
    const double share = 100.0 * static_cast<double>(good) / static_cast<double>(good + bad);
    return fmt::format("[SpaceOptimizer]\n--Total evaluated : {}\n--Positive Paths : {}\n--Negative Paths : {}\n-- Percent : {}",
                       Engine::FormatNumber(good + bad), Engine::FormatNumber(good), Engine::FormatNumber(bad),
                       Engine::FormatNumber(share));
}

// The class declares needs before levels, so needs is already filled when its size is read here.
AssignmentWalk::AssignmentWalk(std::vector<int> rooms, std::vector<RoomNeed> itemNeeds, std::stop_token stopToken)
    : needs(std::move(itemNeeds)), levels(needs.size() + 1), stop(std::move(stopToken)) {
    levels[0].available = std::move(rooms);
}

bool AssignmentWalk::Enter(int at) {
    Level& level = levels[at];
    if (at == static_cast<int>(needs.size())) {
        leafPending = true;
        return true;
    }
    const RoomNeed& need = needs[at];
    level.candidates.clear();
    for (int room : level.available) {
        if (room >= 0 && room < static_cast<int>(need.fits.size()) && need.fits[room]) level.candidates.push_back(room);
    }
    if (static_cast<int>(level.candidates.size()) < need.count) {
        SearchPaths::negative.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    level.stepper.Reset(static_cast<int>(level.candidates.size()), need.count);
    return true;
}

std::optional<IndexAssignment> AssignmentWalk::Next() {
    if (finished) return std::nullopt;
    if (!begun) {
        begun = true;
        depth = 0;
        if (!Enter(0)) depth = -1;
    }
    const int leaf = static_cast<int>(needs.size());
    while (depth >= 0) {
        if (stop.stop_requested() || (deadline && std::chrono::steady_clock::now() > *deadline)) break;
        if (leafPending) {
            leafPending = false;
            SearchPaths::positive.fetch_add(1, std::memory_order_relaxed);
            IndexAssignment found = Build();
            depth = leaf - 1;  // back to the last item, whose next subset comes next
            return found;
        }
        Level& level = levels[depth];
        if (!level.stepper.Next()) {
            --depth;
            continue;
        }
        // The rooms left for the next item: the free rooms without this subset, in their order.
        Level& next = levels[depth + 1];
        next.available.clear();
        const std::vector<int>& picked = level.stepper.Positions();
        std::size_t p = 0;
        // Candidates keep the order of the free rooms, so one pass with two cursors separates
        // them. With free rooms {4, 7, 9}, candidates {4, 9} and picked position {1}, room 9 is
        // taken and {4, 7} go on.
        for (std::size_t c = 0, a = 0; a < level.available.size(); ++a) {
            const int room = level.available[a];
            if (c < level.candidates.size() && level.candidates[c] == room) {
                const bool taken = p < picked.size() && picked[p] == static_cast<int>(c);
                ++c;
                if (taken) {
                    ++p;
                    continue;
                }
            }
            next.available.push_back(room);
        }
        // If the level is refused, depth stays, and the next turn tries another subset of the same
        // item.
        if (Enter(depth + 1)) ++depth;
    }
    // A stop or a passed deadline also ends the walk for good; an assignment still pending is
    // dropped uncounted.
    finished = true;
    return std::nullopt;
}

IndexAssignment AssignmentWalk::Build() const {
    IndexAssignment found;
    for (int item = static_cast<int>(needs.size()) - 1; item >= 0; --item) {
        const Level& level = levels[item];
        for (int p : level.stepper.Positions()) found.emplace_back(level.candidates[p], item);
    }
    return found;
}

}  // namespace Morvane::SpacePlanning
