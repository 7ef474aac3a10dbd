/*
 * Converts between bytes and Base64 text by packing three bytes, or four digits, into one 32-bit
 * number. Encoding indexes kAlphabet, and decoding uses a reverse table built from the same string
 * at compile time, so the two stay in step. Decoding drops white space first, then checks the
 * length and the digits.
 */
#include "foundation/security/base64.h"

#include <array>

#include "engine/core/error.h"

namespace VornTools {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecoding() {
    std::array<std::int8_t, 256> table{};
    // -1 marks a character outside the alphabet; 0 would not do, since it is the value of "A".
    table.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<unsigned char>(kAlphabet[i])] = std::int8_t(i);
    return table;
}

constexpr auto kDecoding = MakeDecoding();

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string ToBase64(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    // A single byte 77 gives 19, "T", from its upper six bits and 16, "Q", from the lower two,
    // then two fillers: "TQ==".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = std::uint32_t(bytes[i]) << 16;
        if (left > 1) group |= std::uint32_t(bytes[i + 1]) << 8;
        if (left > 2) group |= bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return text;
}

std::vector<std::uint8_t> FromBase64(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (const char c : text) {
        if (!IsSpace(c)) digits += c;
    }
    const auto fail = [] { throw Engine::Error("The text is not valid Base64."); };
    if (digits.size() % 4 != 0) fail();

    std::size_t padding = 0;
    while (padding < 2 && padding < digits.size() && digits[digits.size() - 1 - padding] == '=') ++padding;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(digits.size() / 4 * 3);
    for (std::size_t i = 0; i < digits.size(); i += 4) {
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = digits[i + k];
            const bool padded = i + k >= digits.size() - padding;
            // Only the one or two trailing "=" count as zero; an earlier one finds -1 in the table
            // and fails.
            const int value = padded ? 0 : kDecoding[static_cast<unsigned char>(c)];
            if (value < 0) fail();
            group = group << 6 | std::uint32_t(value);
        }
        bytes.push_back(std::uint8_t(group >> 16));
        bytes.push_back(std::uint8_t(group >> 8));
        bytes.push_back(std::uint8_t(group));
    }
    // "TQ==" decodes to 77, 0, 0, and a padding of 2 cuts that to the one real byte.
    bytes.resize(bytes.size() - padding);
    return bytes;
}

}  // namespace VornTools
