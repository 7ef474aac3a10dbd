#pragma once

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "foundation/data/variables.h"

namespace Morvane {

/// The application's page menu: a list of pages of which at most one shows, over shared backgrounds that some
/// pages go without. The current page's name is mirrored into a string variable, so writing a name into it opens
/// that page and writing the empty text hides the menu.
class MorvaneUiMenu : public Engine::Behaviour {
public:
    /// One page of the menu. Making one hides its page.
    class MorvaneUiMenuItem {
    public:
        MorvaneUiMenuItem(Engine::CanvasGroup& page, float pageTransitionTime);
        std::string Name() const;
        bool Visible() const { return mVisible; }
        void SetVisible(bool value);
        Engine::Handle<Engine::CanvasGroup> page;

    private:
        bool mVisible = false;
        float pageTransitionTime = 0.25f;
    };

    static void Describe(Engine::TypeBuilder<MorvaneUiMenu>& type);

    Engine::Handle<Engine::CanvasGroup> backgroundCanvas;  ///< Both backgrounds may be missing.
    Engine::Handle<Engine::CanvasGroup> globalBackCanvas;
    std::vector<Engine::Handle<Engine::CanvasGroup>> pageList;  ///< A page's name is its object's name.
    std::vector<Engine::Handle<Engine::CanvasGroup>> excludeBackgroundList;  ///< Pages shown without backgrounds.
    float pageTransitionTime = 0.25f;  ///< Seconds, for every fade of the menu.
    Engine::DesignerEvent<bool> onWidgetsVisibilityChange;  ///< The backgrounds' new state.
    Engine::Asset<DataType::StringVariable> currentPageSyncVariable;  ///< May be none.

    void Init();
    /// The empty name hides the menu; an unknown one is logged and changes nothing.
    void ShowPage(const std::string& pageName);
    void Hide();
    std::string CurrentPage() const;
    void SetCurrentPage(const std::string& name) { ShowPage(name); }
    void ToggleCurrentPage(const std::string& page);
    /// -1 when none shows; written, it is limited to the pages there are.
    int CurrentPageId() const;
    void SetCurrentPageId(int id);
    void ShowNext(bool loop);
    void ShowPrevious(bool loop);
    bool BackgroundState() const { return _backgroundState; }
    void SetBackgroundState(bool value);

private:
    void OnEnable() override;

    std::vector<MorvaneUiMenuItem> items;
    int current = -1;
    bool _backgroundState = false;
    bool isInit = false;
};

/// Shows one of the children of its object at a time, optionally behind a covering canvas that fades in, hides
/// the switch and fades out. A switch asked for during a transition takes over: the latest page wins.
class PageSelector : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PageSelector>& type);

    bool hideCanvasOnStart = true;
    bool animateTransition = true;
    Engine::Handle<Engine::CanvasGroup> m_Canvas;  ///< Covers the pages during a switch; may be none.
    float fadeTime = 0.2f;                         ///< Seconds.
    Engine::Handle<Engine::SceneObject> currentPage;

    void SetPageByName(const std::string& pageName);
    void SetPageByPosition(int pagePosition);
    void SetPage(Engine::SceneObject* page);
    void SetPageByNameNow(const std::string& pageName);
    void SetPageByPositionNow(int pagePosition);
    void SetPageNow(Engine::SceneObject* page);
    void SetCurrentPageNow();
    void ShowCanvas();
    void HideCanvas();
    void FadeCanvasIn();
    void FadeCanvasOut();
    void Init();

private:
    void OnEnable() override { Init(); }
    Engine::SceneObject* ChildNamed(const std::string& name) const;
    Engine::SceneObject* ChildAt(int position) const;
    bool Accepts(const Engine::SceneObject* page) const;
    void ShowOnlyCurrent();

    Engine::RoutineHandle pendingFadeOut;
    bool isInit = false;
};

/// One overlay canvas that fades in and out and tells when it shows.
class InfoOverlay : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<InfoOverlay>& type);

    float fadeTime = 0.1f;
    Engine::Handle<Engine::CanvasGroup> targetCanvasOverlay;
    bool disableTargetSceneobject = true;  ///< Deactivate the overlay's object once hidden.
    Engine::DesignerEvent<bool> onChange;  ///< True when it starts showing, false when it has finished hiding.

    bool Visibility() const { return mVisibility; }
    void SetVisibilityProperty(bool value) {
        if (value != mVisibility) SetVisibility(value);
    }
    void SetVisibility(bool v);
    void Init();

private:
    void OnEnable() override { Init(); }
    void OnDisable() override;

    bool mVisibility = false;
    bool isInit = false;
};

/// Opens and closes a panel by growing its minimum height and its alpha together, on a smooth curve. The latest
/// call wins: each stops the one still running.
class AnimationPanel : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AnimationPanel>& type);

    Engine::Handle<Engine::LayoutElement> target;
    Engine::Handle<Engine::CanvasGroup> canvasGroup;
    float minHeight = 0;  ///< The open height.
    float speed = 5;      ///< Share of the animation a second.

    void Open();
    void Close();

private:
    void OnDisable() override;
    Engine::Routine OpenRoutine();
    Engine::Routine CloseRoutine();
    void Apply(float height, float alpha);

    Engine::RoutineHandle running;
};

}  // namespace Morvane
