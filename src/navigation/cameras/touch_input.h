#pragma once

#include <vector>

#include "engine/input/gestures.h"

namespace Morvane {

/// What the touch cameras share about pointers and frames.
namespace TouchInput {

/// Whether the first pointer that the gestures see holds the second (right) button and nothing else. No pointer
/// counts as not held.
bool OnlySecondButtonHeld();
bool OnlySecondButtonHeld(const std::vector<Engine::Pointer>& pointers);

/// The screen's size in pixels; (1, 1) without a window, so that normalised positions stay finite.
Engine::Vec2 ScreenSize();

/// The last mouse pointer of this frame whose touch layer would hand it to `object`'s gestures, if any.
const Engine::Pointer* MouseOver(const Engine::SceneObject& object);

/// A speed measured over one frame: the moved distance over the frame time, or `previous` when time stands
/// still, so that a paused frame never puts an infinite speed into a pose.
template <class V>
V SpeedOver(V moved, float seconds, V previous) {
    return seconds > 0 ? moved / seconds : previous;
}

/// Where the line of `ray` meets the horizontal plane at `height`: a ray that points away gives the point behind
/// its origin, and a level ray its own origin.
Engine::Vec3 OnLevel(const Engine::Ray& ray, float height);

}  // namespace TouchInput

}  // namespace Morvane
