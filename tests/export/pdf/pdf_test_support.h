#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "export/pdf/document.h"
#include "support/paths.h"

namespace Testing {

/// A TrueType font with outlines and composite glyphs, from the system's fonts.
inline std::filesystem::path TestFont() {
    return MORVANE_TEST_FONT;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> compressed);

/// The decoded text of every content stream written in hexadecimal.
std::string DecodeHex(std::string_view hex);

/// The whole file that `document` writes.
std::string Written(Vellumix::pdfDocument& document);

/// The stream bytes of object `id` in a written file.
std::string StreamOf(const std::string& file, int id);

/// The number of times `part` stands in `text`.
int Occurrences(std::string_view text, std::string_view part);

/// Pixels of a page rendered by an outside reader, as RGB rows from the top.
struct Rendering {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    std::array<int, 3> At(int x, int y) const;
};
/// Reads a binary PPM ("P6") file.
Rendering ReadPpm(const std::filesystem::path& file);

/// A font file made in memory, small enough to state what each table holds.
struct MadeFont {
    struct Glyph {
        std::vector<std::uint8_t> outline;  ///< The bytes of the glyph table entry; empty for none.
        int advance = 500;
    };
    std::vector<Glyph> glyphs;
    int unitsPerEm = 1000;
    int horizontalMetrics = -1;  ///< -1 for one for every glyph.
    /// The character map's segments: codes from `start` to `end`, through `glyphArray` when it is not empty.
    struct Segment {
        std::uint16_t start, end;
        std::int16_t delta = 0;
        std::vector<std::uint16_t> glyphArray;
    };
    std::vector<Segment> segments;
    int platform = 3, encoding = 1;
    /// With any, a map of the whole of Unicode too: characters from `first` to `last` on glyphs from `glyph` on.
    struct Group {
        std::uint32_t first, last, glyph;
    };
    std::vector<Group> groups;

    std::vector<std::uint8_t> Bytes() const;
    std::filesystem::path WriteTo(const TempFolder& folder, const std::string& name) const;

    /// A simple glyph: one square contour.
    static std::vector<std::uint8_t> Square(int size);
    /// A composite glyph of the given components, each moved by (dx, 0).
    static std::vector<std::uint8_t> Composite(std::initializer_list<std::pair<int, int>> components);
};

}  // namespace Testing
