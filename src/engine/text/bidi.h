#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace Engine {

/// A stretch of a paragraph that reads one way: bytes [start, end) of its UTF-8 text, at an embedding level of the
/// Unicode bidirectional algorithm. Odd levels read from right to left; a deeper level lies within a shallower one.
struct BidiRun {
    std::size_t start = 0;
    std::size_t end = 0;
    int level = 0;

    bool RightToLeft() const { return (level & 1) != 0; }
};

/// The stretches of one paragraph (no line feed in it), in the order of the text. The paragraph reads the way its
/// first strong letter does, left to right when it has none. Text that is not UTF-8 gives one left-to-right run.
std::vector<BidiRun> BidiRuns(std::string_view paragraph);

/// The order in which to show items of one line, given their levels in the order of the text: from the deepest
/// level down to the shallowest odd one, every stretch at that level or deeper is turned round. Indices into
/// `levels`, left to right.
std::vector<int> VisualOrder(const std::vector<int>& levels);

}  // namespace Engine
