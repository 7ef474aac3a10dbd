#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string_view>

/// Every benchmark is a small program: it measures the product and a baseline in one run, reports the
/// pairs with Compare, and returns ExitStatus().
namespace Bench {

/// The shortest of several runs of `work`, in seconds. `prepare` runs before each and is not timed.
double Fastest(const std::function<void()>& work, int runs = 5, const std::function<void()>& prepare = {});

/// Prints "name  measured  baseline  ratio  limit  ok|MISS". Both figures are in seconds.
void Compare(std::string_view name, double measured, double baseline, double limit);

/// Prints a figure that has no limit.
void Report(std::string_view name, double value, std::string_view unit);

/// Prints a figure with an upper limit of its own, such as memory: "name  value unit  limit  ok|MISS".
void Limit(std::string_view name, double value, double limit, std::string_view unit);

/// 1 after a miss, else 0.
int ExitStatus();

}  // namespace Bench
