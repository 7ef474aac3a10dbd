#pragma once

#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

namespace Morvane::SpacePlanner {

/// A symmetric link relation over a few keys, kept in the order the keys were first seen: which walls two loops
/// share, and the chains that the walls of one loop and not the other make. The one implementation behind the plan's
/// `SpHalfAdjacencyMatrix` (over live vertices) and room detection's work on its copy of the walls (over indexes).
/// A pair never set reads false, as does a key with itself.
template <class Key>
class HalfAdjacency {
public:
    HalfAdjacency() = default;

    /// Links each key to the next one, and the last to the first when `closed`; fewer than two keys link nothing.
    HalfAdjacency(std::span<const Key> chain, bool closed) {
        if (chain.size() < 2) return;
        for (const Key& key : chain) Place(key);
        Allocate();
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) Set(chain[i], chain[i + 1], true);
        if (closed) Set(chain.back(), chain.front(), true);
    }

    int Count() const { return static_cast<int>(keys.size()); }
    const Key& At(int i) const { return keys[i]; }
    /// -1 for a key never seen.
    int IndexOf(const Key& key) const {
        const auto found = index.find(key);
        return found == index.end() ? -1 : found->second;
    }

    /// The key's index, giving it the next one on first sight.
    int AddOrGetIndex(const Key& key) {
        const auto [place, added] = index.try_emplace(key, Count());
        if (added) {
            keys.push_back(key);
            for (auto& row : cells) row.push_back(0);
            cells.emplace_back(keys.size(), 0);
        }
        return place->second;
    }
    /// Ignored for a key and itself; gives both keys an index, even for false.
    void Set(const Key& x, const Key& y, bool value) {
        if (x == y) return;
        const int i = AddOrGetIndex(x);
        const int j = AddOrGetIndex(y);
        cells[i][j] = cells[j][i] = value;
    }
    /// By index; false for an index out of range.
    bool Linked(int i, int j) const { return i != j && i >= 0 && j >= 0 && i < Count() && j < Count() && cells[i][j]; }
    bool Get(const Key& x, const Key& y) const { return Linked(IndexOf(x), IndexOf(y)); }

    /// The indexes linked to index i, visiting i + 1, i + 2, ... round to i - 1.
    std::vector<int> LinkIndexes(int i) const {
        std::vector<int> links;
        if (i < 0 || i >= Count()) return links;
        for (int k = 1; k < Count(); ++k) {
            const int j = (i + k) % Count();
            if (cells[i][j]) links.push_back(j);
        }
        return links;
    }

    /// Over this relation's keys in index order, then the other's new ones: each pair's cell is `combine` of the two.
    template <class Combine>
    HalfAdjacency Combined(const HalfAdjacency& other, Combine combine) const {
        HalfAdjacency result;
        for (const Key& key : keys) result.Place(key);
        for (const Key& key : other.keys) result.Place(key);
        result.Allocate();
        // Each key's place in both operands, looked up once: the cells are then read directly.
        const int n = result.Count();
        std::vector<int> here(n);
        std::vector<int> there(n);
        for (int i = 0; i < n; ++i) {
            here[i] = IndexOf(result.keys[i]);
            there[i] = other.IndexOf(result.keys[i]);
        }
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                const bool linked = combine(Linked(here[i], here[j]), other.Linked(there[i], there[j]));
                result.cells[i][j] = result.cells[j][i] = linked;
            }
        }
        return result;
    }
    HalfAdjacency operator^(const HalfAdjacency& other) const {
        return Combined(other, [](bool a, bool b) { return a != b; });
    }
    HalfAdjacency operator|(const HalfAdjacency& other) const {
        return Combined(other, [](bool a, bool b) { return a || b; });
    }
    HalfAdjacency operator&(const HalfAdjacency& other) const {
        return Combined(other, [](bool a, bool b) { return a && b; });
    }

    /// The chains of linked keys, as indexes: each starts at the first key not yet in a chain and goes on to the
    /// first key linked to the last one that it does not hold yet. Chains of one key are left out.
    std::vector<std::vector<int>> PathTrees() const {
        const int n = Count();
        std::vector<bool> pending(n, true);
        std::vector<bool> inChain(n, false);
        std::vector<std::vector<int>> trees;
        for (int first = 0; first < n; ++first) {
            if (!pending[first]) continue;
            pending[first] = false;
            std::vector<int> chain{first};
            inChain[first] = true;
            for (int x = first;;) {
                int next = -1;
                for (int k = 1; k < n && next < 0; ++k) {
                    const int j = (x + k) % n;
                    if (cells[x][j] && !inChain[j]) next = j;
                }
                if (next < 0) break;
                chain.push_back(next);
                inChain[next] = true;
                pending[next] = false;
                x = next;
            }
            for (int i : chain) inChain[i] = false;
            if (chain.size() > 1) trees.push_back(std::move(chain));
        }
        return trees;
    }

private:
    /// Gives the key the next index without growing the cells; Allocate follows.
    void Place(const Key& key) {
        if (index.try_emplace(key, Count()).second) keys.push_back(key);
    }
    void Allocate() { cells.assign(keys.size(), std::vector<char>(keys.size(), 0)); }

    std::vector<Key> keys;  ///< By index.
    std::unordered_map<Key, int> index;
    std::vector<std::vector<char>> cells;
};

}  // namespace Morvane::SpacePlanner
