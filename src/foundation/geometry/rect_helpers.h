#pragma once

#include "engine/core/maths/shapes.h"

namespace VornTools {

/// Scales a size or a rectangle to fit inside another, or to cover it, keeping its proportions.
class RectHelpers {
public:
    /// The largest scaled copy of `sourceSize` that fits inside `destination`.
    static Engine::Vec2 GetFitSize(Engine::Vec2 sourceSize, Engine::Vec2 destination);
    /// The smallest scaled copy that covers `destination`.
    static Engine::Vec2 GetFillSize(Engine::Vec2 sourceSize, Engine::Vec2 destination);
    /// Centred on the destination.
    static Engine::Rect GetFitSize(const Engine::Rect& sourceSize, const Engine::Rect& destination);
    static Engine::Rect GetFillSize(const Engine::Rect& sourceSize, const Engine::Rect& destination);
};

}  // namespace VornTools
