/*
 * Shows labels on a canvas for points in the scene, fading them as the points come into and go out
 * of sight. An overlay creates its label at the end of the frame in which it is enabled and then
 * joins the manager's list. Each manager pass first places the labels and settles their
 * visibility, then adds layout forces, and last sorts the visible ones by distance so that near
 * labels dim the far ones they cover. The forces build on the screen rectangles stored in the
 * first step and move a label only in the following pass. Clicks travel from the label item
 * through a callback to the overlay's own event.
 */
#include "maps/poi/poi_overlay.h"

#include <cmath>
#include <random>

#include "engine/physics/physics.h"
#include "engine/platform/screen.h"
#include "engine/text/localisation.h"
#include "engine/text/strings.h"
#include "foundation/helpers/helpers.h"
#include "ui/motion/tweens.h"
#include "ui/widgets/small_widgets.h"

using namespace Engine;

// Viewport coordinates run from 0 to 1 inside the camera's own part of the screen, so they are
// scaled and shifted by that part first. With x 0.5 in a camera covering the right half of a 1920
// pixel screen, the result is (0.5 * 0.5 + 0.5) * 1920 = 1440. A point at or behind the camera
// plane has no pixel.
std::optional<Vec2> ScreenPixelOf(const Camera& camera, Vec3 world, Vec2 screenSize) {
    const Vec3 v = camera.WorldToViewportPoint(world);
    if (v.z <= 0) return std::nullopt;
    const Rect r = camera.viewport;
    return Vec2((v.x * r.width + r.x) * screenSize.x, (v.y * r.height + r.y) * screenSize.y);
}

// Falls back to the camera's own target size when no screen service is present.
Vec2 ScreenSizeSeenBy(const Camera& camera) {
    if (const Screen* screen = FindService<Screen>()) return Vec2(screen->Size());
    return Vec2(camera.TargetSize());
}

// Tests run in the order distance, obstacles, camera plane, margins, and the outputs depend on how
// far they get. The vector from eye to point is always written; the screen position is left
// untouched if distance or obstacles fail, and holds plain viewport coordinates if the point lies
// behind the camera.
bool PointInSight(const Camera& camera, Vec3 point, const SightTest& test, Vec3& towards, Vec2& screen) {
    const Vec3 eye = camera.Owner().Position();
    towards = point - eye;
    const float distance = glm::length(towards);
    if (test.checkDistance && !test.range.InRange(distance)) return false;
    // The distance test guards the division that makes the ray direction when the point sits
    // exactly at the eye. The ray ends at the point, so only colliders in between count.
    if (test.raycast && distance > 0 &&
        Physics::Raycast(Ray{eye, towards / distance}, distance, test.mask, Triggers::Ignore)) {
        return false;
    }
    const Vec3 v = camera.WorldToViewportPoint(point);
    screen = Vec2(v);
    if (v.z <= 0) return false;
    // Reading the optional without a check relies on the depth test above, which is the same one
    // ScreenPixelOf makes.
    screen = *ScreenPixelOf(camera, point, ScreenSizeSeenBy(camera));
    const Rect pixels = camera.PixelRect();
    const Padding& m = test.margins;
    // The margins shrink the accepted area: with a camera 1920 pixels wide from 0 and 50 on the
    // left and right, x must lie in 50 to 1870, both ends included.
    return screen.x >= pixels.x + m.left && screen.x <= pixels.XMax() - m.right && screen.y >= pixels.y + m.top &&
           screen.y <= pixels.YMax() - m.bottom;
}

// The first match in the order of the camera list wins; null means that no camera draws the layer.
Camera* FirstCameraSeeing(int layer, bool skipStreamCameras) {
    for (Camera* camera : Camera::AllCameras()) {
        if (!camera->cullingMask.Contains(layer)) continue;
        if (skipStreamCameras && camera->Owner().Tag() == "StreamCamera") continue;
        return camera;
    }
    return nullptr;
}

