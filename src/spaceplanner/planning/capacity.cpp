/*
 * Works out how many people and rooms a plan can take: headcount limits from office and open space
 * numbers, the rooms left for each item, and a greedy estimate of seats. The two item functions
 * work on their own copies of the items and strike taken rooms from every list, so a room is used
 * once and the caller's lists stay intact.
 */
#include "spaceplanner/planning/capacity.h"

#include <algorithm>
#include <cmath>

#include "spaceplanner/planning/assignment_search.h"

namespace Morvane::SpacePlanning {

HeadcountBounds ComputeHeadcountBounds(float B, float O, bool allowSixPlaces, int minCapacity, int maxCapacity) {
    const float k = allowSixPlaces ? 6.0f : 4.0f;
    const int a = static_cast<int>(3.0f * B) + static_cast<int>(O * k);
    const int b = static_cast<int>(B + 2.0f * O);
    // For 10 offices and 2 open spaces of four, a is 38 and b is 14; 5 % of the span of 24 rounds
    // to 1, giving 15 to 37 before the company's bounds apply.
    const int c = static_cast<int>(std::nearbyint(static_cast<float>(a - b) * 0.05f));
    HeadcountBounds bounds{b + c, a - c};
    bounds.lower = std::max(bounds.lower, minCapacity);
    bounds.upper = std::min(bounds.upper, maxCapacity);
    return bounds;
}

float ClampHeadcount(float headcount, HeadcountBounds bounds) {
    if (headcount < static_cast<float>(bounds.lower)) return static_cast<float>(bounds.lower);
    if (headcount > static_cast<float>(bounds.upper)) return static_cast<float>(bounds.upper);
    return headcount;
}

std::vector<int> AvailableCapacity(std::vector<CapacityItem> items, const std::vector<int>& roomTagCounts,
                                   int iterations) {
    auto tagsOf = [&](int room) { return room >= 0 && room < static_cast<int>(roomTagCounts.size()) ? roomTagCounts[room] : 0; };
    for (CapacityItem& item : items) {
        // The stable sort keeps plan order among rooms with equal tag counts; a room outside the
        // table counts as having none.
        std::stable_sort(item.rooms.begin(), item.rooms.end(), [&](int a, int b) { return tagsOf(a) < tagsOf(b); });
    }
    std::vector<int> result(items.size(), -1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].counted) continue;
        // Recorded before the item takes its own rooms, and kept even when too few are left to
        // form a set.
        result[i] = static_cast<int>(items[i].rooms.size());
        const int k = items[i].count;
        if (k < 1) continue;
        std::vector<int> best;
        long long bestScore = 0;
        int examined = 0;
        for (const std::vector<int>& combination : Combinations(items[i].rooms, k)) {
            long long score = 0;
            // The item's own list is scored too, which adds the same amount to each of its sets if
            // it lists no room twice. With lists {0, 1} and {0}, room 0 scores 2 and room 1 scores
            // 1, so room 1 goes first.
            for (const CapacityItem& other : items) {
                for (int room : other.rooms) score += std::count(combination.begin(), combination.end(), room);
            }
            // Strictly less, so on a tie the earlier set wins, the one built from rooms sorted
            // nearer the front.
            if (best.empty() || score < bestScore) best = combination, bestScore = score;
            if (++examined > iterations) break;
        }
        if (best.empty()) continue;
        for (CapacityItem& other : items) {
            std::erase_if(other.rooms, [&](int room) { return std::find(best.begin(), best.end(), room) != best.end(); });
        }
    }
    return result;
}

int EstimateCapacity(std::vector<CapacityItem> items, bool smallestFirst) {
    int total = 0;
    while (!items.empty()) {
        // Weights are taken afresh each round because the lists shrink. Take 4 places in rooms {0,
        // 1} and 10 places in room {1}: smallest first gives 8 + 0 = 8, largest first 10 + 4 = 14.
        auto weight = [](const CapacityItem& item) { return static_cast<long long>(item.realCapacity) * static_cast<long long>(item.rooms.size()); };
        auto chosen = smallestFirst
                          ? std::min_element(items.begin(), items.end(), [&](const auto& a, const auto& b) { return weight(a) < weight(b); })
                          : std::max_element(items.begin(), items.end(), [&](const auto& a, const auto& b) { return weight(a) < weight(b); });
        const CapacityItem taken = *chosen;
        items.erase(chosen);
        // An item without places is dropped but leaves its rooms to the others.
        if (taken.realCapacity == 0) continue;
        total += taken.realCapacity * static_cast<int>(taken.rooms.size());
        for (CapacityItem& other : items) {
            std::erase_if(other.rooms, [&](int room) { return std::find(taken.rooms.begin(), taken.rooms.end(), room) != taken.rooms.end(); });
        }
    }
    return total;
}

}  // namespace Morvane::SpacePlanning
