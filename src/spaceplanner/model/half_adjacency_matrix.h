#pragma once

#include <memory>
#include <string>
#include <vector>

#include "spaceplanner/model/half_adjacency.h"
#include "spaceplanner/model/plan_scene.h"

namespace Morvane::SpacePlanner {

/// A symmetric link relation over vertices, kept in the order the vertices were first seen: which walls two loops
/// share, and the chains that the walls of one loop and not the other make.
class SpHalfAdjacencyMatrix {
public:
    using Vertex = std::shared_ptr<SpacePlannerVertice>;

    SpHalfAdjacencyMatrix() = default;
    /// Links each vertex to the next one, and the last to the first when `loop`.
    SpHalfAdjacencyMatrix(const std::vector<Vertex>& vertices, bool loop);

    /// Ignored for a vertex and itself; gives both vertices an index, even for false.
    void Set(const Vertex& x, const Vertex& y, bool value);
    bool Get(const SpacePlannerVertice* x, const SpacePlannerVertice* y) const;
    int Count() const { return links.Count(); }

    /// The vertices linked to x, from the index after its own round to the one before.
    std::vector<Vertex> GetLinkList(const SpacePlannerVertice* x) const;
    Vertex NextLink(const SpacePlannerVertice* x) const;
    /// The chains of linked vertices, each followed from its first free vertex; one that comes back beside its
    /// start loops.
    std::vector<SpacePlannerLoopData> GetPathTrees() const;

    SpHalfAdjacencyMatrix operator^(const SpHalfAdjacencyMatrix& other) const;
    SpHalfAdjacencyMatrix operator|(const SpHalfAdjacencyMatrix& other) const;
    SpHalfAdjacencyMatrix operator&(const SpHalfAdjacencyMatrix& other) const;

    /// A grid of debug numbers, "X" for a link.
    std::string ToString() const;

private:
    int AddOrGetIndex(const Vertex& vertex);
    /// Over the links of both, holding the vertices of both.
    SpHalfAdjacencyMatrix With(const SpHalfAdjacencyMatrix& other,
                               HalfAdjacency<const SpacePlannerVertice*> combined) const;

    HalfAdjacency<const SpacePlannerVertice*> links;
    std::vector<Vertex> vertices;  ///< By index, as `links` numbers them.
};

}  // namespace Morvane::SpacePlanner
