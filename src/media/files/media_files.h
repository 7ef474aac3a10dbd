#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/loop/routine.h"

namespace MediaFiles {

/// The endings of the pictures that galleries show, compared without case.
const std::vector<std::string>& PictureSuffixes();
bool IsPicture(std::string_view fileName);

/// Sorts names as people read them in the current culture: "a.jpg", "B.jpg", "c.png", and "10.jpg" before "2.jpg".
void SortByName(std::vector<std::string>& names);

/// An asset's name as designers use it: without the ending of a picture file, if it has one.
std::string AssetName(std::string_view name);

/// The file name without its folder and its last extension.
std::string NameWithoutExtension(std::string_view path);

/// Joins with "/", whichever kind of slash the parts use; an empty part adds nothing.
std::string Join(std::string_view folder, std::string_view name);

/// What spreads the making of list items over frames: after each item it adds the last frame's length, and once
/// that passes 1/`fpsRate` it waits for the next frame.
class FrameBudget {
public:
    explicit FrameBudget(float fpsRate) : limit(fpsRate > 0 ? 1 / fpsRate : 0) {}
    /// True when the caller should wait for the next frame now.
    bool Spend();

private:
    double limit;
    double spent = 0;
};

}  // namespace MediaFiles
