#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace Morvane::SpacePlanning {

/// The k-element subsets of n positions, in lexicographic order, by stepping an index list: nothing is visited
/// that is not a subset, so a k near n, above n or below 0 ends at once.
class CombinationStepper {
public:
    CombinationStepper() = default;
    CombinationStepper(int n, int k) { Reset(n, k); }

    void Reset(int n, int k);
    /// Moves to the next subset; false once there is none. The first call gives the first subset.
    bool Next();
    /// Ascending positions of the current subset.
    const std::vector<int>& Positions() const { return positions; }

private:
    std::vector<int> positions;
    int n = 0;
    int k = 0;
    bool started = false;
    bool done = true;
};

/// The k-element combinations of `elements`, in lexicographic order of positions, as a sequence that makes each
/// one only when a loop comes to it: `for (const auto& rooms : Combinations(candidates, 3))`. It reads `elements`
/// as it goes, so they must outlive the loop.
template <class T>
class Combinations {
public:
    Combinations(const std::vector<T>& elements, int k) : elements(&elements), k(k) {}

    class iterator {
    public:
        using value_type = std::vector<T>;
        using difference_type = std::ptrdiff_t;
        iterator(const std::vector<T>* elements, int k) : elements(elements), stepper(static_cast<int>(elements->size()), k) {
            Advance();
        }
        const std::vector<T>& operator*() const { return current; }
        iterator& operator++() {
            Advance();
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return done; }

    private:
        void Advance() {
            done = !stepper.Next();
            if (done) return;
            current.clear();
            for (int p : stepper.Positions()) current.push_back((*elements)[p]);
        }
        const std::vector<T>* elements;
        CombinationStepper stepper;
        std::vector<T> current;
        bool done = false;
    };

    iterator begin() const { return iterator(elements, k); }
    std::default_sentinel_t end() const { return {}; }

private:
    const std::vector<T>* elements;
    int k;
};

/// One item of an index search: how many rooms it needs, and which rooms suit it, by their index in the room list.
struct RoomNeed {
    int count = 0;
    std::vector<char> fits;  ///< One flag a room; a room past the end suits nothing.
};

/// An assignment in index form: (room, item) pairs, the rooms of the last item first, each item's rooms in
/// ascending candidate order.
using IndexAssignment = std::vector<std::pair<int, int>>;

/// The complete paths and the dead ends of the searches of the whole process: shared, counted atomically.
struct SearchPaths {
    static std::atomic<std::uint64_t> positive;
    static std::atomic<std::uint64_t> negative;

    static void Reset();
    /// "[SpaceOptimizer]" with the total, the positive and negative paths and the positive share.
    static std::string Print();
};

/// An exhaustive depth-first search that gives every room to at most one item and every item exactly the rooms it
/// needs, one assignment at a time. Items are settled in order; for one item, the room sets are tried in
/// lexicographic order of their positions among the rooms still free that suit it.
///
/// It holds only the current path, in buffers it reuses, so its memory does not grow with the paths it walks.
/// A stop request is honoured before each next subset and before each assignment it gives.
class AssignmentWalk {
public:
    /// `rooms` are indexes into the items' flags, in the order the search tries them.
    AssignmentWalk(std::vector<int> rooms, std::vector<RoomNeed> needs, std::stop_token stop = {});

    /// The next assignment, or none once the tree is walked or a stop was asked for.
    std::optional<IndexAssignment> Next();
    /// From now on the walk also ends at its loop heads once the steady clock passes `deadline`.
    void SetDeadline(std::chrono::steady_clock::time_point when) { deadline = when; }

private:
    struct Level {
        std::vector<int> available;
        std::vector<int> candidates;
        CombinationStepper stepper;
    };

    /// Opens the level `depth` over its free rooms; false for a level that has no subset to try.
    bool Enter(int depth);
    IndexAssignment Build() const;

    std::vector<RoomNeed> needs;
    std::vector<Level> levels;  ///< One per item, and one more for the free rooms at the end.
    std::stop_token stop;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    int depth = -1;  ///< The level whose next subset comes next; -1 once the walk is over.
    bool begun = false;
    bool leafPending = false;
    bool finished = false;
};

}  // namespace Morvane::SpacePlanning
