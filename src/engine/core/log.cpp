/*
 * Hands each log line to the live captures and, if its level and the captures allow, to a printer
 * on standard error. One process-wide sink holds the captures, the printed level and the printer.
 * Writing, reading a capture, and adding or removing one all take the sink's mutex; the printed
 * level is atomic and changes without it.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace Engine::Log {

namespace {

/// What every thread writes through. Captures are added and written under one lock, so that a capture sees the
/// lines of all threads in one order and never a line half-written.
struct Sink {
    std::mutex mutex;
    std::vector<Capture*> captures;
    std::atomic<Level> printedLevel = Level::Info;
    std::shared_ptr<spdlog::logger> printer;

    Sink() {
        printer = std::make_shared<spdlog::logger>("morvane", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        printer->set_pattern("%H:%M:%S.%e %^%-7l%$ %v");
        // A spdlog logger starts at info and would drop Debug lines even after
        // SetPrintedLevel(Level::Debug), so the printer accepts everything and Write does the
        // filtering.
        printer->set_level(spdlog::level::trace);
    }
};

Sink& TheSink() {
    static Sink* sink = new Sink;  // never destroyed: threads and destructors may log during exit
    return *sink;
}

spdlog::level::level_enum PrinterLevel(Level level) {
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warning:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::err;
}

}  // namespace

void Write(Level level, std::string_view text) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    bool print = level >= sink.printedLevel.load();
    // Captures come before the level test takes effect: with Warning as the printed level, an Info
    // line is still stored. One capture that stops printing silences the lines of all threads.
    for (Capture* capture : sink.captures) {
        capture->lines.push_back({level, std::string(text)});
        if (capture->printing == Capture::Printing::Stops) print = false;
    }
    // The text is an argument, not the pattern, so braces in it print as they stand.
    if (print) sink.printer->log(PrinterLevel(level), "{}", text);
}

void SetPrintedLevel(Level level) {
    TheSink().printedLevel = level;
}

Capture::Capture(Printing printing) : printing(printing) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    sink.captures.push_back(this);
}

Capture::~Capture() {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    std::erase(sink.captures, this);
}

std::vector<Line> Capture::Lines() const {
    std::lock_guard lock(TheSink().mutex);
    return lines;
}

std::vector<std::string> Capture::Take(Level level) {
    std::lock_guard lock(TheSink().mutex);
    std::vector<std::string> taken;
    std::erase_if(lines, [&](Line& line) {
        if (line.level != level) return false;
        taken.push_back(std::move(line.text));
        return true;
    });
    return taken;
}

bool Capture::Contains(std::string_view part) const {
    std::lock_guard lock(TheSink().mutex);
    // An empty part is found in any line, but not when there are no lines.
    return std::ranges::any_of(lines, [&](const Line& line) { return line.text.find(part) != std::string::npos; });
}

}  // namespace Engine::Log
