/*
 * Moves sizes, positions and spacings of UI objects between a low and a high value, given by the
 * entries of a list. A request starts a routine that writes the start values, advances by the
 * frame time multiplied by the factor, and writes the end values once its time passes 1. The three
 * components share this pattern and differ in what Write changes: a rectangle, a layout element or
 * a vertical group. The rectangle's version also shapes its progress with a curve and keeps a
 * playing flag, which has to be cleared on every way out, or Toggle would drop all later requests.
 */
#include "ui/layout/size_animations.h"

#include <algorithm>
#include <cmath>

#include "engine/core/loop/time.h"
#include "engine/core/types/enums.h"

namespace Morvane {

using namespace Engine;

namespace {
// The weight is not limited here: from 0 to 100, a weight of 1.2 gives 120. The rectangle
// animation lets its curve overshoot in this way, while the other two clamp the weight first.
float Between(float from, float to, float weight) {
    return from + (to - from) * weight;
}
}  // namespace

// Rectangles

void RectTransformSizeAnimation::Entry::Describe(TypeBuilder<Entry>& type) {
    type.Field("type", &Entry::type).Field("min", &Entry::min).Field("max", &Entry::max).Field("curve", &Entry::curve);
}

// Toggle has two overloads, so its plain address would be ambiguous; Overload picks each one by
// its parameters.
void RectTransformSizeAnimation::Describe(TypeBuilder<RectTransformSizeAnimation>& type) {
    type.Field("scale", &RectTransformSizeAnimation::scale)
        .Field("layoutAnimations", &RectTransformSizeAnimation::layoutAnimations)
        .Field("initState", &RectTransformSizeAnimation::initState)
        .Field("factor", &RectTransformSizeAnimation::factor)
        .Operation("Toggle", Overload<bool>(&RectTransformSizeAnimation::Toggle))
        .Operation("Toggle", Overload<>(&RectTransformSizeAnimation::Toggle))
        .Operation("ChangeState", &RectTransformSizeAnimation::ChangeState);
}

void RectTransformSizeAnimation::OnCreate() {
    // The rectangle takes the end values of its first state without an animation. With that state
    // recorded as current, a first Toggle to it does nothing.
    Write(initState, 1, 1, true);
    currentState = initState;
}

void RectTransformSizeAnimation::Write(bool state, float time, float enlarge, bool end) {
    auto* rect = Get<UiRect>();
    if (!rect) return;
    const float k = Scale();
    for (const Entry& entry : layoutAnimations) {
        const float low = entry.min * k;
        // Only the high end is enlarged. With min 10, max 100, k 1 and enlarge 1.5, state true
        // runs from 10 to 150 and state false from 150 to 10.
        const float high = entry.max * k * enlarge;
        const float from = state ? low : high;
        const float to = state ? high : low;
        // The end value bypasses the curve, so the rectangle lands exactly on it even if the curve
        // does not finish at 1.
        const float value = end ? to : Between(from, to, entry.curve.Evaluate(time));
        // Each case changes one coordinate and reads the other back, so entries for different
        // sides can work together. They apply in list order: of two entries with the same type,
        // the later one stands.
        switch (entry.type) {
            case Type::POS_X: rect->SetAnchoredPosition({value, rect->AnchoredPosition().y}); break;
            case Type::POS_Y: rect->SetAnchoredPosition({rect->AnchoredPosition().x, value}); break;
            case Type::RIGHT: rect->SetOffsetMax({value, rect->OffsetMax().y}); break;
            case Type::LEFT: rect->SetOffsetMin({value, rect->OffsetMin().y}); break;
            case Type::TOP: rect->SetOffsetMax({rect->OffsetMax().x, value}); break;
            case Type::BOTTOM: rect->SetOffsetMin({rect->OffsetMin().x, value}); break;
            case Type::WIDTH: rect->SetSizeDelta({value, rect->SizeDelta().y}); break;
            case Type::HEIGHT: rect->SetSizeDelta({rect->SizeDelta().x, value}); break;
        }
    }
}

void RectTransformSizeAnimation::Toggle(bool state) {
    // A request made during an animation is dropped, not queued, even when it asks for the
    // opposite state.
    if (animationIsPlaying || state == currentState) return;
    currentState = state;
    // Under a hidden parent no routine can run: the rectangle takes its end values at once.
    if (!Owner().IsActiveInHierarchy()) {
        Write(state, 1, 1, true);
        return;
    }
    animationIsPlaying = true;
    running = StartRoutine(Animate(state, 1));
}

// Unlike Toggle, this plays even when the state is already the current one, and it raises the high
// ends by half: a max of 100 becomes 150.
void RectTransformSizeAnimation::ChangeState(bool state) {
    animationIsPlaying = true;
    // Left inactive, it could never start: the flag would then drop every later request.
    if (!Owner().IsActiveInHierarchy()) {
        Write(state, 1, 1.5f, true);
        animationIsPlaying = false;
        return;
    }
    running = StartRoutine(Animate(state, 1.5f));
}

Routine RectTransformSizeAnimation::Animate(bool state, float enlarge) {
    // Kept in the object because OnDisable cannot reach the routine's parameters, and needs them
    // to write the same end values.
    targetState = state;
    targetEnlarge = enlarge;
    float time = 0;
    Write(state, time, enlarge, false);
    co_await NextFrame();
    while (true) {
        // The time runs from 0 to 1 in 1 / factor seconds, so a factor of 2 takes half a second.
        time += Time::Delta() * factor;
        // The step that passes 1 is not drawn from the curve. With steps of 0.4 the time goes 0.4,
        // 0.8, 1.2, and the write after the loop takes the place of the third.
        if (time > 1) break;
        Write(state, time, enlarge, false);
        co_await NextFrame();
    }
    Write(state, 1, enlarge, true);
    animationIsPlaying = false;
}

void RectTransformSizeAnimation::OnDisable() {
    // At rest there is nothing to finish, and the targets may not have been set by any animation
    // yet.
    if (!animationIsPlaying) return;
    // Cut off, it ends where it was going, so that the next request is heard.
    running.Stop();
    // The stored enlargement matters here: a cut-off ChangeState to true ends at 1.5 times the
    // max, as it would have done by itself.
    Write(targetState, 1, targetEnlarge, true);
    animationIsPlaying = false;
}

// Layout elements

void LayoutElementSizeAnimation::Entry::Describe(TypeBuilder<Entry>& type) {
    type.Field("type", &Entry::type).Field("min", &Entry::min).Field("max", &Entry::max);
}

void LayoutElementSizeAnimation::Describe(TypeBuilder<LayoutElementSizeAnimation>& type) {
    type.Field("scale", &LayoutElementSizeAnimation::scale)
        .Field("layoutAnimations", &LayoutElementSizeAnimation::layoutAnimations)
        .Field("factor", &LayoutElementSizeAnimation::factor)
        .Operation("Toggle", &LayoutElementSizeAnimation::Toggle);
}

void LayoutElementSizeAnimation::Toggle(bool state) {
    if (state == currentState) return;
    // Recorded at the start, not at the end, so that repeating the request during the animation
    // starts no second routine.
    currentState = state;
    StartRoutine(Animate(state));
}

void LayoutElementSizeAnimation::Write(bool state, float weight) {
    auto* element = Get<LayoutElement>();
    if (!element) return;
    const float k = Scale();
    for (const Entry& entry : layoutAnimations) {
        // The state decides which end comes first. With min 20, max 80 and k 1, a weight of 0.25
        // gives 35 for state true and 65 for state false.
        const float value = Between(state ? entry.min * k : entry.max * k, state ? entry.max * k : entry.min * k,
                                    std::clamp(weight, 0.0f, 1.0f));
        switch (entry.type) {
            case Type::MIN_W: element->minWidth = value; break;
            case Type::MIN_H: element->minHeight = value; break;
            case Type::PREFERRED_W: element->preferredWidth = value; break;
            case Type::PREFERRED_H: element->preferredHeight = value; break;
            case Type::FLEXIBLE_W: element->flexibleWidth = value; break;
            case Type::FLEXIBLE_H: element->flexibleHeight = value; break;
        }
    }
    // The fields are written directly, so the element is notified once, after the last entry, and
    // not for each value.
    static_cast<Object&>(*element).OnFieldsChanged();
}

// Progress is linear: the time itself is the weight, with no curve between them.
Routine LayoutElementSizeAnimation::Animate(bool state) {
    float time = 0;
    Write(state, time);
    co_await NextFrame();
    while (true) {
        time += Time::Delta() * factor;
        if (time > 1) break;
        Write(state, time);
        co_await NextFrame();
    }
    // A weight of exactly 1 brings every entry to its end value, however far the last step went
    // past it.
    Write(state, 1);
}

// Vertical groups

void VerticalLayoutElementSizeAnimation::Entry::Describe(TypeBuilder<Entry>& type) {
    type.Field("type", &Entry::type).Field("min", &Entry::min).Field("max", &Entry::max);
}

void VerticalLayoutElementSizeAnimation::Describe(TypeBuilder<VerticalLayoutElementSizeAnimation>& type) {
    type.Field("scale", &VerticalLayoutElementSizeAnimation::scale)
        .Field("layoutAnimations", &VerticalLayoutElementSizeAnimation::layoutAnimations)
        .Field("factor", &VerticalLayoutElementSizeAnimation::factor)
        .Operation("Toggle", &VerticalLayoutElementSizeAnimation::Toggle);
}

void VerticalLayoutElementSizeAnimation::Toggle(bool state) {
    if (state == currentState) return;
    currentState = state;
    StartRoutine(Animate(state));
}

// Without a vertical group on the object nothing is written or logged, though the routine still
// runs its course.
void VerticalLayoutElementSizeAnimation::Write(bool state, float weight, bool log) {
    auto* group = Get<VerticalLayout>();
    if (!group) return;
    const float k = Scale();
    for (const Entry& entry : layoutAnimations) {
        const float value = Between(state ? entry.min * k : entry.max * k, state ? entry.max * k : entry.min * k,
                                    std::clamp(weight, 0.0f, 1.0f));
        if (log) Log::Info("New value = {} FOR {}", value, EnumName(entry.type));
        // Paddings are whole units, rounded up.
        switch (entry.type) {
            case Type::PADDING_L: group->padding.left = std::ceil(value); break;
            case Type::PADDING_R: group->padding.right = std::ceil(value); break;
            case Type::PADDING_T: group->padding.top = std::ceil(value); break;
            case Type::PADDING_B: group->padding.bottom = std::ceil(value); break;
            // Spacing keeps its fraction: halfway from 10 to 21 it is 15.5, where a padding would
            // become 16.
            case Type::SPACING: group->spacing = value; break;
        }
    }
    // One call after the loop covers all the entries written above.
    group->SetDirty();
}

Routine VerticalLayoutElementSizeAnimation::Animate(bool state) {
    float time = 0;
    // The steps log a line for each entry in each frame; the closing write passes false and stays
    // silent.
    Write(state, time, true);
    co_await NextFrame();
    while (true) {
        time += Time::Delta() * factor;
        if (time > 1) break;
        Write(state, time, true);
        co_await NextFrame();
    }
    Write(state, 1, false);
}

ENGINE_REGISTER(RectTransformSizeAnimation, LayoutElementSizeAnimation, VerticalLayoutElementSizeAnimation);

}  // namespace Morvane
