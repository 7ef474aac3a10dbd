#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/loop/routine.h"
#include "engine/core/maths/vectors.h"
#include "engine/core/scene/scene_object.h"

namespace VornTools {

/// What an object's collider reacts to (in scenes by name or number).
enum class ColliderTriggerCondition { None = 0, OnEnter = 1, OnExit = 2, OnEnterAndExit = 3 };

/// When a component reacts to its object being switched on or off.
enum class ActiveCondition { None = 0, OnEnable = 1, OnDisable = 2, OnEnableAndDisable = 3 };

/// Small shared tools. The two routines are started by the caller, on a component of its own.
class Helpers {
public:
    /// Calls `action` after the end of `framesToWait` frames; at the routine's first step when that is 0 or less.
    static Engine::Routine InvokeWaitEndFrame(std::function<void()> action, int framesToWait);
    /// Calls `action` after `seconds` of scaled time.
    static Engine::Routine InvokeWaitForSecond(std::function<void()> action, float seconds);

    /// A size in octets, kilo-octets and up to exa-octets ("4.77 Mo", "1,5 Ko"): the units stay the same in every
    /// interface language, and the number is written with `specifier` in the current culture; with "G3", 1000 bytes
    /// give "1E+03 o".
    static std::string FormattedDataSize(std::int64_t byteCount, std::string_view specifier = "G3");

    /// Degrees from `a` to `b` in (-180, 180], positive counter-clockwise; 0 when either has no length.
    static float SignedAngle(Engine::Vec2 a, Engine::Vec2 b);

    /// Adds to `destination` a component of the source's own class with the source's stored fields, and returns it
    /// as a T, or null when it is none.
    template <class T>
    static T* CopyComponent(const Engine::Component& source, Engine::SceneObject& destination) {
        return dynamic_cast<T*>(&CopyComponentOf(source, destination));
    }

private:
    static Engine::Component& CopyComponentOf(const Engine::Component& source, Engine::SceneObject& destination);
};

}  // namespace VornTools
