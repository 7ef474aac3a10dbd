/*
 * Answers whether segments meet, how large an outline is and whether it contains a point, all from
 * the sign or size of Orientation.
 */
#include "engine/geometry/polygon.h"

namespace Engine {

bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    // The boxes must overlap too: for segments on one line all orientations are 0, even when they
    // lie apart.
    const Vec2 overlapMin = glm::max(glm::min(a, b), glm::min(c, d));
    const Vec2 overlapMax = glm::min(glm::max(a, b), glm::max(c, d));
    if (overlapMin.x > overlapMax.x || overlapMin.y > overlapMax.y) return false;
    return Orientation(a, b, c) * Orientation(a, b, d) <= 0 && Orientation(c, d, a) * Orientation(c, d, b) <= 0;
}

double SignedArea(std::span<const Vec2> outline) {
    double twice = 0;
    // A fan from the first corner; fewer than three corners give 0.
    for (std::size_t i = 2; i < outline.size(); ++i) twice += Orientation(outline[0], outline[i - 1], outline[i]);
    return twice / 2;
}

bool IsInPolygon(Vec2 point, std::span<const Vec2> outline) {
    bool inside = false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        Vec2 low = outline[i];
        Vec2 high = outline[(i + 1) % outline.size()];
        if (low.y > high.y) std::swap(low, high);
        // Including only the lower end counts a corner between two rising sides once and leaves
        // out level sides.
        if (low.y <= point.y && point.y < high.y && Orientation(low, high, point) > 0) inside = !inside;
    }
    return inside;
}

}  // namespace Engine