namespace {

// Without a camera the canvas lies directly on the screen, so its world coordinates are already
// pixels.
Vec2 ToScreen(Vec3 world, const Camera* camera) {
    return camera ? Vec2(camera->WorldToScreenPoint(world)) : Vec2(world);
}

/// -1, 0 or +1 as the turn from a to b to c goes.
int Orientation(Vec2 a, Vec2 b, Vec2 c) {
    // The sign of a cross product tells the side. For a (0,0), b (1,0), c (1,1) the value is -1
    // and the result +1. Values within a millionth of zero count as a straight line.
    const float value = (b.y - a.y) * (c.x - b.x) - (b.x - a.x) * (c.y - b.y);
    if (std::abs(value) < 1e-6f) return 0;
    return value > 0 ? -1 : 1;
}

// This checks only the bounding box of a and b, so it is meaningful only for a point already known
// to lie on their line.
bool PointOnLine(Vec2 p, Vec2 a, Vec2 b) {
    return p.x <= std::max(a.x, b.x) && p.x >= std::min(a.x, b.x) && p.y <= std::max(a.y, b.y) &&
           p.y >= std::min(a.y, b.y);
}

}  // namespace

// ------------------------------------------------------------------------------------------------------------------

void PointOfInterestOverlay2item::Describe(TypeBuilder<PointOfInterestOverlay2item>& type) {
    type.Field("mCanvas", &PointOfInterestOverlay2item::mCanvas)
        .Field("mPoiImage", &PointOfInterestOverlay2item::mPoiImage)
        .Field("mPoiText", &PointOfInterestOverlay2item::mPoiText)
        .Field("mPoiRichText", &PointOfInterestOverlay2item::mPoiRichText)
        .Field("stringToReplace", &PointOfInterestOverlay2item::stringToReplace)
        .Field("mRectLine", &PointOfInterestOverlay2item::mRectLine)
        .Field("localizeText", &PointOfInterestOverlay2item::localizeText)
        .Property("PoiText", &PointOfInterestOverlay2item::PoiText, &PointOfInterestOverlay2item::SetPoiText)
        .Property("State", &PointOfInterestOverlay2item::State, &PointOfInterestOverlay2item::SetState)
        .Operation("OnClicked", &PointOfInterestOverlay2item::OnClicked)
        .Operation("RefreshLocalization", &PointOfInterestOverlay2item::RefreshLocalization);
}

void PointOfInterestOverlay2item::OnEnable() {
    WhileEnabled(Service<Localisation>().onLanguageChanged.Subscribe([this] { RefreshLocalization(); }));
}

Asset<Sprite> PointOfInterestOverlay2item::PoiSprite() const {
    return mPoiImage ? mPoiImage->sprite : Asset<Sprite>();
}

// An empty sprite switches the image object off, and a later one switches it on again. The aspect
// ratio is adjusted only when there is a texture to measure.
void PointOfInterestOverlay2item::SetPoiSprite(Asset<Sprite> sprite) {
    if (!mPoiImage) return;
    mPoiImage->sprite = sprite;
    mPoiImage->SetVerticesDirty();
    mPoiImage->Owner().SetActive(static_cast<bool>(sprite));
    if (!sprite || !sprite->texture) return;
    if (auto* fitter = mPoiImage->Owner().Get<AspectFitter>()) {
        fitter->aspectRatio = static_cast<float>(sprite->texture->Width()) / sprite->texture->Height();
    }
}

void PointOfInterestOverlay2item::SetPoiText(const std::string& value) {
    // Since an equal value is dropped, a change to localizeText or stringToReplace alone does not
    // show until RefreshLocalization or a different text arrives.
    if (value == mPoiTextValue) return;
    mPoiTextValue = value;
    Apply();
}

void PointOfInterestOverlay2item::RefreshLocalization() {
    Apply();
}

