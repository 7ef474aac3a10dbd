#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "spaceplanner/model/plan_elements.h"

namespace Morvane::SpacePlanner {

/// A room whose outline is the union of two rooms that share walls: it encloses both and leaves out the walls
/// between them. The two rooms stay in the plan as its sub-rooms and name it as their parent; for views and queries
/// it is a room like any other.
///
/// The plan holds it like its other rooms, but the plan file has no form for it: saving leaves it, the references
/// to it and the sub-rooms' parent out, so a saved and reloaded plan holds the two rooms alone. Room detection finds
/// no loop equal to it and so deletes it at its next pass.
class SpacePlannerMergedBlock : public SpacePlannerBlock {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerMergedBlock>& type);

    /// The outline of the union of two rooms, or none when b2 has no daylight tag or shares no corner with b1, or
    /// when the walls that belong to one room only do not make a single closed chain.
    static std::optional<std::vector<std::shared_ptr<SpacePlannerVertice>>> MergeBlocks(const SpacePlannerBlock& b1,
                                                                                         const SpacePlannerBlock& b2);
    /// Merges b1 and b2 into a new room of the plan, with the tags of both. They must be mergeable: MergeBlocks
    /// gives none for pairs that are not, and none is returned then.
    static std::shared_ptr<SpacePlannerMergedBlock> Create(const std::shared_ptr<SpacePlannerScene>& scene,
                                                           const std::shared_ptr<SpacePlannerBlock>& b1,
                                                           const std::shared_ptr<SpacePlannerBlock>& b2);

    std::vector<StrongRef<SpacePlannerBlock>> subBlockList;  ///< The merged rooms, in merge order.

    /// Deletes the merged room and gives its sub-rooms back their place as rooms without a parent.
    void DeleteElement() override;
};

}  // namespace Morvane::SpacePlanner
