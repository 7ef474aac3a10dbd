/*
 * Lifts the items of a laid-out row into an overlay and blends each between the placeholder it
 * left in the row and one shared closed placement. The set-up waits for the layout, builds
 * placeholders and overlay, and then takes the toggle's present state without a glide. Later
 * changes go through `TweeRectTransform`, which first refreshes the recorded placements from the
 * live rectangles, then jumps or starts a routine. Until the set-up has filled the item list, a
 * change moves nothing.
 */
#include "ui/menus/animated_burger.h"

#include "engine/core/loop/time.h"
#include "engine/ui/layout.h"

namespace Morvane {

using namespace Engine;

// Without a source rectangle the last record stays in use.
void AnimatedBurger::ItemData::UpdateOnLayout() {
    if (onCopyTransform) onRectdata = LayoutSytemRectData(*onCopyTransform);
}

void AnimatedBurger::ItemData::UpdateOffLayout() {
    if (offCopyTransform) offRectdata = LayoutSytemRectData(*offCopyTransform);
}

// `t` runs from 0 to 1 in both directions and the ends are swapped instead: at 0.25, an opening
// item is a quarter of the way to its slot, a closing one a quarter of the way to the closed
// placement.
void AnimatedBurger::ItemData::TweenRect(bool state, float t) {
    if (!targetTransform) return;
    if (state) {
        LayoutSytemRectData::Lerp(*targetTransform, offRectdata, onRectdata, t);
    } else {
        LayoutSytemRectData::Lerp(*targetTransform, onRectdata, offRectdata, t);
    }
}

void AnimatedBurger::Describe(TypeBuilder<AnimatedBurger>& type) {
    type.Field("burgerToggle", &AnimatedBurger::burgerToggle)
        .Field("offRectTransform", &AnimatedBurger::offRectTransform)
        .Field("parentUi", &AnimatedBurger::parentUi)
        .Field("parentCanvasGroup", &AnimatedBurger::parentCanvasGroup)
        .Field("duration", &AnimatedBurger::duration)
        .Property("ready", &AnimatedBurger::IsReady)
        .Operation("OnBurgerValueChanged", &AnimatedBurger::OnBurgerValueChanged);
}

// The offsets are written last, after the pivot and anchors, so that they settle the final
// position and size.
void AnimatedBurger::CopyRectData(UiRect& destRect, const UiRect& srcRect) {
    destRect.SetAnchoredPosition(srcRect.AnchoredPosition());
    SetAnchoredPosition3D(destRect, AnchoredPosition3D(srcRect));
    destRect.Owner().SetLocalPosition(srcRect.Owner().LocalPosition());
    destRect.Owner().SetLocalRotation(srcRect.Owner().LocalRotation());
    destRect.SetPivot(srcRect.Pivot());
    destRect.Owner().SetLocalScale(srcRect.Owner().LocalScale());
    destRect.SetAnchors(srcRect.AnchorMin(), srcRect.AnchorMax());
    destRect.SetOffsetMin(srcRect.OffsetMin());
    destRect.SetOffsetMax(srcRect.OffsetMax());
}

void AnimatedBurger::OnCreate() {
    if (parentCanvasGroup) parentCanvasGroup->SetAlpha(0);
}

void AnimatedBurger::OnEnable() {
    if (!isInit) {
        // Set before the routine starts, so that a later enable does not build a second overlay.
        isInit = true;
        StartRoutine(InitBurgerRoutine());
    }
    if (burgerToggle)
        WhileEnabled(burgerToggle->onValueChanged.Subscribe([this](bool on) { OnBurgerValueChanged(on); }));
}

void AnimatedBurger::OnDisable() {
    // A set-up cut off in its waits has made nothing yet: it starts again at the next enable.
    if (!ready) isInit = false;
}

Routine AnimatedBurger::InitBurgerRoutine() {
    co_await Seconds(0.1);
    if (!parentUi) co_return;
    RebuildLayoutNow(*parentUi);
    co_await NextFrame();
    // Tested again because the row can be destroyed during the wait.
    if (!parentUi) co_return;

    SceneObject& row = parentUi->Owner();
    // The overlay shares the row's parent, so the rectangle data copied from the row means the
    // same placement for it.
    SceneObject& overlay = SceneObject::Create("ItemsBurger", row.Parent());
    overlay.SetLayer(row.Layer());
    UiRect& overlayRect = overlay.GetOrAdd<UiRect>();
    overlay.Add<LayoutElement>([](LayoutElement& element) { element.ignoreLayout = true; });
    overlay.SetSiblingIndex(row.SiblingIndex() + 1);
    CopyRectData(overlayRect, *parentUi);
    newLayout = &overlayRect;

    // The list is taken before anything is changed, because the loop below adds placeholders to
    // the row and moves children out of it. Inactive children and those without a rectangle stay
    // in the row.
    std::vector<SceneObject*> children;
    for (SceneObject* child : row.Children()) {
        if (child->IsActive() && child->Get<UiRect>()) children.push_back(child);
    }
    for (SceneObject* child : children) {
        SceneObject& fake = SceneObject::Create("Fake_" + child->Name(), &row);
        // The placeholder takes over the child's index to keep the layout order. For a child at 2,
        // the placeholder goes in at 2 and pushes the child to 3; once the child leaves, the next
        // one is at 3 again.
        fake.SetSiblingIndex(child->SiblingIndex());
        fake.SetLayer(child->Layer());
        fake.SetLocalScale(Vec3(1));
        UiRect& fakeRect = fake.GetOrAdd<UiRect>();
        // A group that sizes by layout elements then gives the placeholder the same slot as the
        // child.
        if (const auto* element = child->Get<LayoutElement>()) {
            fake.Add<LayoutElement>([element](LayoutElement& copy) {
                copy.preferredHeight = element->preferredHeight;
                copy.preferredWidth = element->preferredWidth;
                copy.minHeight = element->minHeight;
                copy.minWidth = element->minWidth;
                copy.flexibleHeight = element->flexibleHeight;
                copy.flexibleWidth = element->flexibleWidth;
                copy.ignoreLayout = element->ignoreLayout;
            });
        }
        UiRect& childRect = child->Require<UiRect>();
        CopyRectData(fakeRect, childRect);
        ItemData item{
            .targetTransform = &childRect, .onCopyTransform = &fakeRect, .offCopyTransform = offRectTransform};
        item.UpdateLayouts();
        items.push_back(std::move(item));
        child->SetParent(&overlay, Keep::WorldPose);
    }
    ready = true;
    // The toggle is read here, not remembered from the start, so a change made during the waits
    // counts.
    TweeRectTransform(burgerToggle && burgerToggle->IsOn(), 0);
    if (parentCanvasGroup) parentCanvasGroup->SetAlpha(1);
}

void AnimatedBurger::RefreshRecords() {
    // The overlay must match the row before the records are used: they are taken from placeholders
    // inside the row but applied to items inside the overlay, and agree only while both parents
    // have the same rectangle.
    if (newLayout && parentUi) CopyRectData(*newLayout, *parentUi);
    for (ItemData& item : items) item.UpdateLayouts();
}

void AnimatedBurger::TweeRectTransform(bool state, float seconds) {
    // An inactive object cannot show a glide, so its items are put straight at their end.
    if (seconds > 0 && Owner().IsActiveInHierarchy()) {
        StartRoutine(TweeRectTransformRoutine(state, seconds));
        return;
    }
    RefreshRecords();
    for (ItemData& item : items) item.TweenRect(state, 1);
}

Routine AnimatedBurger::TweeRectTransformRoutine(bool state, float seconds) {
    RefreshRecords();
    float t = 0;
    while (t < seconds) {
        for (ItemData& item : items) item.TweenRect(state, t / seconds);
        co_await NextFrame();
        t += Time::Delta();
    }
    // The loop stops short of 1, so the end placement is written here. With 0.3 seconds and 0.15
    // elapsed, the blend stands at 0.5.
    for (ItemData& item : items) item.TweenRect(state, 1);
}

ENGINE_REGISTER(AnimatedBurger);

}  // namespace Morvane
