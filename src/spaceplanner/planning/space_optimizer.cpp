/*
 * Reduces the search over rooms and items to plain indexes and maps each result back to the
 * objects. ProcessFunction tests each item against each room once, so a room whose tags or area
 * change later keeps its old verdict in that sequence.
 */
#include "spaceplanner/planning/space_optimizer.h"

#include <numeric>

namespace Morvane::SpacePlanning {

SpaceOptimizer::Sequence SpaceOptimizer::ProcessFunction(
    const std::vector<std::shared_ptr<SpacePlannerBlock>>& available,
    const std::vector<std::pair<Engine::Asset<SpacePlannerItemVariable>, int>>& itemsDict) {
    Sequence sequence;
    sequence.rooms = available;
    for (const auto& [item, count] : itemsDict) {
        RoomNeed need{count, {}};
        // A null item or room fits nothing; it keeps its place, so indexes still match the lists.
        for (const auto& room : available) need.fits.push_back(item && room && item->IsCompatibleWithBlock(*room) ? 1 : 0);
        sequence.items.push_back(item);
        sequence.needs.push_back(std::move(need));
    }
    return sequence;
}

namespace {
std::vector<int> Indexes(std::size_t count) {
    std::vector<int> indexes(count);
    std::iota(indexes.begin(), indexes.end(), 0);
    return indexes;
}
}  // namespace

// The walk keeps a pointer to the sequence, which must outlive it.
SpaceOptimizer::Sequence::Walk::Walk(const Sequence& made, std::stop_token stop)
    : owner(&made), walk(Indexes(made.rooms.size()), made.needs, std::move(stop)) {}

std::optional<SpaceOptimizerSettingOutput> SpaceOptimizer::Sequence::Walk::Next() {
    auto found = walk.Next();
    if (!found) return std::nullopt;
    SpaceOptimizerSettingOutput output;
    // Only the pairs are filled in here; the NB_ counts stay 0.
    for (const auto& [room, item] : *found) output.data.emplace_back(owner->rooms[room], owner->items[item]);
    return output;
}

}  // namespace Morvane::SpacePlanning
