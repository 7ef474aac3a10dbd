#include "spaceplanner/model/half_adjacency_matrix.h"

#include <fmt/core.h>

namespace Morvane::SpacePlanner {

SpHalfAdjacencyMatrix::SpHalfAdjacencyMatrix(const std::vector<Vertex>& loopVertices, bool loop) {
    if (loopVertices.size() < 2) return;
    for (std::size_t i = 0; i + 1 < loopVertices.size(); ++i) Set(loopVertices[i], loopVertices[i + 1], true);
    if (loop) Set(loopVertices.back(), loopVertices.front(), true);
}

int SpHalfAdjacencyMatrix::AddOrGetIndex(const Vertex& vertex) {
    const auto [place, added] = indexOf.try_emplace(vertex.get(), Count());
    if (added) {
        vertices.push_back(vertex);
        for (auto& row : cells) row.push_back(0);
        cells.emplace_back(vertices.size(), 0);
    }
    return place->second;
}

void SpHalfAdjacencyMatrix::Set(const Vertex& x, const Vertex& y, bool value) {
    if (x == y) return;
    const int i = AddOrGetIndex(x);
    const int j = AddOrGetIndex(y);
    cells[i][j] = cells[j][i] = value;
}

bool SpHalfAdjacencyMatrix::Get(int i, int j) const {
    return i != j && i >= 0 && j >= 0 && i < Count() && j < Count() && cells[i][j];
}

bool SpHalfAdjacencyMatrix::Get(const SpacePlannerVertice* x, const SpacePlannerVertice* y) const {
    const auto i = indexOf.find(x);
    const auto j = indexOf.find(y);
    if (x == y || i == indexOf.end() || j == indexOf.end()) return false;
    return Get(i->second, j->second);
}

std::vector<SpHalfAdjacencyMatrix::Vertex> SpHalfAdjacencyMatrix::GetLinkList(const SpacePlannerVertice* x) const {
    std::vector<Vertex> links;
    const auto found = indexOf.find(x);
    if (found == indexOf.end()) return links;
    for (int k = 1; k < Count(); ++k) {
        const int j = (found->second + k) % Count();
        if (Get(found->second, j)) links.push_back(vertices[j]);
    }
    return links;
}

SpHalfAdjacencyMatrix::Vertex SpHalfAdjacencyMatrix::NextLink(const SpacePlannerVertice* x) const {
    const auto links = GetLinkList(x);
    return links.empty() ? nullptr : links.front();
}

std::vector<SpacePlannerLoopData> SpHalfAdjacencyMatrix::GetPathTrees() const {
    std::vector<bool> pending(Count(), true);
    std::vector<SpacePlannerLoopData> trees;
    for (int first = 0; first < Count(); ++first) {
        if (!pending[first]) continue;
        pending[first] = false;
        SpacePlannerLoopData chain(vertices[first]);
        for (Vertex x = vertices[first];;) {
            Vertex next;
            for (const Vertex& link : GetLinkList(x.get())) {
                if (!chain.Contains(link.get())) {
                    next = link;
                    break;
                }
            }
            if (!next) break;
            chain.Add(next, false);
            pending[indexOf.at(next.get())] = false;
            x = next;
        }
        if (chain.Count() > 1) trees.push_back(std::move(chain));
    }
    return trees;
}

template <class Combine>
SpHalfAdjacencyMatrix SpHalfAdjacencyMatrix::Combined(const SpHalfAdjacencyMatrix& other, Combine combine) const {
    SpHalfAdjacencyMatrix result;
    for (const Vertex& v : vertices) result.AddOrGetIndex(v);
    for (const Vertex& v : other.vertices) result.AddOrGetIndex(v);
    for (int i = 0; i < result.Count(); ++i) {
        for (int j = i + 1; j < result.Count(); ++j) {
            const auto* a = result.vertices[i].get();
            const auto* b = result.vertices[j].get();
            result.cells[i][j] = result.cells[j][i] = combine(Get(a, b), other.Get(a, b));
        }
    }
    return result;
}

SpHalfAdjacencyMatrix SpHalfAdjacencyMatrix::operator^(const SpHalfAdjacencyMatrix& other) const {
    return Combined(other, [](bool a, bool b) { return a != b; });
}

SpHalfAdjacencyMatrix SpHalfAdjacencyMatrix::operator|(const SpHalfAdjacencyMatrix& other) const {
    return Combined(other, [](bool a, bool b) { return a || b; });
}

SpHalfAdjacencyMatrix SpHalfAdjacencyMatrix::operator&(const SpHalfAdjacencyMatrix& other) const {
    return Combined(other, [](bool a, bool b) { return a && b; });
}

std::string SpHalfAdjacencyMatrix::ToString() const {
    std::string text = "###";
    for (const Vertex& v : vertices) text += fmt::format("{:>3}", v->debugId);
    text += '\n';
    for (int i = 0; i < Count(); ++i) {
        text += fmt::format("{:>3}", vertices[i]->debugId);
        for (int j = 0; j < Count(); ++j) text += i == j ? "###" : Get(i, j) ? " X " : " . ";
        text += '\n';
    }
    return text;
}

}  // namespace Morvane::SpacePlanner
