/*
 * Scrolls a content rectangle inside a view, and on top of that lets it settle on pages. Drags,
 * the wheel, the scroll bars, inertia and calls from code all work out a new anchored position for
 * the content and hand it to MoveContent, which updates the bars and raises onValueChanged.
 * Overshoot supplies the correction that keeps the content within the view. OnAfterUpdate measures
 * the speed during a drag and afterwards runs the throw or the spring back. SnapPages drives the
 * ScrollView through its normalized position, and stops the view's own movement first so that the
 * two do not compete.
 */
#include "engine/ui/controls.h"

#include "engine/core/loop/time.h"
#include "engine/core/maths/scalars.h"

namespace Engine {

// Scroll view

void ScrollView::Describe(TypeBuilder<ScrollView>& type) {
    type.Requires<UiRect>()
        .Field("content", &ScrollView::content)
        .Field("viewport", &ScrollView::viewport)
        .Field("horizontal", &ScrollView::horizontal)
        .Field("vertical", &ScrollView::vertical)
        .Field("movementType", &ScrollView::movementType)
        .Field("elasticity", &ScrollView::elasticity)
        .Field("inertia", &ScrollView::inertia)
        .Field("decelerationRate", &ScrollView::decelerationRate)
        .Field("scrollSensitivity", &ScrollView::scrollSensitivity)
        .Field("horizontalScrollbar", &ScrollView::horizontalScrollbar)
        .Field("verticalScrollbar", &ScrollView::verticalScrollbar)
        .Field("onValueChanged", &ScrollView::onValueChanged)
        .Property("normalizedPosition", &ScrollView::NormalizedPosition, &ScrollView::SetNormalizedPosition)
        .Property("velocity", &ScrollView::Velocity);
}

UiRect& ScrollView::View() const {
    return viewport ? *viewport : Require<UiRect>();
}

Rect ScrollView::ContentBounds() const {
    if (!content) return {};
    // Measured in the view's space through the world matrices, so a scale on the content or on
    // objects between them is counted. Taking min and max below keeps the bounds upright when a
    // negative scale swaps the corners.
    const Mat4 toView = glm::inverse(View().Owner().WorldMatrix()) * content->Owner().WorldMatrix();
    const Rect local = content->LocalRect();
    const Vec2 a(toView * Vec4(local.Min(), 0, 1));
    const Vec2 b(toView * Vec4(local.Max(), 0, 1));
    return Rect::FromMinMax(glm::min(a, b), glm::max(a, b));
}

// Returns what must be added to bring the content back, not how far it is out, for content moved
// by `shift` from where it is now. In a view from 0 to 100, content from 20 to 320 gives -20, and
// content from -230 to 70 gives 30. It reads the content's pivot, so callers check `content`
// first.
Vec2 ScrollView::Overshoot(Vec2 shift) const {
    const Rect view = View().LocalRect();
    Rect bounds = ContentBounds();
    bounds.x += shift.x;
    bounds.y += shift.y;
    Vec2 offset(0);
    for (int axis = 0; axis < 2; ++axis) {
        const float viewMin = view.Min()[axis];
        const float viewMax = view.Max()[axis];
        const float lo = bounds.Min()[axis];
        const float hi = bounds.Max()[axis];
        if (hi - lo < viewMax - viewMin) {
            // Content smaller than the view stands where its pivot says: a list pinned at its top keeps to the top,
            // a map pivoted at its middle stays in the middle.
            const float pivot = content->Pivot()[axis];
            offset[axis] = viewMin + (viewMax - viewMin - (hi - lo)) * pivot - lo;
        } else if (lo > viewMin) {
            offset[axis] = viewMin - lo;
        } else if (hi < viewMax) {
            offset[axis] = viewMax - hi;
        }
        // The bounds come through the objects' matrices, whose rounding differs by a hair from frame to frame at
        // most scales: content that far from its place is in place, or it would step to and fro for ever.
        constexpr float kInPlace = 1e-3f;
        if (std::abs(offset[axis]) < kInPlace) offset[axis] = 0;
    }
    return offset;
}

Vec2 ScrollView::NormalizedPosition() const {
    const Rect view = View().LocalRect();
    const Rect bounds = ContentBounds();
    Vec2 position(0);
    for (int axis = 0; axis < 2; ++axis) {
        const float room = bounds.Size()[axis] - view.Size()[axis];
        // 0 is the left or bottom end and 1 the right or top. With a view 100 high at 0 and
        // content 300 high whose bottom is at -150, the room is 200 and the result 0.75. Content
        // without room to scroll counts as at the left and the top. Nothing is clamped, so content
        // pulled past an edge reads below 0 or above 1.
        position[axis] = room <= 0 ? (axis == 1 ? 1.0f : 0.0f) : (view.Min()[axis] - bounds.Min()[axis]) / room;
    }
    return position;
}

void ScrollView::SetNormalizedPositionAlong(int axis, float value) {
    if (!content) return;
    const Rect view = View().LocalRect();
    const Rect bounds = ContentBounds();
    const float room = bounds.Size()[axis] - view.Size()[axis];
    if (room <= 0) return;
    // The inverse of NormalizedPosition: 0.75 of a room of 200 puts the content's lower edge 150
    // below the view's.
    const float wantedMin = view.Min()[axis] - std::clamp(value, 0.0f, 1.0f) * room;
    Vec2 position = content->AnchoredPosition();
    position[axis] += wantedMin - bounds.Min()[axis];
    MoveContent(position);
    // A throw still under way would carry the content off the place just set.
    velocity[axis] = 0;
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
    // The second call reads the bounds after the first has moved the content; when both axes
    // change, onValueChanged is raised twice.
    SetNormalizedPositionAlong(0, position.x);
    SetNormalizedPositionAlong(1, position.y);
}

void ScrollView::CenterOn(UiRect& child) {
    if (!content) return;
    const Mat4 toView = glm::inverse(View().Owner().WorldMatrix()) * child.Owner().WorldMatrix();
    const Vec2 centre(toView * Vec4(child.LocalRect().Center(), 0, 1));
    Vec2 shift = View().LocalRect().Center() - centre;
    if (!horizontal) shift.x = 0;
    if (!vertical) shift.y = 0;
    Vec2 position = content->AnchoredPosition() + shift;
    // The content has not moved yet, so the planned shift is passed on. A child near an end
    // therefore stops short of the centre instead of leaving a gap.
    if (movementType != MovementType::Unrestricted) position += Overshoot(shift);
    MoveContent(position);
    StopMovement();
}

void ScrollView::MoveContent(Vec2 position) {
    if (!content) return;
    // OnAfterUpdate calls this in frames where nothing moves too; without this test onValueChanged
    // would be raised in each of them.
    if (position == content->AnchoredPosition()) return;
    content->SetAnchoredPosition(position);
    SyncBars();
    onValueChanged.Raise(NormalizedPosition());
}

void ScrollView::SyncBars() {
    // While the flag is set, the bar handlers from OnEnable ignore changes, so an update of the
    // bars cannot move the content in turn.
    if (syncing) return;
    syncing = true;
    const Vec2 position = NormalizedPosition();
    const Rect view = View().LocalRect();
    const Rect bounds = ContentBounds();
    if (horizontalScrollbar) {
        // The handle's share of the bar: a view of 100 over content of 400 gives 0.25. Content of
        // no width fills the bar rather than dividing by zero.
        horizontalScrollbar->SetSize(bounds.width > 0 ? std::min(view.width / bounds.width, 1.0f) : 1);
        horizontalScrollbar->SetValueSilently(position.x);
    }
    if (verticalScrollbar) {
        verticalScrollbar->SetSize(bounds.height > 0 ? std::min(view.height / bounds.height, 1.0f) : 1);
        verticalScrollbar->SetValueSilently(position.y);
    }
    syncing = false;
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    if (!content || data.button != 0) return;
    dragging = true;
    velocity = Vec2(0);
    // OnDrag places the content from these two starting points and not step by step, so the
    // damping past an edge is applied to the whole pull and does not build up from event to event.
    dragStartContent = content->AnchoredPosition();
    const auto local = View().ScreenToLocal(data.position, data.camera.Get());
    dragStartPointer = local.value_or(Vec2(0));
}

void ScrollView::OnDrag(PointerEventData& data) {
    if (!dragging || !content) return;
    const auto local = View().ScreenToLocal(data.position, data.camera.Get());
    if (!local) return;
    Vec2 position = dragStartContent + (*local - dragStartPointer);
    if (!horizontal) position.x = content->AnchoredPosition().x;
    if (!vertical) position.y = content->AnchoredPosition().y;
    const Vec2 shift = position - content->AnchoredPosition();
    const Vec2 over = Overshoot(shift);
    if (movementType == MovementType::Clamped) {
        position += over;
    } else if (movementType == MovementType::Elastic) {
        // Beyond the edge the content follows ever less.
        const Vec2 viewSize = View().Size();
        for (int axis = 0; axis < 2; ++axis) {
            if (over[axis] != 0) {
                const float o = -over[axis];
                // Back to the edge first, then a damped part of the pull beyond it. In a view of
                // 100, a pull of 100 past the edge shows as about 35 and one of 1000 as about 85;
                // it never reaches the size of the view.
                position[axis] = position[axis] + over[axis] +
                                 (1 - 1 / (std::abs(o) * 0.55f / std::max(viewSize[axis], 1.0f) + 1)) * viewSize[axis] *
                                     (o > 0 ? 1.0f : -1.0f);
            }
        }
    }
    MoveContent(position);
}

void ScrollView::OnEndDrag(PointerEventData&) {
    // The velocity stays as the drag left it: it is the throw that OnAfterUpdate carries on.
    dragging = false;
}

void ScrollView::OnScroll(PointerEventData& data) {
    if (!content) return;
    Vec2 delta(-data.scroll.x, data.scroll.y);
    // A view that scrolls one way takes either wheel axis, preferring the vertical one, so a plain
    // wheel also moves a horizontal list.
    if (vertical && !horizontal) delta = Vec2(0, data.scroll.y != 0 ? data.scroll.y : -data.scroll.x);
    if (horizontal && !vertical) delta = Vec2(data.scroll.y != 0 ? -data.scroll.y : -data.scroll.x, 0);
    // Turning the wheel away from the user moves the view up the content.
    Vec2 position = content->AnchoredPosition() - delta * scrollSensitivity;
    // Applied to elastic views too: the wheel stops at the edge and does not stretch past it.
    if (movementType != MovementType::Unrestricted) position += Overshoot(position - content->AnchoredPosition());
    MoveContent(position);
}

void ScrollView::OnEnable() {
    SyncBars();
    // Content that grows or shrinks changes how much of it the bars show.
    if (content) WhileEnabled(content->onResized.Subscribe([this] { SyncBars(); }));
    if (horizontalScrollbar) {
        WhileEnabled(horizontalScrollbar->onValueChanged.Subscribe([this](float v) {
            if (!syncing) SetNormalizedPositionAlong(0, v);
        }));
    }
    if (verticalScrollbar) {
        WhileEnabled(verticalScrollbar->onValueChanged.Subscribe([this](float v) {
            if (!syncing) SetNormalizedPositionAlong(1, v);
        }));
    }
}

void ScrollView::OnDisable() {
    // Disabling may cut a drag off before its end arrives; left set, the flag would hold back
    // inertia and spring after the next enabling.
    dragging = false;
    velocity = Vec2(0);
}

void ScrollView::OnAfterUpdate() {
    if (!content) return;
    // Unscaled, so scrolling does not depend on the game's time scale. A step of zero is left out
    // because the drag speed is divided by it.
    const float dt = Time::UnscaledDelta();
    if (dt <= 0) return;
    Vec2 position = content->AnchoredPosition();
    if (dragging) {
        // The speed of the drag, for the throw that follows.
        const Vec2 speed = (position - lastPosition) / dt;
        // A running average: at 60 frames a second a sixth of the new speed enters per frame. A
        // pointer held still before the release thus lets the velocity fade, and no throw follows.
        velocity = glm::mix(velocity, speed, std::min(dt * 10, 1.0f));
        lastPosition = position;
        return;
    }
    const Vec2 over = Overshoot();
    for (int axis = 0; axis < 2; ++axis) {
        if (movementType == MovementType::Elastic && over[axis] != 0) {
            // Spring back within `elasticity` seconds.
            float speed = 0;
            const float target = position[axis] + over[axis];
            position[axis] = Damp(position[axis], target, speed, elasticity, dt);
            velocity[axis] = 0;
            // Closes the last half unit at once, so the approach ends instead of creeping on and
            // raising onValueChanged for tiny moves.
            if (std::abs(target - position[axis]) < 0.5f) position[axis] = target;
        } else if (inertia) {
            // The rate is the share of speed left after one second, whatever the frame rate: at
            // 0.25, half is left after half a second.
            velocity[axis] *= std::pow(decelerationRate, dt);
            if (std::abs(velocity[axis]) < 1) velocity[axis] = 0;
            position[axis] += velocity[axis] * dt;
        } else {
            velocity[axis] = 0;
        }
    }
    if (movementType == MovementType::Clamped) position += Overshoot(position - content->AnchoredPosition());
    lastPosition = position;
    MoveContent(position);
}

// Snap pages

void SnapPages::Describe(TypeBuilder<SnapPages>& type) {
    type.Requires<ScrollView>()
        .Field("snapSeconds", &SnapPages::snapSeconds)
        .Field("swipeDistance", &SnapPages::swipeDistance)
        .Field("itemsVisibleAtOnce", &SnapPages::itemsVisibleAtOnce)
        .Field("onPageChanged", &SnapPages::onPageChanged)
        .Property("page", &SnapPages::CurrentPage, [](SnapPages& pages, int index) { pages.GoToPage(index); })
        .Operation("NextPage", &SnapPages::NextPage)
        .Operation("PreviousPage", &SnapPages::PreviousPage)
        .Operation("GoToPage", [](SnapPages& pages, int index) { pages.GoToPage(index); });
}

int SnapPages::PageCount() const {
    const ScrollView& view = View();
    if (!view.content) return 0;
    int count = 0;
    for (SceneObject* child : view.content->Owner().Children()) count += child->IsActive() ? 1 : 0;
    return count;
}

int SnapPages::LastPage() const {
    // The last page that can stand first in view: 10 active children with 3 visible give 7. With
    // fewer children than fit, page 0 is the only one.
    return std::max(0, PageCount() - std::max(1, itemsVisibleAtOnce));
}

void SnapPages::GoToPage(int index, bool instant) {
    if (PageCount() == 0) return;
    const int last = LastPage();
    index = std::clamp(index, 0, last);
    ScrollView& view = View();
    const bool across = view.horizontal;
    const float target = last > 0 ? static_cast<float>(index) / static_cast<float>(last) : 0;
    // Page 0 is at the left or at the top, and the top is 1 in normalized terms. With a last page
    // of 4, page 1 is 0.25 across and 0.75 in a vertical view. This takes the pages to be evenly
    // spaced.
    const float wanted = across ? target : 1 - target;
    const int axis = across ? 0 : 1;
    glide.Stop();
    view.StopMovement();
    if (instant || snapSeconds <= 0 || !IsActiveAndEnabled()) {
        view.SetNormalizedPositionAlong(axis, wanted);
    } else {
        glide = StartRoutine([this, axis, wanted]() -> Routine {
            ScrollView& scroll = View();
            // Read after the old glide and the throw have stopped, so the new glide sets out from
            // where the content stands.
            const float from = scroll.NormalizedPosition()[axis];
            for (float elapsed = 0; elapsed < snapSeconds;) {
                co_await NextFrame();
                elapsed += Time::UnscaledDelta();
                scroll.SetNormalizedPositionAlong(axis, SmoothStep(from, wanted, elapsed / snapSeconds));
            }
        });
    }
    if (index != page) {
        // The page changes when the glide starts, not when it arrives, so NextPage called during a
        // glide goes on from the new target.
        page = index;
        onPageChanged.Raise(page);
    }
}

void SnapPages::OnBeginDrag(PointerEventData&) {
    pageAtDragStart = page;
}

void SnapPages::OnEndDrag(PointerEventData& data) {
    // Another handler of the same drag (a swipe filter) has already chosen the page: one drag, one step.
    if (page != pageAtDragStart) return;
    const ScrollView& view = View();
    const int axis = view.horizontal ? 0 : 1;
    const float moved = data.position[axis] - data.pressPosition[axis];
    if (std::abs(moved) >= swipeDistance) {
        // Content dragged left or up shows the next page.
        const bool next = axis == 0 ? moved < 0 : moved > 0;
        // With a swipeDistance of 50, a drag 80 pixels to the left from page 2 goes to page 3.
        // GoToPage clamps the index, so a swipe past either end returns to the end page.
        GoToPage(pageAtDragStart + (next ? 1 : -1));
        return;
    }
    const float position = axis == 0 ? view.NormalizedPosition().x : 1 - view.NormalizedPosition().y;
    // A short drag settles on the nearest page: 0.6 with a last page of 4 is 2.4, so page 2. The
    // call is made even for the current page, as it brings the content back without raising
    // onPageChanged.
    GoToPage(static_cast<int>(std::lround(position * static_cast<float>(LastPage()))));
}

void SnapPages::OnEnable() {
    GoToPage(page, true);
}

}  // namespace Engine
