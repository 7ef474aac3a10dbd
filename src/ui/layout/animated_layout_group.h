#pragma once

#include <vector>

#include "engine/ui/layout.h"

namespace Morvane {

/// A one-direction group of the toolkit whose children glide to their new slots, each axis on its own, instead of
/// jumping when the layout changes: a child added, removed, shown, hidden or resized, or the group resized. Only
/// the placement of a child is animated; the stacking comes from a subclass. A new target during a glide starts
/// again from where the child stands, with the full `animationTime` ahead; the same target again changes nothing.
class AnimatedLayoutGroup : public Engine::LinearLayout {
public:
    /// The glide of one child along one axis.
    struct RoutineItem {
        Engine::Handle<Engine::UiRect> rTarget;
        int axis = 0;
        float pos = 0;   ///< The inset it glides to.
        float size = 0;  ///< The size it glides to.
        Engine::RoutineHandle cr;

        bool IsSameTarget(const Engine::UiRect& rect, int otherAxis) const {
            return rTarget.Get() == &rect && axis == otherAxis;
        }
        bool IsSameValue(float otherPos, float otherSize) const { return pos == otherPos && size == otherSize; }
    };

    static void Describe(Engine::TypeBuilder<AnimatedLayoutGroup>& type);

    float animationTime = 1;  ///< Seconds of scaled time for every glide.
    bool disableAnimation = false;

    /// The glides running.
    const std::vector<RoutineItem>& Glides() const { return crList; }
    /// Drops records of children that are gone or left the group, and of glides that ended.
    void CleanDict();

protected:
    void SetChildAlongAxis(Engine::UiRect& child, int axis, float position, float size) override;
    void OnDisable() override;

private:
    Engine::Routine RectLayoutRoutine(Engine::Handle<Engine::UiRect> child, int axis, float pos, float size);
    RoutineItem* Find(const Engine::UiRect& child, int axis);
    void Remove(const Engine::UiRect* child, int axis);

    std::vector<RoutineItem> crList;
};

/// The stacking of a one-direction animated group: spacing and force-expand flags, whose setters mark the layout
/// only when the value changes.
class AnimatedHorizontalOrVerticalLayoutGroup : public AnimatedLayoutGroup {
public:
    static void Describe(Engine::TypeBuilder<AnimatedHorizontalOrVerticalLayoutGroup>& type);

    float AnimationTime() const { return animationTime; }
    void SetAnimationTime(float value) { SetAndMark(animationTime, value); }
    bool DisableAnimation() const { return disableAnimation; }
    void SetDisableAnimation(bool value) { SetAndMark(disableAnimation, value); }
    void SetSpacing(float value) { SetAndMark(spacing, value); }
    void SetChildForceExpandWidth(bool value) { SetAndMark(childForceExpandWidth, value); }
    void SetChildForceExpandHeight(bool value) { SetAndMark(childForceExpandHeight, value); }

private:
    template <class V>
    void SetAndMark(V& field, V value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
};

/// Stacks its children top to bottom, gliding; there is no horizontal counterpart.
class AnimatedVerticalLayoutGroup : public AnimatedHorizontalOrVerticalLayoutGroup {
public:
    static void Describe(Engine::TypeBuilder<AnimatedVerticalLayoutGroup>& type);

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override { SetChildrenAlongAxis(axis, true); }
};

}  // namespace Morvane
