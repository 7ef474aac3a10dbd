#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/loop/time.h"

namespace VornTools {

/// Measures named intervals in real time and writes them as a text report, for looking into slow steps by hand.
class PerfTimer {
public:
    /// Reads the run's real time, or `clock` when one is given.
    explicit PerfTimer(std::shared_ptr<const Engine::Clock> clock = nullptr) : clock(std::move(clock)) {}

    std::string timerName;
    double startTime = 0;  ///< Seconds.
    double stopTime = 0;
    std::vector<std::pair<double, std::string>> markList;

    void Start(std::string name);
    void Mark(std::string markName);
    void Stop();
    /// Seconds since the start of the run, in single precision.
    double RealTime() const;
    /// One line for the timer, one for each mark with its share of the whole, one to end. Before Stop, the stop time
    /// is the previous one.
    std::string GetReport() const;

private:
    std::shared_ptr<const Engine::Clock> clock;
};

}  // namespace VornTools
