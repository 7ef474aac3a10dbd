/*
 * Times work with a steady clock, prints the results in aligned columns and remembers whether a
 * limit was missed. Compare and Limit share one flag that, once set, stays set. ExitStatus turns
 * it into the program's result, so it has to be called after the last of them.
 */
#include "support/comparison.h"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace Bench {
namespace {

bool missed = false;

}  // namespace

double Fastest(const std::function<void()>& work, int runs, const std::function<void()>& prepare) {
    // Any real run is shorter than this; with no runs the result stays infinite.
    double fastest = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        if (prepare) prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        benchmark::ClobberMemory();
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return fastest;
}

void Compare(std::string_view name, double measured, double baseline, double limit) {
    const double ratio = measured / baseline;
    // A ratio equal to the limit passes: 3 ms against 2 ms gives 1.5.
    const bool ok = ratio <= limit;
    missed |= !ok;
    fmt::print("{:<34} {:>11.3f} ms {:>11.3f} ms {:>7.2f} {:>6.2f}  {}\n", name, measured * 1000, baseline * 1000,
               ratio, limit, ok ? "ok" : "MISS");
}

void Report(std::string_view name, double value, std::string_view unit) {
    fmt::print("{:<34} {:>11.3f} {}\n", name, value, unit);
}

void Limit(std::string_view name, double value, double limit, std::string_view unit) {
    const bool ok = value <= limit;
    missed |= !ok;
    fmt::print("{:<34} {:>11.3f} {} {:>14} {:>6.1f}  {}\n", name, value, unit, "", limit, ok ? "ok" : "MISS");
}

int ExitStatus() {
    return missed ? 1 : 0;
}

}  // namespace Bench
