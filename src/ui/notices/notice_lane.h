#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/rect.h"

namespace Morvane {

/// Marks a rectangle that notifications never cover while it is on the screen: a progress bar, the foot of a form
/// with its buttons. It only marks; the NoticeLane of the notifications keeps clear of it.
class NoticeKeepClear : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<NoticeKeepClear>& type);

    float margin = 12;  ///< Units of the notifications' canvas kept free around the rectangle.
    /// It stands on a panel that covers the whole screen, such as the loading page: while it is shown, the marks of
    /// the screens hidden below do not count.
    bool onCover = false;

    /// The enabled marks, in the order they came.
    static const std::vector<NoticeKeepClear*>& Marks();

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// The band in which the notifications' stack stands. Whenever the stack would cover a marked rectangle, the band
/// moves the whole stack up or down, as little as it takes, to where it covers none and stays on the screen: under
/// a form's foot where the room below holds it, else above it. Where no such place is, the newest notification,
/// at the stack's foot, is the one kept clear. With nothing in the way it stands where it was placed. It sits on
/// the stack's parent, a rectangle that stretches over its own parent.
class NoticeLane : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<NoticeLane>& type);

    Engine::Handle<Engine::UiRect> stack;  ///< The notifications' stack, a child.
    float edgeMargin = 24;                 ///< Units kept free at the top and the foot of the screen.

    /// How far up the band stands now, in its canvas's units: 0 where it was placed.
    float Shift() const;

private:
    void OnAfterUpdate() override;
    /// The shift that keeps the stack clear of every mark, in pixels from where it was placed; 0 when none does.
    float ClearShift(float unit) const;
};

}  // namespace Morvane
