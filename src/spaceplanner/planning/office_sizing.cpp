/*
 * Turns a headcount and the wanted numbers of offices and open spaces into a small integer model
 * and copies the solver's answer into plain values. SizeOffices builds the unknowns, ties them by
 * equalities and runs the solver; SizingResult::Value reads a count back by name, and
 * FormatDuration renders a run time as text. Nothing is kept between calls.
 */
#include "spaceplanner/planning/office_sizing.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Morvane::SpacePlanning {

std::optional<int> SizingResult::Value(std::string_view name) const {
    for (const auto& [unknown, value] : values) {
        if (unknown == name) return value;
    }
    return std::nullopt;
}

SizingResult SizeOffices(const SizingInput& input, std::chrono::duration<double> timeLimit, std::stop_token stop) {
    SizingResult result;
    if (input.offices < 0 || input.openSpaces < 0) return result;
    const int B = input.offices, O = input.openSpaces;
    // Caps an unknown by both the wanted number and the rooms that suit it: 5 offices wanted with
    // 3 suitable rooms gives the range 0..3.
    auto upper = [&](int which, int wanted) { return std::min(wanted, input.compatibleRooms[which].value_or(0)); };

    Engine::ConstraintModel model;
    const Engine::Unknown bu1 = model.Add("bu1", 0, upper(0, B));
    const Engine::Unknown bu2 = model.Add("bu2", 0, upper(1, B));
    const Engine::Unknown bu3 = model.Add("bu3", 0, upper(2, B));
    const Engine::Unknown ops2 = model.Add("Ops2", 0, upper(3, O));
    const Engine::Unknown ops4 = model.Add("Ops4", 0, upper(4, O));
    const Engine::Unknown maxItem = model.Add("maxItem", 0, B + O);
    Engine::LinearSum seats = Engine::LinearSum(bu1) + 2 * Engine::LinearSum(bu2) + 3 * Engine::LinearSum(bu3) +
                              2 * Engine::LinearSum(ops2) + 4 * Engine::LinearSum(ops4);
    Engine::LinearSum open = Engine::LinearSum(ops2) + ops4;
    Engine::LinearSum units = Engine::LinearSum(bu1) + bu2 + bu3 + ops2 + ops4;
    // Without six-place units the unknown is not in the model at all, so Value("Ops6") gives
    // nullopt rather than 0.
    if (input.allowSixPlaces) {
        const Engine::Unknown ops6 = model.Add("Ops6", 0, upper(5, O));
        seats += 6 * Engine::LinearSum(ops6);
        open += ops6;
        units += ops6;
    }
    // Seats must equal the headcount, not merely cover it: one office and one open space without
    // six places hold at most 3 + 4, so a headcount of 8 has no answer.
    model.Require(seats == input.headcount);
    model.Require(open == O);
    model.Require(Engine::LinearSum(bu1) + bu2 + bu3 == B);
    model.Require(Engine::LinearSum(maxItem) == units);

    const Engine::SolveResult solved = model.Maximise(maxItem, {.time = timeLimit, .stop = std::move(stop)});
    result.status = solved.status;
    result.runTime = solved.runTime;
    result.backtracks = solved.backtracks;
    if (solved.IsSolved()) {
        for (const Engine::Unknown unknown : model.Unknowns()) result.values.emplace_back(model.Name(unknown), solved[unknown]);
    }
    return result;
}

std::string FormatDuration(std::chrono::duration<double> elapsed) {
    // Rounding to 100 ns ticks before splitting lets a carry reach the minutes: 59.99999999 s
    // becomes 00:01:00, and 90061.5 s becomes 1.01:01:01.5000000.
    const auto ticks = static_cast<std::int64_t>(std::llround(elapsed.count() * 1e7));
    const std::int64_t seconds = ticks / 10'000'000, fraction = ticks % 10'000'000;
    const std::int64_t days = seconds / 86400;
    std::string text = days > 0 ? fmt::format("{}.", days) : std::string();
    text += fmt::format("{:02}:{:02}:{:02}", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
    if (fraction != 0) text += fmt::format(".{:07}", fraction);
    return text;
}

}  // namespace Morvane::SpacePlanning