// Unwanted pieces are cut out before translation, so the cleaned string is what gets looked up.
// Whether the labels are active depends on that cleaned string and not on its translation.
void PointOfInterestOverlay2item::Apply() {
    std::string shown = mPoiTextValue;
    for (const std::string& piece : stringToReplace) shown = ReplaceAll(shown, piece, "");
    const std::string text = localizeText ? Service<Localisation>().Translate(shown) : shown;
    if (mPoiText) {
        mPoiText->SetText(text);
        mPoiText->Owner().SetActive(!shown.empty());
    }
    if (mPoiRichText) {
        mPoiRichText->SetText(text);
        mPoiRichText->Owner().SetActive(!shown.empty());
    }
}

// An item without a canvas group counts as fully opaque, and setting its alpha does nothing.
float PointOfInterestOverlay2item::Alpha() const {
    return mCanvas ? mCanvas->Alpha() : 1;
}

void PointOfInterestOverlay2item::SetAlpha(float value) {
    if (mCanvas) mCanvas->SetAlpha(value);
}

bool PointOfInterestOverlay2item::BlocksRaycasts() const {
    return mCanvas && mCanvas->blocksRaycasts;
}

void PointOfInterestOverlay2item::SetBlocksRaycasts(bool value) {
    if (mCanvas) mCanvas->blocksRaycasts = value;
}

Toggle* PointOfInterestOverlay2item::FindToggle() {
    // Inactive children are searched too, because the label is switched off while its point is out
    // of sight. The result is cached, and the search repeats if the handle has become empty.
    if (!mToggle) mToggle = Owner().FindInChildren<Toggle>(Inactive::Include);
    return mToggle.Get();
}

bool PointOfInterestOverlay2item::State() {
    Toggle* toggle = FindToggle();
    return toggle && toggle->IsOn();
}

void PointOfInterestOverlay2item::SetState(bool value) {
    Toggle* toggle = FindToggle();
    // Touches the toggle only on a real difference, so setting the same state twice has no further
    // effect.
    if (toggle && toggle->IsOn() != value) toggle->SetIsOn(value);
}

void PointOfInterestOverlay2item::SetToggleGroup(ToggleGroup* group) {
    Toggle* toggle = FindToggle();
    if (!toggle) {
        Log::Warning("No toggle group found for poi " + Owner().Name());
        return;
    }
    toggle->SetGroup(group);
}

void PointOfInterestOverlay2item::OnClicked(bool state) {
    // The callback is installed by the overlay in Initialise; until then clicks are ignored.
    if (onPoiClickAction) onPoiClickAction(state);
}

// ------------------------------------------------------------------------------------------------------------------

void PointOfInterestOverlay2Manager::Describe(TypeBuilder<PointOfInterestOverlay2Manager>& type) {
    type.Base<VornTools::SingletonTemplate<PointOfInterestOverlay2Manager>>().Property(
        "count", [](const PointOfInterestOverlay2Manager& m) { return static_cast<int>(m.mList.size()); });
}

// An overlay calls this after each enabling, so the search keeps it from being listed, and
// updated, twice.
void PointOfInterestOverlay2Manager::Register(PointOfInterestOverlay2& overlay) {
    const Handle<PointOfInterestOverlay2> handle(overlay);
    if (std::ranges::find(mList, handle) == mList.end()) mList.push_back(handle);
}

void PointOfInterestOverlay2Manager::UnRegister(PointOfInterestOverlay2& overlay) {
    std::erase(mList, Handle<PointOfInterestOverlay2>(overlay));
}

// Both rectangles are scaled about their centres: one from x 0 to 100 at scale 0.5 covers 25 to
// 75. The comparisons are strict, so rectangles that merely touch do not overlap.
bool PointOfInterestOverlay2Manager::ScaleOverlapRect(const Rect& r1, float s1, const Rect& r2, float s2) {
    auto scaled = [](const Rect& r, float s) {
        const Vec2 size = r.Size() * s;
        const Vec2 min = r.Center() - size * 0.5f;
        return Rect{min.x, min.y, size.x, size.y};
    };
    const Rect a = scaled(r1, s1);
    const Rect b = scaled(r2, s2);
    return std::min(a.XMax(), b.XMax()) > std::max(a.x, b.x) && std::min(a.YMax(), b.YMax()) > std::max(a.y, b.y);
}

