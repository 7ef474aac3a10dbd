/*
 * Drives a radial menu through four states, two at rest and two in transition. A request to open
 * or close is dropped during a transition; otherwise it sets the transitional state and starts a
 * routine, whose last step sets the state of rest and so lets requests through again. The
 * immediate variants write the same end picture in one go, for the start and for a menu disabled
 * half way. The first enable wires up the clicks and records the full circle radius, which the
 * animation then scales.
 */
#include "ui/menus/circle_menu.h"

#include <cmath>

#include "engine/core/loop/time.h"
#include "foundation/helpers/helpers.h"

namespace Morvane {

using namespace Engine;

namespace {

/// Turns the direction by angle and blends the length, as two points seen from the origin.
Vec3 SphericalBlend(Vec3 from, Vec3 to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float a = glm::length(from);
    const float b = glm::length(to);
    // A point at the origin has no direction to turn, so the blend falls back to a straight line.
    if (a == 0 || b == 0) return from + (to - from) * t;
    const Vec3 u = from / a;
    const Vec3 v = to / b;
    // Rounding can push the dot product just past 1, where the arc cosine is not a number.
    const float angle = std::acos(std::clamp(glm::dot(u, v), -1.0f, 1.0f));
    Vec3 direction = u;
    // For nearly equal directions the sine in the divisor approaches zero, so the first direction
    // is kept.
    if (angle > 1e-5f) {
        direction = (std::sin((1 - t) * angle) * u + std::sin(t * angle) * v) / std::sin(angle);
    }
    // From (2, 0, 0) to (0, 4, 0) at 0.5, the direction is turned by 45 degrees and the length is
    // 3, which gives about (2.12, 2.12, 0).
    return direction * (a + (b - a) * t);
}

}  // namespace

void CircleMenu::Describe(TypeBuilder<CircleMenu>& type) {
    type.Field("backgroundImage", &CircleMenu::backgroundImage)
        .Field("reducedTarget", &CircleMenu::reducedTarget)
        .Field("deployedTarget", &CircleMenu::deployedTarget)
        .Field("circleGroup", &CircleMenu::circleGroup)
        .Field("canvasGroup", &CircleMenu::canvasGroup)
        .Field("circleAnimationTime", &CircleMenu::circleAnimationTime)
        .Field("circleAnimationCurve", &CircleMenu::circleAnimationCurve)
        .Field("btnLerpTime", &CircleMenu::btnLerpTime)
        .Field("mainBtn", &CircleMenu::mainBtn)
        .Field("mainPicto", &CircleMenu::mainPicto)
        .Field("activeBtnSprite", &CircleMenu::activeBtnSprite)
        .Field("soundOpenButtonClick", &CircleMenu::soundOpenButtonClick)
        .Field("soundOpenCircleAnime", &CircleMenu::soundOpenCircleAnime)
        .Field("soundCloseButtonClick", &CircleMenu::soundCloseButtonClick)
        .Field("soundCloseCircleAnime", &CircleMenu::soundCloseCircleAnime)
        .Field("searchAudioSourceInParent", &CircleMenu::searchAudioSourceInParent)
        .Field("m_MenuState", &CircleMenu::m_MenuState)
        .Operation("ToggleMenu", &CircleMenu::ToggleMenu)
        .Operation("OpenMenu", &CircleMenu::OpenMenu)
        .Operation("CloseMenu", &CircleMenu::CloseMenu)
        .Operation("OpenImmediate", &CircleMenu::OpenImmediate)
        .Operation("CloseImmediate", &CircleMenu::CloseImmediate);
}

void CircleMenu::OnCreate() {
    if (searchAudioSourceInParent) {
        // The search may find no source; `PlaySound` then stays silent.
        source = FindInParents<AudioSource>();
    } else {
        source = &Owner().GetOrAdd<AudioSource>();
    }
}

void CircleMenu::Init() {
    // The subscriptions below last as long as the menu, not just while it is enabled. A second run
    // would double them, and one click would toggle twice.
    if (isInit) return;
    isInit = true;
    if (circleGroup) {
        for (CircleMenuItem* item : circleGroup->FindAllInChildren<CircleMenuItem>()) {
            WhileAlive(item->onItemClick.Subscribe([this](CircleMenuItem& clicked) { OnMenuBtnClicked(clicked); }));
            // An item whose toggle is already on supplies the first icon. If several are on, the
            // last one found wins.
            if (auto* toggle = item->Get<Toggle>(); toggle && toggle->IsOn()) activeBtnSprite = item->displaySelectedSprite;
        }
        // Read before the first animation step, which changes the radius; a later reading could
        // take a shrunken circle for the full one.
        circleGroupInitialDistance = circleGroup->CircleRadius();
    }
    if (mainBtn) WhileAlive(mainBtn->onClick.Subscribe([this] { OnMainBtnClicked(); }));
    // The call comes later, when the menu may be gone, so it holds a handle and tests it.
    auto later = [self = Handle<CircleMenu>(this)](bool open) {
        return [self, open] {
            if (!self) return;
            if (open) {
                self->OpenImmediate();
            } else {
                self->CloseImmediate();
            }
        };
    };
    // The starting state is a described field and can be any of the four. A state of rest is
    // applied after a short wait, a transitional one is played.
    switch (m_MenuState) {
        case menuStateEnum::closed: StartRoutine(VornTools::Helpers::InvokeWaitEndFrame(later(false), 1)); break;
        case menuStateEnum::opened: StartRoutine(VornTools::Helpers::InvokeWaitEndFrame(later(true), 1)); break;
        case menuStateEnum::closing: running = StartRoutine(Closing()); break;
        case menuStateEnum::opening: running = StartRoutine(Opening()); break;
    }
}

void CircleMenu::OnDisable() {
    // Cut off in a transition, it would ignore every later click.
    running.Stop();
    if (m_MenuState == menuStateEnum::opening) OpenImmediate();
    if (m_MenuState == menuStateEnum::closing) CloseImmediate();
}

void CircleMenu::SetState(menuStateEnum s) {
    // Changes the recorded state alone: nothing moves, and no routine starts.
    if (s != m_MenuState && !IsInTransition()) m_MenuState = s;
}

void CircleMenu::ToggleMenu() {
    if (IsInTransition()) return;
    if (m_MenuState == menuStateEnum::opened) {
        CloseMenu();
    } else {
        OpenMenu();
    }
}

void CircleMenu::OpenMenu() {
    if (IsInTransition()) return;
    // Set before the start, so that a routine that never waits, with both times at 0, still leaves
    // `opened` as the final state.
    m_MenuState = menuStateEnum::opening;
    running = StartRoutine(Opening());
}

void CircleMenu::CloseMenu() {
    if (IsInTransition()) return;
    m_MenuState = menuStateEnum::closing;
    running = StartRoutine(Closing());
}

// The curve shapes the radius, while the fade uses plain `t`. With a linear curve, a full radius
// of 200 and `t` at 0.25, the radius is 50 and the alpha 0.25.
void CircleMenu::AnimeCircle(float t) {
    if (circleGroup) circleGroup->SetCircleRadius(circleAnimationCurve.Evaluate(t) * circleGroupInitialDistance);
    if (canvasGroup) {
        canvasGroup->SetAlpha(t);
        // At 0 the faded-out items must let clicks through to what lies behind them.
        canvasGroup->blocksRaycasts = t > 0;
    }
}

void CircleMenu::PlaySound(const Asset<AudioClip>& clip) {
    if (clip && source) source->PlayOneShot(clip);
}

void CircleMenu::PlaceMainButton(UiRect* at) {
    if (!mainBtn || !at) return;
    mainBtn->Owner().SetParent(&at->Owner(), Keep::WorldPose);
    // The new parent alone would leave the button where it was on screen; the zero local position
    // brings it onto the target.
    mainBtn->Owner().SetLocalPosition(Vec3(0));
}

void CircleMenu::ShowChosenIcon() {
    if (!mainPicto) return;
    if (activeBtnSprite) {
        mainPicto->sprite = activeBtnSprite;
        mainPicto->SetMaterialDirty();
    }
    // Without a chosen icon the picture is hidden.
    mainPicto->Owner().SetActive(static_cast<bool>(activeBtnSprite));
}

Routine CircleMenu::Slide(UiRect* from, UiRect* to) {
    if (!mainBtn || !from || !to) co_return;
    // Handles replace the raw pointers because either target can be destroyed during a wait.
    Handle<UiRect> start = from;
    Handle<UiRect> end = to;
    for (float t = 0; t < btnLerpTime; t += Time::Delta()) {
        if (!start || !end || !mainBtn) co_return;
        // Both positions are read anew each frame, so the slide follows targets that move. The
        // blend turns about the world origin.
        mainBtn->Owner().SetPosition(SphericalBlend(start->Owner().Position(), end->Owner().Position(), t / btnLerpTime));
        co_await NextFrame();
    }
}

Routine CircleMenu::Opening() {
    PlaySound(soundOpenButtonClick);
    co_await Slide(reducedTarget.Get(), deployedTarget.Get());
    // `Slide` stops short of its end, so this puts the button exactly in place and makes it a
    // child of the target.
    PlaceMainButton(deployedTarget.Get());
    if (mainPicto) mainPicto->Owner().SetActive(false);
    PlaySound(soundOpenCircleAnime);
    for (float t = 0; t < circleAnimationTime; t += Time::Delta()) {
        AnimeCircle(t / circleAnimationTime);
        co_await NextFrame();
    }
    // The loop ends before 1; this step gives the full radius and alpha.
    AnimeCircle(1);
    m_MenuState = menuStateEnum::opened;
}

Routine CircleMenu::Closing() {
    PlaySound(soundCloseCircleAnime);
    for (float t = 0; t < circleAnimationTime; t += Time::Delta()) {
        // With a time of 1 second, 0.25 elapsed gives 0.75, so the circle shrinks and fades
        // together.
        AnimeCircle(1 - t / circleAnimationTime);
        co_await NextFrame();
    }
    AnimeCircle(0);
    // The icon changes once the circle has gone and before the button slides back, so it travels
    // with the button.
    ShowChosenIcon();
    PlaySound(soundCloseButtonClick);
    co_await Slide(deployedTarget.Get(), reducedTarget.Get());
    PlaceMainButton(reducedTarget.Get());
    m_MenuState = menuStateEnum::closed;
}

void CircleMenu::OpenImmediate() {
    PlaceMainButton(deployedTarget.Get());
    if (mainPicto) mainPicto->Owner().SetActive(false);
    AnimeCircle(1);
    // Written directly, since `SetState` would refuse it during the transition that `OnDisable`
    // ends this way.
    m_MenuState = menuStateEnum::opened;
}

void CircleMenu::CloseImmediate() {
    AnimeCircle(0);
    ShowChosenIcon();
    PlaceMainButton(reducedTarget.Get());
    m_MenuState = menuStateEnum::closed;
}

void CircleMenu::OnMenuBtnClicked(CircleMenuItem& item) {
    // Closing begins before the icon is stored, yet shows the new one: with a
    // `circleAnimationTime` above 0, `Closing` waits at least a frame before it reads the icon. An
    // item without an icon leaves the previous one.
    if (item.autoCloseMenu) CloseMenu();
    if (item.displaySelectedSprite) activeBtnSprite = item.displaySelectedSprite;
}

void CircleMenuItem::Describe(TypeBuilder<CircleMenuItem>& type) {
    type.Field("autoCloseMenu", &CircleMenuItem::autoCloseMenu).Field("displaySelectedSprite", &CircleMenuItem::displaySelectedSprite);
}

ENGINE_REGISTER(CircleMenu, CircleMenuItem);

}  // namespace Morvane
