#include "maps/poi/poi_companions.h"

#include "engine/platform/screen.h"
#include "engine/text/localisation.h"
#include "maps/poi/poi_overlay.h"
#include "ui/motion/tweens.h"
#include "ui/widgets/round_image.h"

using namespace Engine;

void PoiHubItemUi::Describe(TypeBuilder<PoiHubItemUi>& type) {
    type.Field("timeLabels", &PoiHubItemUi::timeLabels)
        .Field("titleLabel", &PoiHubItemUi::titleLabel)
        .Field("subtitleLabel", &PoiHubItemUi::subtitleLabel)
        .Field("arrowUp", &PoiHubItemUi::arrowUp)
        .Field("arrowDown", &PoiHubItemUi::arrowDown)
        .Field("arrowLeft", &PoiHubItemUi::arrowLeft)
        .Field("arrowRight", &PoiHubItemUi::arrowRight)
        .Field("timeUp", &PoiHubItemUi::timeUp)
        .Field("timeDown", &PoiHubItemUi::timeDown)
        .Field("background", &PoiHubItemUi::background);
}

void PoiHubItemUi::Init(const std::string& title, const std::string& subtitle, int time) {
    if (titleLabel) titleLabel->SetText(title);
    if (subtitleLabel) {
        subtitleLabel->Owner().SetActive(!subtitle.empty());
        subtitleLabel->SetText(subtitle);
    }
    for (const auto& label : timeLabels) {
        if (label) label->SetText(std::to_string(time) + "min");
    }
}

void PoiHubItemUi::UpdatePosition(Vec3 position) {
    Owner().SetPosition(position);
    Owner().SetRotation(Quat(1, 0, 0, 0));
}

void PoiHubItemUi::UpdateDirection(bool up, bool bottom, bool left, bool right) {
    enum class Case { Left, Right, Up, Bottom, None };
    const Case which = left ? Case::Left : right ? Case::Right : up ? Case::Up : bottom ? Case::Bottom : Case::None;
    auto set = [](const Handle<SceneObject>& object, bool on) {
        if (object) object->SetActive(on);
    };
    set(arrowUp, which == Case::Up);
    set(arrowDown, which == Case::Bottom);
    set(arrowLeft, which == Case::Left);
    set(arrowRight, which == Case::Right);
    set(timeUp, which != Case::Up && which != Case::None);
    set(timeDown, which == Case::Up);
    if (!background) return;
    // Upper left, upper right, lower right, lower left: the corner nearest the arrow stays square.
    const Vec4 radii = which == Case::Up ? Vec4(0, 5, 5, 5) : Vec4(5, 5, 5, 0);
    background->SetMode(Morvane::UIRoundImage::UpdateModeEnum::free);
    background->SetRadiusUL(radii.x);
    background->SetRadiusUR(radii.y);
    background->SetRadiusLR(radii.z);
    background->SetRadiusLL(radii.w);
}

PoiHubPlacement PlacePoiHub(Vec3 p, bool behindOnLeft, Vec2 screen, float borderH, float borderV, float borderUiH,
                            float borderUiV) {
    if (p.z < 0) {
        // Behind the camera the projection turns the point about the centre: put it back on its own side.
        p.x = behindOnLeft ? 0 : screen.x;
        p.y = screen.y - p.y;
    }
    PoiHubPlacement placement;
    placement.offScreen = p.x <= borderH || p.x >= screen.x - borderH || p.y <= borderV || p.y >= screen.y - borderV;
    if (!placement.offScreen) return placement;
    placement.capped = Vec3(std::clamp(p.x, borderUiH, std::max(borderUiH, screen.x - borderUiH)),
                            std::clamp(p.y, borderUiV, std::max(borderUiV, screen.y - borderUiV)), p.z);
    placement.up = p.y > borderV;
    placement.bottom = p.y < screen.y - borderV;
    placement.left = p.x < borderH;
    placement.right = p.x > screen.x - borderH;
    return placement;
}