void PointOfInterestOverlay2Manager::UpdateAll() {
    std::erase_if(mList, [](const auto& overlay) { return !overlay; });
    if (mList.empty()) return;
    // Listeners may switch overlays off or destroy them during the pass: it walks a copy, and skips from then on
    // every overlay that has gone or been switched off, which has faded its label out and left the list. Updating
    // one of those would show a label that no pass ever takes down again.
    const std::vector<Handle<PointOfInterestOverlay2>> pass = mList;
    const auto live = [](const Handle<PointOfInterestOverlay2>& overlay) {
        return overlay && overlay->IsActiveAndEnabled();
    };
    const auto n = static_cast<float>(pass.size());
    Vec2 sum(0);
    for (const auto& overlay : pass) {
        if (!live(overlay)) continue;
        overlay->UpdatePoi();
        // The update may raise onChange, whose listeners can destroy this very overlay, hence the
        // second look at the handle.
        if (overlay) sum += overlay->TargetScreenPixelPosition();
    }
    const Vec2 centroid = sum / n;
    for (const auto& overlay : pass) {
        if (!live(overlay) || !overlay->autoLayoutView) continue;
        // The first term draws the label to its point, or pushes it off when closer than the
        // clearance. The second is subtracted, so it drives the label away from the common centre,
        // by at most maxClusterForceFactor and only once the label is beyond that factor plus its
        // own diagonal.
        Vec2 force =
            overlay->GetForceToward(overlay->TargetScreenPixelPosition(), overlay->targetClearanceRadius, -Infinity,
                                    Infinity) -
            overlay->GetForceToward(centroid, overlay->maxClusterForceFactor, 0, overlay->maxClusterForceFactor);
        // Dividing by n + 1 makes the steps smaller as labels increase: a lone label gets half the
        // force, one of four a fifth.
        overlay->AddForce(force / (n + 1));
    }
    std::vector<PointOfInterestOverlay2*> candidates;
    for (const auto& overlay : pass) {
        if (live(overlay) && overlay->Visibility()) candidates.push_back(overlay.Get());
    }
    // Squared lengths sort like lengths and need no root. The stable sort keeps list order for
    // equal distances, so such labels do not swap from pass to pass.
    std::ranges::stable_sort(candidates, {}, [](const PointOfInterestOverlay2* o) {
        const Vec3 d = o->TargetDistance();
        return glm::dot(d, d);
    });
    // The nearest label gets the highest index: with three candidates and no overlap they receive
    // 2, 1 and 0. Labels dimmed below use up no index and keep their old place.
    int index = static_cast<int>(pass.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        PointOfInterestOverlay2* current = candidates[i];
        if (!current) continue;
        if (current->Hidden()) current->SetHidden(false);
        current->SetIndexOrder(--index);
        for (std::size_t j = i + 1; j < candidates.size(); ++j) {
            PointOfInterestOverlay2* other = candidates[j];
            // The farther label is tested at half size, so slight overlaps are tolerated. Two
            // labels 100 pixels wide and level with each other collide once their centres are less
            // than 50 + 25 = 75 pixels apart.
            if (!other || !ScaleOverlapRect(current->ScreenPixelRect(), 1, other->ScreenPixelRect(), 0.5f)) continue;
            if (!other->Hidden()) other->SetHidden(true);
            // A dimmed label is taken out of the candidates, so it cannot dim others in its turn.
            candidates[j] = nullptr;
        }
    }
}

// ------------------------------------------------------------------------------------------------------------------

