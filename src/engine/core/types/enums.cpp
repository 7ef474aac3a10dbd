/*
 * Builds the table of an enumeration's names and values from the text in which the compiler spells
 * template arguments, and searches that table both ways. ParseEnumerators pairs the n-th spelled
 * argument with the n-th probed value, so both lists must come from the same pack in the same
 * order. NameOf and ValueOf then scan the table it returns from the front.
 */
#include "engine/core/types/enums.h"

#include <algorithm>
#include <cctype>

namespace Engine::Detail {

namespace {

/// Splits "a, b<c, d>, (e)1" at the commas that stand outside brackets.
std::vector<std::string_view> SplitList(std::string_view list) {
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(list.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(list.substr(start));
    for (auto& part : parts) {
        while (part.starts_with(' ')) part.remove_prefix(1);
        while (part.ends_with(' ')) part.remove_suffix(1);
    }
    return parts;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

// The compiler spells a value that has a name as "Space::Type::Name" and one without as "(Space::Type)5".
std::vector<Enumerator> ParseEnumerators(std::string_view spelling, std::span<const std::int64_t> values) {
    const auto open = spelling.find("= <");
    const auto close = spelling.rfind(">]");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
    const auto parts = SplitList(spelling.substr(open + 3, close - open - 3));

    std::vector<Enumerator> enumerators;
    for (std::size_t i = 0; i < parts.size() && i < values.size(); ++i) {
        const std::string_view part = parts[i];
        if (part.empty() || part.front() == '(') continue;
        const auto colons = part.rfind("::");
        const std::string_view name = colons == std::string_view::npos ? part : part.substr(colons + 2);
        // Probed values can coincide once they are narrowed to the underlying type: for an
        // unsigned byte, 64 << 2 is 256 and wraps to 0, which was probed before. The first entry
        // is kept.
        const bool known = std::ranges::any_of(enumerators, [&](const Enumerator& e) { return e.value == values[i]; });
        if (!known) enumerators.push_back({std::string(name), values[i]});
    }
    // Narrowing also upsets the order: -2 is probed first but becomes 254 in an unsigned byte.
    std::ranges::stable_sort(enumerators, {}, &Enumerator::value);
    return enumerators;
}

std::string NameOf(std::span<const Enumerator> enumerators, std::int64_t value) {
    for (const Enumerator& enumerator : enumerators) {
        if (enumerator.value == value) return enumerator.name;
    }
    return std::to_string(value);
}

std::optional<std::int64_t> ValueOf(std::span<const Enumerator> enumerators, std::string_view name) {
    for (const Enumerator& enumerator : enumerators) {
        if (enumerator.name == name) return enumerator.value;
    }
    // Runs only after the exact pass has failed. With On = 0 and ON = 1, "ON" gives 1 but "on"
    // gives 0, the first match in the table.
    for (const Enumerator& enumerator : enumerators) {
        if (SameLetters(enumerator.name, name)) return enumerator.value;
    }
    return std::nullopt;
}

}  // namespace Engine::Detail
