#pragma once

#include <vector>

namespace Morvane::SpacePlanning {

/// The headcounts that the wizard offers for B offices and O open spaces.
struct HeadcountBounds {
    int lower = 0;
    int upper = 0;
};

/// From one seat an office and two an open space up to three an office and four (or six) an open space, less a
/// margin of 5 % of the span at each end, then held within the company's bounds.
HeadcountBounds ComputeHeadcountBounds(float offices, float openSpaces, bool allowSixPlaces, int minCapacity,
                                       int maxCapacity);
/// A headcount below the lower bound becomes it, one above the upper bound becomes that.
float ClampHeadcount(float headcount, HeadcountBounds bounds);

/// One space item of the capacity test, in index form.
struct CapacityItem {
    bool counted = true;     ///< Whether it has a count of its own; others only compete for rooms.
    int count = 0;           ///< Rooms it wants.
    int realCapacity = 0;    ///< Places a room of it seats.
    std::vector<int> rooms;  ///< The rooms that suit it, as indexes, in plan order.
};

/// For each counted item (others get -1), how many rooms are still free for it once the items before it have
/// taken, for their counts, the rooms that the fewest other items want. Rooms with fewer tags are offered first;
/// at most `iterations` + 1 room sets are weighed per item.
std::vector<int> AvailableCapacity(std::vector<CapacityItem> items, const std::vector<int>& roomTagCounts,
                                   int iterations);

/// The places that the rooms seat when the items take their rooms greedily, smallest (or largest) capacity times
/// rooms first.
int EstimateCapacity(std::vector<CapacityItem> items, bool smallestFirst);

}  // namespace Morvane::SpacePlanning
