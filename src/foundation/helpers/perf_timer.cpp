/*
 * Turns clock readings into a text report. Start notes the time and empties the mark list, Mark
 * appends a reading, Stop fixes the end, and GetReport only does arithmetic on what they stored,
 * so they are called in that order.
 */
#include "foundation/helpers/perf_timer.h"

#include "engine/text/numbers.h"

namespace VornTools {
namespace {

std::string G5(double value) {
    return Engine::FormatNumber(value, "G5");
}

}  // namespace

void PerfTimer::Start(std::string name) {
    startTime = RealTime();
    timerName = std::move(name);
    markList.clear();
}

void PerfTimer::Mark(std::string markName) {
    markList.emplace_back(RealTime(), std::move(markName));
}

void PerfTimer::Stop() {
    stopTime = RealTime();
}

double PerfTimer::RealTime() const {
    return static_cast<float>(clock ? clock->Seconds() : Engine::Time::Real());
}

std::string PerfTimer::GetReport() const {
    const double total = stopTime - startTime;
    std::string report = "####### PerfTimer : " + timerName + " (" + G5(total) + ") #######\n";
    double previous = startTime;
    for (const auto& [time, name] : markList) {
        const double sinceStart = time - startTime;
        // With a start at 10, marks at 12 and 15 and a stop at 20, the second mark reports 5 since
        // the start, 3 since the mark before, and a share of 3 / 10.
        const double sincePrevious = time - previous;
        report += "# " + G5(sinceStart) + " - " + name + " ## " + G5(sinceStart) + " :: " + G5(sincePrevious) + " (" +
                  Engine::FormatNumber(sincePrevious / total, "P04") + ")\n";
        previous = time;
    }
    report += "##### End PerfTime " + G5(total) + " #######";
    return report;
}

}  // namespace VornTools