void PoiHubItem::Describe(TypeBuilder<PoiHubItem>& type) {
    type.Field("pointerTemplate", &PoiHubItem::pointerTemplate)
        .Field("pointerParent", &PoiHubItem::pointerParent)
        .Field("borderV", &PoiHubItem::borderV)
        .Field("borderH", &PoiHubItem::borderH)
        .Field("borderUi_V", &PoiHubItem::borderUi_V)
        .Field("borderUi_H", &PoiHubItem::borderUi_H)
        .Field("title", &PoiHubItem::title)
        .Field("showSubtitle", &PoiHubItem::showSubtitle)
        .Field("subtitle", &PoiHubItem::subtitle)
        .Field("time", &PoiHubItem::time)
        .Property("offScreen", [](const PoiHubItem& item) { return item.offScreen; });
}

void PoiHubItem::OnEnable() {
    if (!poiHubItemUi && pointerTemplate && pointerParent) {
        SceneObject& made = Instantiate(*pointerTemplate, pointerParent.Get());
        poiHubItemUi = made.Get<PoiHubItemUi>();
        const Localisation& terms = Service<Localisation>();
        if (poiHubItemUi) {
            poiHubItemUi->Init(terms.Translate(title), showSubtitle ? terms.Translate(subtitle) : "", time);
        }
    }
    if (poiHubItemUi) poiHubItemUi->Show();
}

void PoiHubItem::OnDisable() {
    if (poiHubItemUi) poiHubItemUi->Hide();
}

void PoiHubItem::OnAfterUpdate() {
    // The camera tagged main, or where none is, the first that sees the point: a walker's eye is seldom tagged.
    Camera* camera = Camera::Main();
    if (!camera) camera = FirstCameraSeeing(Owner().Layer(), true);
    if (!camera) return;
    const Vec3 point = Owner().Position();
    const Vec3 screenPoint = camera->WorldToScreenPoint(point);
    const bool onLeft = glm::dot(point - camera->Owner().Position(), camera->Owner().Right()) < 0;
    const PoiHubPlacement placement =
        PlacePoiHub(screenPoint, onLeft, ScreenSizeSeenBy(*camera), borderH, borderV, borderUi_H, borderUi_V);
    offScreen = placement.offScreen;
    if (!poiHubItemUi) return;
    poiHubItemUi->ChangeState(offScreen);
    if (!offScreen) return;
    cappedTargetScreenPosition = placement.capped;
    // The pointer's canvas is a screen overlay, whose world units are pixels.
    poiHubItemUi->UpdatePosition(Vec3(Vec2(placement.capped), 0));
    poiHubItemUi->UpdateDirection(placement.up, placement.bottom, placement.left, placement.right);
}

// ------------------------------------------------------------------------------------------------------------------

void PointOfInterestOverlay::Describe(TypeBuilder<PointOfInterestOverlay>& type) {
    using P = PointOfInterestOverlay;
    type.Field("targetTransform", &P::targetTransform)
        .Field("useWorldOffset", &P::useWorldOffset)
        .Field("offset", &P::offset)
        .Field("screenPixelVisibilityOffset", &P::screenPixelVisibilityOffset)
        .Field("fadeTime", &P::fadeTime)
        .Field("raycastTargetVisibility", &P::raycastTargetVisibility)
        .Field("raycastMask", &P::raycastMask)
        .Field("checkDistance", &P::checkDistance)
        .Field("checkRange", &P::checkRange)
        .Field("targetCanvasOverlay", &P::targetCanvasOverlay)
        .Field("checkIfInParentCanvas", &P::checkIfInParentCanvas)
        .Field("moveTargetCanvasRectTransform", &P::moveTargetCanvasRectTransform)
        .Field("disableTargetSceneObject", &P::disableTargetSceneObject)
        .Field("onChange", &P::onChange)
        .Property("Visibility", &P::Visibility);
}

Camera* PointOfInterestOverlay::TargetCamera() {
    const SceneObject& target = targetTransform ? *targetTransform : Owner();
    if (cachedCamera && cachedCamera->Owner().IsActiveInHierarchy() &&
        cachedCamera->cullingMask.Contains(target.Layer())) {
        return cachedCamera.Get();
    }
    cachedCamera = FirstCameraSeeing(target.Layer(), false);
    return cachedCamera.Get();
}

