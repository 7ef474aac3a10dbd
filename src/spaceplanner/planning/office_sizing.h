#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "engine/solver/constraint_model.h"

namespace Morvane::SpacePlanning {

/// What sizing the offices and open spaces needs, as plain values taken on the main thread.
struct SizingInput {
    int offices = 0;     ///< B: partitioned offices wanted.
    int openSpaces = 0;  ///< O: open-space areas wanted.
    int headcount = 0;   ///< H: places to seat.
    bool allowSixPlaces = false;
    /// Rooms that suit the single, double and triple office and the open space of two, four and six, in that
    /// order; none for an item the collection lacks, whose unknown is then held at 0.
    std::array<std::optional<int>, 6> compatibleRooms{};
};

struct SizingResult {
    Engine::SolveStatus status = Engine::SolveStatus::Unsatisfiable;
    std::chrono::duration<double> runTime{};
    std::uint64_t backtracks = 0;
    std::vector<std::pair<std::string, int>> values;  ///< By unknown, in model order; empty unless solved.

    bool IsSolved() const { return status == Engine::SolveStatus::Solved; }
    std::optional<int> Value(std::string_view name) const;
};

/// The names of the sized unknowns, in the order of SizingInput::compatibleRooms.
inline constexpr std::array<std::string_view, 6> kSizedNames{"bu1", "bu2", "bu3", "Ops2", "Ops4", "Ops6"};

/// How many single, double and triple offices and how many open-space units of two, four (and six) places seat
/// the headcount exactly with B offices and O open spaces, with the most units. Among equally good answers the
/// lexicographically smallest in model order wins, so the same input always gives the same mix. A negative B or O
/// has no model and answers Unsatisfiable.
SizingResult SizeOffices(const SizingInput& input, std::chrono::duration<double> timeLimit, std::stop_token stop = {});

/// The solver's run time as hh:mm:ss with seven fractional digits when there is a fraction, days first when any.
std::string FormatDuration(std::chrono::duration<double> elapsed);

}  // namespace Morvane::SpacePlanning
