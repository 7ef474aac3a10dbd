#pragma once

#include "engine/core/maths/curve.h"
#include "engine/media/audio_source.h"
#include "engine/ui/controls.h"
#include "ui/layout/grids.h"

namespace Morvane {

class CircleMenuItem;

/// A radial menu: the main button slides from its resting place to the centre, then the items spread out on a
/// circle while fading in; closing plays it backwards, and the main button then shows the icon of the item chosen
/// last. Switched off half way, it finishes the move at once, so that it never stays stuck between states.
class CircleMenu : public Engine::Behaviour {
public:
    enum class menuStateEnum : std::int32_t { closed = 0, closing = 1, opening = 2, opened = 3 };

    static void Describe(Engine::TypeBuilder<CircleMenu>& type);

    Engine::Handle<Engine::Image> backgroundImage;
    Engine::Handle<Engine::UiRect> reducedTarget;
    Engine::Handle<Engine::UiRect> deployedTarget;
    Engine::Handle<CircleLayout> circleGroup;
    Engine::Handle<Engine::CanvasGroup> canvasGroup;
    float circleAnimationTime = 1;
    Engine::Curve circleAnimationCurve = Engine::Curve::Linear(0, 0, 1, 1);
    float btnLerpTime = 1;
    Engine::Handle<Engine::Button> mainBtn;
    Engine::Handle<Engine::Image> mainPicto;
    Engine::Asset<Engine::Sprite> activeBtnSprite;
    Engine::Asset<Engine::AudioClip> soundOpenButtonClick, soundOpenCircleAnime, soundCloseButtonClick,
        soundCloseCircleAnime;
    bool searchAudioSourceInParent = true;
    menuStateEnum m_MenuState = menuStateEnum::closed;

    menuStateEnum menuState() const { return m_MenuState; }
    void SetState(menuStateEnum s);
    bool IsInTransition() const {
        return m_MenuState == menuStateEnum::closing || m_MenuState == menuStateEnum::opening;
    }
    void ToggleMenu();
    void OpenMenu();
    void CloseMenu();
    void OpenImmediate();
    void CloseImmediate();
    void OnMainBtnClicked() { ToggleMenu(); }
    void OnMenuBtnClicked(CircleMenuItem& item);
    void AnimeCircle(float t);
    void PlaySound(const Engine::Asset<Engine::AudioClip>& clip);
    void Init();

private:
    void OnCreate() override;
    void OnEnable() override { Init(); }
    void OnDisable() override;
    Engine::Routine Opening();
    Engine::Routine Closing();
    Engine::Routine Slide(Engine::UiRect* from, Engine::UiRect* to);
    void PlaceMainButton(Engine::UiRect* at);
    void ShowChosenIcon();

    float circleGroupInitialDistance = 200;
    Engine::Handle<Engine::AudioSource> source;
    Engine::RoutineHandle running;
    bool isInit = false;
};

/// One item of a circle menu.
class CircleMenuItem : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<CircleMenuItem>& type);
    bool autoCloseMenu = true;
    Engine::Asset<Engine::Sprite> displaySelectedSprite;
    Engine::Event<CircleMenuItem&> onItemClick;

    void OnPointerClick(Engine::PointerEventData&) override { onItemClick.Raise(*this); }
};

}  // namespace Morvane
