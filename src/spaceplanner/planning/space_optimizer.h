#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "spaceplanner/planning/assignment_search.h"
#include "spaceplanner/planning/space_items.h"

namespace Morvane::SpacePlanning {

/// The assignment search over rooms and items: which room each item gets, every item exactly the rooms it needs
/// and each room at most one item. It tests the rooms against the items once, when the search is made, on the
/// calling thread, and walks the index form (AssignmentWalk), whose order and path counts it shares.
class SpaceOptimizer {
public:
    struct SpaceOptimizerSettingInput {
        std::vector<std::shared_ptr<SpacePlannerBlock>> blockList;  ///< In the order the search tries them.
        /// In insertion order; the search settles the items in this order.
        std::vector<std::pair<Engine::Asset<SpacePlannerItemVariable>, int>> itemSpaceNeedDict;
    };

    /// The assignments of one search, made on demand. It owns copies of what it was given; walking it again starts
    /// the search afresh.
    class Sequence {
    public:
        class Walk {
        public:
            /// The next assignment, rooms of the last item first; none once the search is over or stopped.
            std::optional<SpaceOptimizerSettingOutput> Next();

        private:
            friend class Sequence;
            Walk(const Sequence& owner, std::stop_token stop);
            const Sequence* owner;
            AssignmentWalk walk;
        };

        Walk Enumerate(std::stop_token stop = {}) const { return Walk(*this, std::move(stop)); }

    private:
        friend class SpaceOptimizer;
        std::vector<std::shared_ptr<SpacePlannerBlock>> rooms;
        std::vector<Engine::Asset<SpacePlannerItemVariable>> items;
        std::vector<RoomNeed> needs;
    };

    static Sequence Process(const SpaceOptimizerSettingInput& input) {
        return ProcessFunction(input.blockList, input.itemSpaceNeedDict);
    }
    static Sequence ProcessFunction(const std::vector<std::shared_ptr<SpacePlannerBlock>>& available,
                                    const std::vector<std::pair<Engine::Asset<SpacePlannerItemVariable>, int>>& itemsDict);

    static void ResetStats() { SearchPaths::Reset(); }
    static std::string PrintStats() { return SearchPaths::Print(); }
};

}  // namespace Morvane::SpacePlanning
