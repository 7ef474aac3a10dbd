#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/maths.h"
#include "engine/ui/graphic.h"
#include "foundation/localisation/languages.h"

/// The settings of one 360° view, read from the "info.json" of its folder. Missing keys keep these defaults.
struct Info360 {
    struct Poi {
        enum class LinkType { web = 0, packagedDataVideo = 1, packagedDataDoc = 2, view360 = 3, informationDisplay = 4 };
        MorvaneText name;  ///< Read, not shown.
        Engine::Vec2 position{0};        ///< x: pitch, y: yaw, degrees: where the marker stands around the viewer.
        float distance = 1;              ///< From the centre.
        std::string poiResourcePath;     ///< The marker's template in the content.
        std::string link;                ///< An address, a document path, a view address or a text to show.
        LinkType linkType = LinkType::web;
    };

    MorvaneText name;  ///< The title, in the current language.
    std::string layer;               ///< A term for the floor's name under the minimap.
    Engine::Vec3 startOffset{0};     ///< y turns the cube about the vertical; x is the look camera's first pitch, negated.
    bool useGyro = true;
    bool limitXAxis = false;
    bool loopXAxis = true;
    float xAxisMin = -180, xAxisMax = 180;
    bool limitYAxis = false;
    float yAxisMin = -85, yAxisMax = 85;
    float focalMin = 30, focalMax = 90;  ///< Degrees of field of view; always applied.
    float focalDefault = -1;             ///< On arrival, when inside the range.
    std::vector<Poi> pointsOfInterest;
    Engine::Asset<Engine::Sprite> minimap;  ///< Not in the file: read beside it.

    /// Nothing for a text that is not a JSON object, with the reason logged as a warning.
    static std::optional<Info360> Parse(std::string_view text, std::string_view source);
};

namespace Panorama {

/// A view address cut into its parts: folder, folder.variant or folder.key.variant. Both slashes become "/".
struct Address {
    std::string folder;
    std::optional<std::string> key;
    std::optional<std::string> variant;
};
Address ParseAddress(std::string_view address);

/// The views of one parent folder: for each base folder its default folder and its variants by name, in the order
/// of the packaged-data index. "360/Hall.Day" and "360/Hall.Night" make the base "360/Hall" with two variants.
struct VariantEntry {
    std::string defaultPath;
    std::vector<std::pair<std::string, std::string>> variants;  ///< Name and folder.
    const std::string* Find(std::string_view variant) const;
};
using VariantTable = std::map<std::string, VariantEntry>;

/// The table for the parent folder of `path`, from the sub-folder names it holds.
VariantTable FolderData(std::string_view path, const std::vector<std::string>& subFolders);
/// The parent of a view path: the path without its last piece, or the path itself when it has one piece.
std::string ParentOf(std::string_view path);

/// Keeps the newest entries first, at most `capacity`. Adding a key that is there replaces it and puts it first;
/// a lookup moves nothing, so entries leave in the order they came.
template <class V>
class NewestFirstCache {
public:
    std::size_t capacity = 18;

    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    const V* Find(std::string_view key) const {
        for (const auto& [stored, value] : entries) {
            if (stored == key) return &value;
        }
        return nullptr;
    }
    void Add(std::string key, V value) {
        std::erase_if(entries, [&](const auto& entry) { return entry.first == key; });
        entries.insert(entries.begin(), {std::move(key), std::move(value)});
        if (entries.size() > capacity) entries.resize(capacity);
    }
    void Clear() { entries.clear(); }
    std::size_t Size() const { return entries.size(); }
    const std::vector<std::pair<std::string, V>>& Entries() const { return entries; }

private:
    std::vector<std::pair<std::string, V>> entries;
};

}  // namespace Panorama
