#pragma once

#include <fmt/core.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

/// The application's log. Any thread may write to it. A single argument is taken as it stands; with more,
/// the first is a fmt pattern.
namespace Engine::Log {

/// Debug lines are for a developer at work: they may hold what a visitor typed, so nothing prints them unless the
/// printed level is lowered to Debug.
enum class Level { Debug, Info, Warning, Error };

struct Line {
    Level level = Level::Info;
    std::string text;
};

void Write(Level level, std::string_view text);

/// Lines below this level are not printed. Captures still get them.
void SetPrintedLevel(Level level);

inline void Debug(std::string_view text) {
    Write(Level::Debug, text);
}
inline void Info(std::string_view text) {
    Write(Level::Info, text);
}
inline void Warning(std::string_view text) {
    Write(Level::Warning, text);
}
inline void Error(std::string_view text) {
    Write(Level::Error, text);
}

template <class First, class... Rest>
void Debug(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest) {
    Debug(fmt::format(format, first, rest...));
}

template <class First, class... Rest>
void Info(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest) {
    Info(fmt::format(format, first, rest...));
}

template <class First, class... Rest>
void Warning(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest) {
    Warning(fmt::format(format, first, rest...));
}

template <class First, class... Rest>
void Error(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest) {
    Error(fmt::format(format, first, rest...));
}

/// Collects every line written, by any thread, while it lives.
class Capture {
public:
    enum class Printing { Continues, Stops };

    explicit Capture(Printing printing = Printing::Continues);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Line> Lines() const;
    /// Returns the texts of one level and forgets them.
    std::vector<std::string> Take(Level level);
    bool Contains(std::string_view part) const;

private:
    friend void Write(Level, std::string_view);

    Printing printing;
    std::vector<Line> lines;
};

}  // namespace Engine::Log
