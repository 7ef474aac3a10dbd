/*
 * Helpers the galleries share for recognising pictures, ordering and naming files, joining paths
 * and pausing long loops. A FrameBudget object carries time from one call to the next; the
 * functions depend on their arguments and the current culture.
 */
#include "media/files/media_files.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/loop/time.h"
#include "engine/text/culture.h"
#include "engine/text/strings.h"

namespace MediaFiles {

const std::vector<std::string>& PictureSuffixes() {
    static const std::vector<std::string> suffixes = {".png", ".jpeg", ".jpg", ".tiff", ".tif"};
    return suffixes;
}

bool IsPicture(std::string_view fileName) {
    return std::ranges::any_of(
        PictureSuffixes(), [&](const std::string& suffix) { return Engine::EndsWithIgnoringCase(fileName, suffix); });
}

void SortByName(std::vector<std::string>& names) {
    std::ranges::stable_sort(names, Engine::Culture::Current());
}

std::string AssetName(std::string_view name) {
    if (!IsPicture(name)) return std::string(name);
    return std::string(name.substr(0, name.rfind('.')));
}

std::string NameWithoutExtension(std::string_view path) {
    return std::filesystem::path(std::string(path)).stem().string();
}

std::string Join(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    std::ranges::replace(joined, '\\', '/');
    // Join("ld\", "/a.jpg") gives "ld/a.jpg"; with an empty folder, a leading slash of the name is
    // kept.
    if (name.empty()) return joined;
    if (!joined.empty() && !joined.ends_with('/')) joined += '/';
    std::string rest(name);
    std::ranges::replace(rest, '\\', '/');
    while (rest.starts_with('/') && !joined.empty()) rest.erase(0, 1);
    return joined + rest;
}

bool FrameBudget::Spend() {
    // With fpsRate 30 and frames of 0.02 s, the sum is 0.02, then 0.04, so the second call returns
    // true.
    spent += Engine::Time::UnscaledDelta();
    if (spent <= limit) return false;
    spent = 0;
    return true;
}

}  // namespace MediaFiles
