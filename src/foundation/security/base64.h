#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace VornTools {

/// The standard alphabet with "=" padding.
std::string ToBase64(std::span<const std::uint8_t> bytes);

/// White space between the characters is skipped. Throws Engine::Error for any other text that is not Base64.
std::vector<std::uint8_t> FromBase64(std::string_view text);

}  // namespace VornTools
