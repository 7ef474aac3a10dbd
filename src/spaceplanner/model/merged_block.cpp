/*
 * Builds a room from two others and takes it apart again. MergeBlocks works out the common outline
 * from wall links alone and changes nothing. Create enters that outline in the plan, links the new
 * room and its sub-rooms both ways and redraws them; DeleteElement undoes the links.
 */
#include "spaceplanner/model/merged_block.h"

#include "spaceplanner/model/half_adjacency_matrix.h"
#include "spaceplanner/model/plan_scene.h"

namespace Morvane::SpacePlanner {

ENGINE_REGISTER(SpacePlannerMergedBlock);

void SpacePlannerMergedBlock::Describe(Engine::TypeBuilder<SpacePlannerMergedBlock>& type) {
    type.Base<SpacePlannerBlock>()
        .TypeMarked("xml", "ignore")
        .Field("subBlockList", &SpacePlannerMergedBlock::subBlockList)
        .Marked("xmlName", "subBlocks")
        .Marked("xmlItem", "blockRef");
}

std::optional<std::vector<std::shared_ptr<SpacePlannerVertice>>> SpacePlannerMergedBlock::MergeBlocks(
    const SpacePlannerBlock& b1, const SpacePlannerBlock& b2) {
    if (!b1.CanMergeWith(b2)) return std::nullopt;
    // The walls of one room only are the exclusive or of the two outlines; they must make one closed chain.
    const SpHalfAdjacencyMatrix m1(b1.GetVertices(), b1.isLooping);
    const SpHalfAdjacencyMatrix m2(b2.GetVertices(), b2.isLooping);
    // Rooms A B C D and B E F C both link B-C, so that link cancels out, and the rest make the one
    // chain A B E F C D.
    const auto chains = (m1 ^ m2).GetPathTrees();
    // Squares A B C D and C E F G, which share corner C alone, give two chains and so no outline.
    if (chains.size() != 1 || !chains.front().isLooping) return std::nullopt;
    return chains.front().verticeList;
}

std::shared_ptr<SpacePlannerMergedBlock> SpacePlannerMergedBlock::Create(const std::shared_ptr<SpacePlannerScene>& scene,
                                                                         const std::shared_ptr<SpacePlannerBlock>& b1,
                                                                         const std::shared_ptr<SpacePlannerBlock>& b2) {
    auto outline = MergeBlocks(*b1, *b2);
    if (!outline) return nullptr;
    auto merged = std::make_shared<SpacePlannerMergedBlock>();
    merged->Enter(scene, std::move(*outline));
    for (const auto& sub : {b1, b2}) {
        merged->subBlockList.emplace_back(sub);
        // A sub-room that already has a parent keeps it.
        sub->AddMergedBlock(merged);
    }
    // Redrawing waits for this second loop so that both sub-rooms are already linked to the merged
    // room.
    for (const auto& ref : merged->subBlockList) {
        const auto& sub = ref.objectRef;
        for (const auto& tag : sub->tags) merged->AddTag(tag);
        for (const auto& edge : sub->GetEdges()) edge->Render();
        sub->Render();
        for (const auto& corner : sub->GetVertices()) {
            if (corner) corner->Render();
        }
    }
    return merged;
}

void SpacePlannerMergedBlock::DeleteElement() {
    SpacePlannerBlock::DeleteElement();
    for (const auto& ref : subBlockList) {
        const auto& sub = ref.objectRef;
        if (!sub) continue;
        // This clears the parent just when it is this room, so a sub-room that belongs to another
        // merged room stays there.
        sub->RemoveMergedBlock(this);
        sub->Render();
        for (const auto& corner : sub->GetVertices()) {
            if (corner) corner->Render();
        }
    }
    DeleteRenderer();
}

}  // namespace Morvane::SpacePlanner
