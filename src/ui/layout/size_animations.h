#pragma once

#include <vector>

#include "engine/core/maths/curve.h"
#include "engine/ui/layout.h"
#include "foundation/data/variables.h"

namespace Morvane {

/// Moves or resizes its own rectangle between a smallest and a largest state, entry by entry, along a curve. A
/// request during an animation is dropped; an animation cut off by deactivation ends at its end values at once.
class RectTransformSizeAnimation : public Engine::Behaviour {
public:
    enum class Type { POS_X = 0, POS_Y = 1, RIGHT = 2, LEFT = 3, TOP = 4, BOTTOM = 5, WIDTH = 6, HEIGHT = 7 };
    struct Entry {
        static void Describe(Engine::TypeBuilder<Entry>& type);
        Type type = Type::WIDTH;
        float min = 0;
        float max = 0;
        Engine::Curve curve = Engine::Curve::Linear(0, 0, 1, 1);
    };

    static void Describe(Engine::TypeBuilder<RectTransformSizeAnimation>& type);

    Engine::Asset<DataType::FloatVariable> scale;  ///< Multiplies every bound; 1 without one.
    std::vector<Entry> layoutAnimations;
    bool initState = false;
    float factor = 1;  ///< An animation lasts 1 / factor seconds.

    float Scale() const { return scale ? scale->Value() : 1.0f; }
    bool CurrentState() const { return currentState; }
    bool IsPlaying() const { return animationIsPlaying; }
    void Toggle() { Toggle(!currentState); }
    void Toggle(bool state);
    void ChangeState(bool state);

private:
    void OnCreate() override;
    void OnDisable() override;
    Engine::Routine Animate(bool state, float enlarge);
    void Write(bool state, float time, float enlarge, bool end);

    bool currentState = false;
    bool animationIsPlaying = false;
    bool targetState = false;
    float targetEnlarge = 1;
    Engine::RoutineHandle running;
};

/// Grows or shrinks sizes of the layout element on its object between two states, linearly.
class LayoutElementSizeAnimation : public Engine::Behaviour {
public:
    enum class Type { MIN_W = 0, MIN_H = 1, PREFERRED_W = 2, PREFERRED_H = 3, FLEXIBLE_W = 4, FLEXIBLE_H = 5 };
    struct Entry {
        static void Describe(Engine::TypeBuilder<Entry>& type);
        Type type = Type::PREFERRED_H;
        float min = 0;
        float max = 0;
    };

    static void Describe(Engine::TypeBuilder<LayoutElementSizeAnimation>& type);

    Engine::Asset<DataType::FloatVariable> scale;
    std::vector<Entry> layoutAnimations;
    float factor = 1;

    float Scale() const { return scale ? scale->Value() : 1.0f; }
    void Toggle(bool state);

private:
    Engine::Routine Animate(bool state);
    void Write(bool state, float weight);
    bool currentState = false;
};

/// Grows or shrinks the paddings and spacing of the vertical group on its object between two states.
class VerticalLayoutElementSizeAnimation : public Engine::Behaviour {
public:
    enum class Type { PADDING_L = 0, PADDING_R = 1, PADDING_T = 2, PADDING_B = 3, SPACING = 4 };
    struct Entry {
        static void Describe(Engine::TypeBuilder<Entry>& type);
        Type type = Type::SPACING;
        float min = 0;
        float max = 0;
    };

    static void Describe(Engine::TypeBuilder<VerticalLayoutElementSizeAnimation>& type);

    Engine::Asset<DataType::FloatVariable> scale;
    std::vector<Entry> layoutAnimations;
    float factor = 1;

    float Scale() const { return scale ? scale->Value() : 1.0f; }
    void Toggle(bool state);

private:
    Engine::Routine Animate(bool state);
    void Write(bool state, float weight, bool log);
    bool currentState = false;
};

}  // namespace Morvane
