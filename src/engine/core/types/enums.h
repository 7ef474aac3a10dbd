#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

/// The names of an `enum class` are found by the compiler, so enumerations need no description.
namespace Engine {

struct Enumerator {
    std::string name;
    std::int64_t value = 0;
};

/// Values from -2 to this one, and the powers of two, are looked at. Specialise it for a longer enumeration.
template <class E>
inline constexpr int kLargestEnumerator = 63;

namespace Detail {

template <auto... Values>
const char* SpellValues() {
    return __PRETTY_FUNCTION__;
}

std::vector<Enumerator> ParseEnumerators(std::string_view spelling, std::span<const std::int64_t> values);

template <class E, int... Small, int... Bit>
std::vector<Enumerator> FindEnumerators(std::integer_sequence<int, Small...>, std::integer_sequence<int, Bit...>) {
    using Raw = std::underlying_type_t<E>;
    const std::int64_t values[] = {static_cast<Raw>(Small - 2)..., static_cast<Raw>(64 << Bit)...};
    return ParseEnumerators(SpellValues<static_cast<E>(Small - 2)..., static_cast<E>(64 << Bit)...>(), values);
}

std::string NameOf(std::span<const Enumerator> enumerators, std::int64_t value);
std::optional<std::int64_t> ValueOf(std::span<const Enumerator> enumerators, std::string_view name);

}  // namespace Detail

/// In the order of their values.
template <class E>
std::span<const Enumerator> EnumeratorsOf() {
    static const auto all = Detail::FindEnumerators<E>(std::make_integer_sequence<int, kLargestEnumerator<E> + 3>(),
                                                       std::make_integer_sequence<int, 25>());
    return all;
}

/// The enumerator's name, or the number for a value that has none.
template <class E>
std::string EnumName(E value) {
    return Detail::NameOf(EnumeratorsOf<E>(), static_cast<std::int64_t>(value));
}

/// An exact match is preferred; failing that, letter case is ignored.
template <class E>
std::optional<E> ParseEnum(std::string_view name) {
    const auto value = Detail::ValueOf(EnumeratorsOf<E>(), name);
    return value ? std::optional(static_cast<E>(*value)) : std::nullopt;
}

}  // namespace Engine
