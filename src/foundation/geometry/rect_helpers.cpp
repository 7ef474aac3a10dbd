/*
 * Compares the width and height ratios of destination to source and scales both sides by one of
 * them: the smaller fits, the larger covers. A 200 by 100 source in 100 by 100 has ratios 0.5 and
 * 1, giving 100 by 50 or 200 by 100.
 */
#include "foundation/geometry/rect_helpers.h"

#include <algorithm>

namespace VornTools {

Engine::Vec2 RectHelpers::GetFitSize(Engine::Vec2 sourceSize, Engine::Vec2 destination) {
    return sourceSize * std::min(destination.x / sourceSize.x, destination.y / sourceSize.y);
}

Engine::Vec2 RectHelpers::GetFillSize(Engine::Vec2 sourceSize, Engine::Vec2 destination) {
    return sourceSize * std::max(destination.x / sourceSize.x, destination.y / sourceSize.y);
}

Engine::Rect RectHelpers::GetFitSize(const Engine::Rect& sourceSize, const Engine::Rect& destination) {
    return Engine::Rect::FromCenterSize(destination.Center(), GetFitSize(sourceSize.Size(), destination.Size()));
}

Engine::Rect RectHelpers::GetFillSize(const Engine::Rect& sourceSize, const Engine::Rect& destination) {
    return Engine::Rect::FromCenterSize(destination.Center(), GetFillSize(sourceSize.Size(), destination.Size()));
}

}  // namespace VornTools