void PointOfInterestOverlay::OnEnable() {
    if (!targetTransform) targetTransform = &Owner();
    if (isInit || !targetCanvasOverlay) return;
    isInit = true;
    SceneObject& label = targetCanvasOverlay->Owner();
    mRectCanvas = label.Get<UiRect>();
    if (label.Parent()) mRectCanvasParent = label.Parent()->Get<UiRect>();
    targetCanvasOverlay->SetAlpha(0);
    label.SetActive(false);
}

void PointOfInterestOverlay::OnDisable() {
    if (mVisibility) SetVisibility(false);
}

void PointOfInterestOverlay::SetVisibility(bool visible) {
    if (visible == mVisibility && isInit) return;
    mVisibility = visible;
    if (visible) onChange.Raise(true);
    if (!targetCanvasOverlay) {
        if (!visible) onChange.Raise(false);
        return;
    }
    SceneObject& label = targetCanvasOverlay->Owner();
    if (visible) {
        label.SetActive(true);
        Morvane::UiAlphaFade::FadeAlpha(label, targetCanvasOverlay->Alpha(), 1, fadeTime);
        return;
    }
    const Handle<PointOfInterestOverlay> self(this);
    Morvane::UiAlphaFade::FadeAlpha(label, targetCanvasOverlay->Alpha(), 0, fadeTime, [self] {
        if (!self) return;
        if (self->disableTargetSceneObject && self->targetCanvasOverlay) {
            self->targetCanvasOverlay->Owner().SetActive(false);
        }
        self->onChange.Raise(false);
    });
}

void PointOfInterestOverlay::OnAfterUpdate() {
    bool visible = false;
    [&] {
        const SceneObject& target = targetTransform ? *targetTransform : Owner();
        if (!target.IsActiveInHierarchy()) return;
        Camera* camera = TargetCamera();
        if (!camera) return;
        const Vec3 point = useWorldOffset ? target.Position() + offset : target.PointToWorld(offset);
        const SightTest test{checkDistance, checkRange, raycastTargetVisibility, raycastMask,
                             screenPixelVisibilityOffset};
        Vec3 towards(0);
        Vec2 pixel(0);
        if (!PointInSight(*camera, point, test, towards, pixel)) return;
        const Vec2 screen = pixel;
        if (checkIfInParentCanvas && mRectCanvasParent && !mRectCanvasParent->ContainsScreenPoint(screen)) return;
        if (moveTargetCanvasRectTransform && mRectCanvas && mRectCanvasParent) {
            if (const auto local = mRectCanvasParent->ScreenToLocal(screen)) {
                mRectCanvas->Owner().SetLocalPosition(Vec3(*local, 0));
            }
        }
        visible = true;
    }();
    if (visible != mVisibility) SetVisibility(visible);
}

// ------------------------------------------------------------------------------------------------------------------

void PoiBooleanBinding::Describe(TypeBuilder<PoiBooleanBinding>& type) {
    type.Field("bindedValue", &PoiBooleanBinding::bindedValue)
        .Operation("Refresh", &PoiBooleanBinding::Refresh)
        .Operation("OnPoiToggleChanged", &PoiBooleanBinding::OnPoiToggleChanged);
}

void PoiBooleanBinding::OnEnable() {
    if (!bindedValue) {
        Log::Error("[PoiBooleanBinding] {} needs its boolean variable", Owner().Path());
        return;
    }
    if (!isInit) {
        isInit = true;
        mPoi = Get<PointOfInterestOverlay2>();
        if (mPoi) toggleListener = mPoi->onPoiToggleClick.Subscribe([this](bool state) { OnPoiToggleChanged(state); });
    }
    Refresh();
    WhileEnabled(bindedValue->onChanged.Subscribe([this](auto&) { Refresh(); }));
}

void PoiBooleanBinding::Refresh() {
    if (mPoi && bindedValue && mPoi->PoiObject()) mPoi->SetPoiObjectState(bindedValue->Value());
}

void PoiBooleanBinding::OnPoiToggleChanged(bool state) {
    if (bindedValue) bindedValue->Set(state);
}

ENGINE_REGISTER(PoiHubItemUi, PoiHubItem, PointOfInterestOverlay, PoiBooleanBinding);
