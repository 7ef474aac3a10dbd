/*
 * Answers lookups between glyph names, Unicode values and codes from four hash maps filled out of
 * GlyphConverter::rows. The maps are built together on the first lookup and then shared,
 * unchanged, by later ones. An unknown key yields 0 or an empty string, not an error.
 */
#include "export/pdf/glyph_converter.h"

#include <unordered_map>

namespace Vellumix {
namespace {

// Each lookup keeps the first row of a key.
struct Lookups {
    std::unordered_map<int, std::string_view> nameOfUnicode;
    std::unordered_map<int, int> codeOfUnicode;
    // The keys view the names in the rows, which therefore have to outlive the maps.
    std::unordered_map<std::string_view, int> unicodeOfName;
    std::unordered_map<std::string_view, int> codeOfName;

    Lookups() {
        for (const auto& row : GlyphConverter::rows) {
            nameOfUnicode.emplace(row.unicode, row.name);
            codeOfUnicode.emplace(row.unicode, row.code);
            unicodeOfName.emplace(row.name, row.unicode);
            codeOfName.emplace(row.name, row.code);
        }
    }
};

const Lookups& Tables() {
    // Built by the first caller; the language makes other threads that arrive meanwhile wait until
    // it is complete.
    static const Lookups lookups;
    return lookups;
}

std::string Escape(int code) {
    // The decimal digits of the number are already the octal ones, so nothing is converted: 200
    // becomes \200, which is byte 128.
    return code == 0 ? std::string() : "\\" + std::to_string(code);
}

template <class Map, class Key>
auto Find(const Map& map, const Key& key, typename Map::mapped_type otherwise) {
    const auto found = map.find(key);
    return found == map.end() ? otherwise : found->second;
}

}  // namespace

int GlyphConverter::UnicodeFromGlyph(std::string_view name) {
    return Find(Tables().unicodeOfName, name, 0);
}

std::string GlyphConverter::GlyphFromUnicode(int code) {
    return std::string(Find(Tables().nameOfUnicode, code, std::string_view()));
}

std::string GlyphConverter::pdfCodeFromGlyph(std::string_view name) {
    return Escape(Find(Tables().codeOfName, name, 0));
}

std::string GlyphConverter::pdfCodeFromUnicode(int code) {
    return Escape(Find(Tables().codeOfUnicode, code, 0));
}

}  // namespace Vellumix