void PointOfInterestOverlay2::Describe(TypeBuilder<PointOfInterestOverlay2>& type) {
    using P = PointOfInterestOverlay2;
    type.Field("targetTransform", &P::targetTransform)
        .Field("useWorldOffset", &P::useWorldOffset)
        .Field("offset", &P::offset)
        .Field("autoLayoutView", &P::autoLayoutView)
        .Field("targetClearanceRadius", &P::targetClearanceRadius)
        .Field("updateForceFactor", &P::updateForceFactor)
        .Field("maxClusterForceFactor", &P::maxClusterForceFactor)
        .Field("screenPixelVisibilityOffset", &P::screenPixelVisibilityOffset)
        .Field("fadeTime", &P::fadeTime)
        .Field("hiddenAlpha", &P::hiddenAlpha)
        .Field("raycastTargetVisibility", &P::raycastTargetVisibility)
        .Field("raycastMask", &P::raycastMask)
        .Field("checkDistance", &P::checkDistance)
        .Field("checkRange", &P::checkRange)
        .Field("poiTemplates", &P::poiTemplates)
        .Field("poiSprite", &P::poiSprite)
        .Field("poiSpriteAsset", &P::poiSpriteAsset)
        .Field("useLocalisation", &P::useLocalisation)
        .Field("poiText", &P::poiText)
        .Field("onPoiToggleClick", &P::onPoiToggleClick)
        .Field("mPoiCanvasParent", &P::mPoiCanvasParent)
        .Field("poiToggleGroup", &P::poiToggleGroup)
        .Field("checkIfInParentCanvas", &P::checkIfInParentCanvas)
        .Field("moveTargetCanvasRectTransform", &P::moveTargetCanvasRectTransform)
        .Field("disableTargetSceneObject", &P::disableTargetSceneObject)
        .Field("autoOffStateOnDisable", &P::autoOffStateOnDisable)
        .Field("onChange", &P::onChange)
        .Property("Visibility", &P::Visibility)
        .Property("Hidden", &P::Hidden)
        .Property("PoiObjectState", &P::PoiObjectState, &P::SetPoiObjectState)
        .Property("TargetScreenPixelPosition", &P::TargetScreenPixelPosition);
}

// With a world offset the shift ignores the target's rotation and scale; otherwise the offset is a
// point in the target's own space and turns with it.
Vec3 PointOfInterestOverlay2::TargetPoint() const {
    const SceneObject& target = targetTransform ? *targetTransform : Owner();
    return useWorldOffset ? target.Position() + offset : target.PointToWorld(offset);
}

Camera* PointOfInterestOverlay2::CanvasCamera() const {
    if (!mCanvas || mCanvas->mode == CanvasMode::Overlay) return nullptr;
    return mCanvas->camera.Get();
}

// The cached camera is kept while it is active and still draws the target's layer; otherwise the
// search starts again, leaving out stream cameras. The result can be null.
Camera* PointOfInterestOverlay2::TargetCamera() {
    const SceneObject& target = targetTransform ? *targetTransform : Owner();
    if (cachedCamera && cachedCamera->Owner().IsActiveInHierarchy() &&
        cachedCamera->cullingMask.Contains(target.Layer())) {
        return cachedCamera.Get();
    }
    cachedCamera = FirstCameraSeeing(target.Layer(), true);
    return cachedCamera.Get();
}

std::optional<Vec2> PointOfInterestOverlay2::GetPositionScreen(Camera& camera) {
    const Vec3 v = camera.WorldToViewportPoint(TargetPoint());
    // The stored position is overwritten even for a point behind the camera, where it holds
    // viewport coordinates and not pixels, so the returned optional is what tells the cases apart.
    mTargetScreenPixelPosition = Vec2(v);
    if (v.z <= 0) return std::nullopt;
    mTargetScreenPixelPosition = *ScreenPixelOf(camera, TargetPoint(), ScreenSizeSeenBy(camera));
    return mTargetScreenPixelPosition;
}

