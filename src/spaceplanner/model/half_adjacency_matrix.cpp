/*
 * Keeps links between live vertices by pairing the index-based relation, keyed by raw vertex
 * pointers, with a vector that owns the vertices. Both number a vertex alike, so an index from the
 * relation can be used directly on the vector. The constructor chains an outline's corners through
 * Set, the operators combine two relations, and GetPathTrees turns the links that result into
 * loops.
 */
#include "spaceplanner/model/half_adjacency_matrix.h"

#include <fmt/core.h>

namespace Morvane::SpacePlanner {

SpHalfAdjacencyMatrix::SpHalfAdjacencyMatrix(const std::vector<Vertex>& loopVertices, bool loop) {
    if (loopVertices.size() < 2) return;
    for (std::size_t i = 0; i + 1 < loopVertices.size(); ++i) Set(loopVertices[i], loopVertices[i + 1], true);
    if (loop) Set(loopVertices.back(), loopVertices.front(), true);
}

int SpHalfAdjacencyMatrix::AddOrGetIndex(const Vertex& vertex) {
    const int index = links.AddOrGetIndex(vertex.get());
    // A new vertex gets the next free index, which equals the size of `vertices` just until the
    // vertex is stored, so it is pushed once and the two numberings stay equal.
    if (index == static_cast<int>(vertices.size())) vertices.push_back(vertex);
    return index;
}

void SpHalfAdjacencyMatrix::Set(const Vertex& x, const Vertex& y, bool value) {
    if (x == y) return;
    // Both vertices are placed here first; if `links.Set` placed them, `vertices` would fall
    // behind the relation.
    AddOrGetIndex(x);
    AddOrGetIndex(y);
    links.Set(x.get(), y.get(), value);
}

bool SpHalfAdjacencyMatrix::Get(const SpacePlannerVertice* x, const SpacePlannerVertice* y) const {
    return links.Get(x, y);
}

std::vector<SpHalfAdjacencyMatrix::Vertex> SpHalfAdjacencyMatrix::GetLinkList(const SpacePlannerVertice* x) const {
    std::vector<Vertex> linked;
    // An unknown x has index -1, for which LinkIndexes gives an empty list.
    for (int j : links.LinkIndexes(links.IndexOf(x))) linked.push_back(vertices[j]);
    return linked;
}

SpHalfAdjacencyMatrix::Vertex SpHalfAdjacencyMatrix::NextLink(const SpacePlannerVertice* x) const {
    const auto linked = GetLinkList(x);
    return linked.empty() ? nullptr : linked.front();
}

std::vector<SpacePlannerLoopData> SpHalfAdjacencyMatrix::GetPathTrees() const {
    std::vector<SpacePlannerLoopData> trees;
    for (const std::vector<int>& chain : links.PathTrees()) {
        // PathTrees leaves out chains of one key, so a chain has a front and at least one more
        // vertex.
        SpacePlannerLoopData& tree = trees.emplace_back(vertices[chain.front()]);
        for (std::size_t i = 1; i < chain.size(); ++i) tree.Add(vertices[chain[i]], false);
    }
    return trees;
}

SpHalfAdjacencyMatrix SpHalfAdjacencyMatrix::With(const SpHalfAdjacencyMatrix& other,
                                                  HalfAdjacency<const SpacePlannerVertice*> combined) const {
    SpHalfAdjacencyMatrix result;
    result.links = std::move(combined);
    result.vertices.reserve(result.links.Count());
    for (int i = 0; i < result.links.Count(); ++i) {
        const SpacePlannerVertice* key = result.links.At(i);
        const int here = links.IndexOf(key);
        // A combined key comes from at least one operand, so one that is missing here is found in
        // `other`.
        result.vertices.push_back(here >= 0 ? vertices[here] : other.vertices[other.links.IndexOf(key)]);
    }
    return result;
}

SpHalfAdjacencyMatrix SpHalfAdjacencyMatrix::operator^(const SpHalfAdjacencyMatrix& other) const {
    return With(other, links ^ other.links);
}

SpHalfAdjacencyMatrix SpHalfAdjacencyMatrix::operator|(const SpHalfAdjacencyMatrix& other) const {
    return With(other, links | other.links);
}

SpHalfAdjacencyMatrix SpHalfAdjacencyMatrix::operator&(const SpHalfAdjacencyMatrix& other) const {
    return With(other, links & other.links);
}

std::string SpHalfAdjacencyMatrix::ToString() const {
    std::string text = "###";
    for (const Vertex& v : vertices) text += fmt::format("{:>3}", v->debugId);
    text += '\n';
    for (int i = 0; i < Count(); ++i) {
        text += fmt::format("{:>3}", vertices[i]->debugId);
        for (int j = 0; j < Count(); ++j) text += i == j ? "###" : links.Linked(i, j) ? " X " : " . ";
        text += '\n';
    }
    return text;
}

}  // namespace Morvane::SpacePlanner