void PointOfInterestOverlay2::UpdatePoi() {
    bool visible = false;
    // The tests sit in a lambda that is called at once, so each early return leaves only the
    // lambda with visible still false, and the comparison after it is always reached.
    [&] {
        const SceneObject& target = targetTransform ? *targetTransform : Owner();
        if (!target.IsActiveInHierarchy()) return;
        Camera* camera = TargetCamera();
        if (!camera) return;
        const SightTest test{checkDistance, checkRange, raycastTargetVisibility, raycastMask,
                             screenPixelVisibilityOffset};
        if (!PointInSight(*camera, TargetPoint(), test, mTargetDistance, mTargetScreenPixelPosition)) return;
        const Vec2 screen = mTargetScreenPixelPosition;
        if (checkIfInParentCanvas && mPoiCanvasParent &&
            !mPoiCanvasParent->ContainsScreenPoint(screen, CanvasCamera())) {
            return;
        }
        if (moveTargetCanvasRectTransform && poiObject && mPoiCanvasParent) {
            const auto local = mPoiCanvasParent->ScreenToLocal(screen, CanvasCamera());
            if (local) {
                SceneObject& label = poiObject->Owner();
                // The label moves before its corners are read, so the stored rectangle belongs to
                // the new position. The layout offset is added in the canvas parent's local units.
                label.SetLocalPosition(Vec3(*local + currentAutoLayoutOffset, 0));
                if (const auto* rect = label.Get<UiRect>()) {
                    const auto corners = rect->WorldCorners();
                    // Corners 0 and 2 are taken as opposite corners, which suffice for an upright
                    // rectangle in pixels. The forces and the overlap test both work on this
                    // rectangle.
                    const Vec2 low = ToScreen(corners[0], CanvasCamera());
                    const Vec2 high = ToScreen(corners[2], CanvasCamera());
                    mScreenPixelRect = Rect{low.x, low.y, high.x - low.x, high.y - low.y};
                }
                if (poiObject->mRectLine) poiObject->mRectLine->SetLine(mScreenPixelRect.Center(), screen);
            }
        }
        visible = true;
    }();
    // Acts only on a change; otherwise every pass would restart the fade and raise onChange again.
    if (visible != mVisibility) SetVisibility(visible);
}

// Positive strength pulls the label towards the position, negative pushes it away, and it is zero
// at a distance of label diagonal plus radius. With a diagonal of 100 and a radius of 50, a
// distance of 300 gives +150 and a distance of 100 gives -50, before clamping.
Vec2 PointOfInterestOverlay2::GetForceToward(Vec2 position, float radius, float clampMin, float clampMax) const {
    const Vec2 d = position - mScreenPixelRect.Center();
    const float length = glm::length(d);
    // When the label's centre is exactly on the position there is no direction, and the division
    // below would fail.
    if (length <= 0) return Vec2(0);
    const float size = glm::length(mScreenPixelRect.Size());
    return d / length * std::clamp(length - (size + radius), clampMin, clampMax);
}

void PointOfInterestOverlay2::AddForce(Vec2 force) {
    // The offset adds up from pass to pass and starts afresh on enabling. It reaches the label at
    // the next UpdatePoi.
    if (autoLayoutView) currentAutoLayoutOffset += force * updateForceFactor;
}

Vec2 PointOfInterestOverlay2::GetTarget2dScreenForce() const {
    return GetForceToward(mTargetScreenPixelPosition, targetClearanceRadius, -Infinity, Infinity);
}

// The upper limit of 0 leaves only the pushing part: the other overlay's point and label each
// repel this label when too close and have no pull from afar.
Vec2 PointOfInterestOverlay2::GetForceOut(const PointOfInterestOverlay2& other) const {
    return GetForceToward(other.mTargetScreenPixelPosition, other.targetClearanceRadius, -Infinity, 0) +
           GetForceToward(other.mScreenPixelRect.Center(), glm::length(other.mScreenPixelRect.Size()), -Infinity, 0);
}

bool PointOfInterestOverlay2::SegmentsIntersect(Vec2 p1, Vec2 q1, Vec2 p2, Vec2 q2) {
    const int o1 = Orientation(p1, q1, p2);
    const int o2 = Orientation(p1, q1, q2);
    const int o3 = Orientation(p2, q2, p1);
    const int o4 = Orientation(p2, q2, q1);
    // The general case: each segment has its ends on different sides of the other, as with
    // (0,0)-(2,2) and (0,2)-(2,0).
    if (o1 != o2 && o3 != o4) return true;
    // The remaining cases have an end lying on the other's line, where the box check decides. For
    // (0,0)-(2,0) and (1,0)-(3,0) all four turns are 0, and (1,0) falls inside the first segment,
    // so they intersect.
    return (o1 == 0 && PointOnLine(p2, p1, q1)) || (o2 == 0 && PointOnLine(q2, p1, q1)) ||
           (o3 == 0 && PointOnLine(p1, p2, q2)) || (o4 == 0 && PointOnLine(q1, p2, q2));
}

// Compares the two lines that run from a label's centre to its point.
bool PointOfInterestOverlay2::IsCrossing(const PointOfInterestOverlay2& other) const {
    return SegmentsIntersect(mScreenPixelRect.Center(), mTargetScreenPixelPosition, other.mScreenPixelRect.Center(),
                             other.mTargetScreenPixelPosition);
}

void PointOfInterestOverlay2::FadeLabel(float to, std::function<void()> done) {
    // Without a label the done function is not called, so callers that depend on it must handle
    // that case themselves.
    if (!poiObject) return;
    SceneObject& label = poiObject->Owner();
    // Starting from the present alpha lets a fade that is reversed halfway go on without a jump.
    Morvane::UiAlphaFade::FadeAlpha(label, Morvane::UiAlphaFade::AlphaOf(label), to, fadeTime, std::move(done));
}

// Showing raises onChange at once, while hiding raises it only after the label has faded out. The
// visibility flag itself switches immediately in both directions, so during a fade-out Visibility
// is already false.
void PointOfInterestOverlay2::SetVisibility(bool visible) {
    if (visible) {
        mVisibility = true;
        mHidden = false;
        onChange.Raise(true);
        if (!poiObject) return;
        // The label must be active before it fades in, as Initialise and a finished fade-out may
        // both have left it switched off.
        poiObject->Owner().SetActive(true);
        poiObject->SetBlocksRaycasts(true);
        FadeLabel(1, {});
        return;
    }
    mVisibility = false;
    mHidden = false;
    // With no label there is no fade to wait for, so the event is raised directly.
    if (!poiObject) {
        onChange.Raise(false);
        return;
    }
    poiObject->SetBlocksRaycasts(false);
    // The overlay may be destroyed while the fade runs, so the callback holds a handle and does
    // nothing once that is empty.
    const Handle<PointOfInterestOverlay2> self(this);
    FadeLabel(0, [self] {
        if (!self) return;
        if (self->disableTargetSceneObject && self->poiObject) self->poiObject->Owner().SetActive(false);
        self->onChange.Raise(false);
    });
}

// Hiding here means dimming a visible label to hiddenAlpha because a nearer one covers it. It
// raises no event and leaves the label's raycast blocking alone. An overlay out of sight ignores
// the call, which would otherwise fade its label back in.
void PointOfInterestOverlay2::SetHidden(bool hidden) {
    if (!mVisibility) return;
    mHidden = hidden;
    FadeLabel(hidden ? hiddenAlpha : 1, {});
}

void PointOfInterestOverlay2::SetIndexOrder(int index) {
    if (poiObject) poiObject->Owner().SetSiblingIndex(index);
}

bool PointOfInterestOverlay2::PoiObjectState() {
    return poiObject && poiObject->State();
}

void PointOfInterestOverlay2::SetPoiObjectState(bool state) {
    if (poiObject) poiObject->SetState(state);
}

void PointOfInterestOverlay2::OnEnable() {
    if (!targetTransform) targetTransform = &Owner();
    currentAutoLayoutOffset = Vec2(0);
    if (autoLayoutView) {
        // Each label starts a little off its point, so that coinciding labels can part.
        static std::minstd_rand random(7);
        const float angle = std::uniform_real_distribution<float>(0, 6.2831853f)(random);
        // The offset has a length of 10 in a random direction. A fixed seed shared by all overlays
        // gives the same sequence of angles in every run.
        currentAutoLayoutOffset = Vec2(std::cos(angle), std::sin(angle)) * 10.0f;
    }
    if (Camera* camera = TargetCamera()) {
        GetPositionScreen(*camera);
    } else {
        mTargetScreenPixelPosition = Vec2(0);
    }
    const Handle<PointOfInterestOverlay2> self(this);
    // The wait leaves the rest of the frame for whoever created the overlay to fill in its fields.
    // Registration follows Initialise, so the manager's passes find the label already made.
    StartRoutine([self]() -> Routine {
        co_await EndOfFrame();
        if (!self) co_return;
        self->Initialise();
        if (auto* manager = PointOfInterestOverlay2Manager::Instance()) manager->Register(*self);
    });
}

void PointOfInterestOverlay2::Initialise() {
    if (isInit) return;
    // Set before the checks, so an overlay lacking its template or canvas parent at this moment
    // stays without a label and is not tried again.
    isInit = true;
    if (!poiTemplates || !mPoiCanvasParent) return;
    SceneObject& label = Instantiate(*poiTemplates, &mPoiCanvasParent->Owner());
    label.SetName(poiTemplates->Root().Name() + "_" + Owner().Name());
    poiObject = label.Get<PointOfInterestOverlay2item>();
    mCanvas = label.FindInParents<Canvas>();
    if (!poiObject) return;
    PointOfInterestOverlay2item& item = *poiObject;
    // A sprite given directly takes precedence; the asset is loaded only when there is none.
    if (poiSprite) {
        item.SetPoiSprite(poiSprite);
    } else if (poiSpriteAsset.IsValid()) {
        // Keeps the image switched off until the sprite has been loaded.
        item.SetPoiSprite({});
        const Handle<PointOfInterestOverlay2> self(this);
        // A late answer finds the overlay gone, and is dropped.
        StartRoutine([self]() -> Routine {
            Task<Asset<Sprite>> load = self->poiSpriteAsset.Get(
                [self](Asset<Sprite> sprite) {
                    if (self && self->poiObject) self->poiObject->SetPoiSprite(sprite);
                },
                {});
            co_await Until([load] { return load.IsDone(); });
        });
    }
    // Must come before SetPoiText, which builds the displayed text using this flag.
    item.localizeText = useLocalisation;
    item.SetPoiText(poiText);
    if (poiToggleGroup) item.SetToggleGroup(poiToggleGroup.Get());
    const Handle<PointOfInterestOverlay2> self(this);
    // The label hangs under the canvas parent and not under the overlay, so a click might come
    // after the overlay has gone; the handle covers that.
    item.onPoiClickAction = [self](bool state) {
        if (self) self->onPoiToggleClick.Raise(state);
    };
    // Starting transparent and inactive makes the first appearance a full fade from 0.
    item.SetAlpha(0);
    label.SetActive(false);
}

void PointOfInterestOverlay2::OnDisable() {
    // Starts the fade-out before leaving the manager, as no later pass will update this overlay
    // and take its label down.
    if (mVisibility) SetVisibility(false);
    if (auto* manager = PointOfInterestOverlay2Manager::Instance()) manager->UnRegister(*this);
    // Switching the toggle off may still notify listeners, since the label and its callback
    // outlast the disabling.
    if (autoOffStateOnDisable) SetPoiObjectState(false);
}

// The label is not a child of the overlay, so it would stay on the canvas if it were not destroyed
// here.
void PointOfInterestOverlay2::OnDestroy() {
    if (poiObject) Destroy(poiObject->Owner());
}

ENGINE_REGISTER(PointOfInterestOverlay2item, PointOfInterestOverlay2Manager, PointOfInterestOverlay2);
