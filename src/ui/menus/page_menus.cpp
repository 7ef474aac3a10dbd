/*
 * Switches UI between states over time: a menu cross-fades named pages over shared backgrounds, a
 * selector swaps child objects behind a covering canvas, an overlay fades, and a panel grows and
 * shrinks. In the menu, names, indexes and next or previous steps all end in ShowPage, which
 * brings the current index, the pages, the backgrounds and the sync variable into line. The other
 * components record the wanted state first and let tweens or routines carry it out over later
 * frames. Callbacks that run after a fade hold handles and test them, because their target may be
 * gone by then.
 */
#include "ui/menus/page_menus.h"

#include <algorithm>

#include "engine/core/loop/time.h"
#include "engine/core/maths/scalars.h"
#include "foundation/helpers/helpers.h"
#include "foundation/markers/field_markers.h"
#include "ui/motion/tweens.h"

namespace Morvane {

using namespace Engine;

namespace {

/// Fades a canvas to 0 and then deactivates its object.
void FadeOutAndDeactivate(CanvasGroup& group, float seconds) {
    // The callback keeps a handle instead of the group reference, so an object destroyed during
    // the fade is skipped rather than touched.
    UiAlphaFade::FadeCanvas(group, 0, seconds, [object = Handle<SceneObject>(&group.Owner())] {
        if (object) object->SetActive(false);
    });
}

}  // namespace

// Page menu

MorvaneUiMenu::MorvaneUiMenuItem::MorvaneUiMenuItem(CanvasGroup& shown, float transitionTime)
    : page(&shown), pageTransitionTime(transitionTime) {
    shown.Owner().SetActive(false);
    // Alpha starts at 0 to match mVisible being false, so the first SetVisible(true) has a full
    // fade to make.
    shown.SetAlpha(0);
}

std::string MorvaneUiMenu::MorvaneUiMenuItem::Name() const {
    // A destroyed page reports the empty name. ShowPage deals with the empty name before it
    // searches, so such an item is not found by name.
    return page ? page->Owner().Name() : std::string();
}

void MorvaneUiMenu::MorvaneUiMenuItem::SetVisible(bool value) {
    // ShowPage calls this on every item at each switch; this test keeps pages whose state stays
    // the same from starting another fade.
    if (value == mVisible) return;
    mVisible = value;
    if (!page) return;
    if (value) {
        UiAlphaFade::FadeCanvas(*page, 1, pageTransitionTime);
    } else {
        FadeOutAndDeactivate(*page, pageTransitionTime);
    }
}

void MorvaneUiMenu::Describe(TypeBuilder<MorvaneUiMenu>& type) {
    type.Field("backgroundCanvas", &MorvaneUiMenu::backgroundCanvas).Field("globalBackCanvas", &MorvaneUiMenu::globalBackCanvas);
    VornTools::Mark(type.Field("pageList", &MorvaneUiMenu::pageList), VornTools::VornArrayToolsAttribute{});
    VornTools::Mark(type.Field("excludeBackgroundList", &MorvaneUiMenu::excludeBackgroundList),
                    VornTools::VornArrayToolsAttribute{});
    type.Field("pageTransitionTime", &MorvaneUiMenu::pageTransitionTime)
        .Field("onWidgetsVisibilityChange", &MorvaneUiMenu::onWidgetsVisibilityChange)
        .Field("currentPageSyncVariable", &MorvaneUiMenu::currentPageSyncVariable)
        .Property("CurrentPage", &MorvaneUiMenu::CurrentPage, &MorvaneUiMenu::SetCurrentPage)
        .Property("CurrentPageId", &MorvaneUiMenu::CurrentPageId, &MorvaneUiMenu::SetCurrentPageId)
        .Property("BackgroundState", &MorvaneUiMenu::BackgroundState, &MorvaneUiMenu::SetBackgroundState)
        .Operation("ShowPage", &MorvaneUiMenu::ShowPage)
        .Operation("Hide", &MorvaneUiMenu::Hide)
        .Operation("ToggleCurrentPage", &MorvaneUiMenu::ToggleCurrentPage)
        .Operation("ShowNext", &MorvaneUiMenu::ShowNext)
        .Operation("ShowPrevious", &MorvaneUiMenu::ShowPrevious);
}

void MorvaneUiMenu::Init() {
    // The methods that need the items call this first, so the menu also works when it is used
    // before anything else has set it up. Later calls must not add the pages a second time.
    if (isInit) return;
    isInit = true;
    for (CanvasGroup* background : {backgroundCanvas.Get(), globalBackCanvas.Get()}) {
        if (!background) continue;
        background->SetAlpha(0);
        background->Owner().SetActive(false);
    }
    // Empty handles are left out, so page ids count the items and not the entries of pageList:
    // with A, an empty entry and B, page B has id 1. Each item also takes its own copy of
    // pageTransitionTime here, so a later change reaches the background fades but not the page
    // fades.
    for (const auto& page : pageList) {
        if (page) items.emplace_back(*page, pageTransitionTime);
    }
}

void MorvaneUiMenu::OnEnable() {
    if (!currentPageSyncVariable) return;
    WhileEnabled(currentPageSyncVariable->onChanged.Subscribe(
        [this](DataType::AMorvaneData&) { ShowPage(currentPageSyncVariable->Value()); }));
    // The subscription reports later changes only, so the value the variable already holds has to
    // be applied by hand.
    ShowPage(currentPageSyncVariable->Value());
}

void MorvaneUiMenu::ShowPage(const std::string& pageName) {
    Init();
    // Also ends the round trip through the sync variable: the write at the end of this method can
    // call back in here with the same name, and by then current already points at that page.
    if (current >= 0 && items[current].Name() == pageName) return;
    if (pageName.empty()) {
        Hide();
        return;
    }
    // Page names have to be unique, since the search stops at the first match. This holds for ids
    // too, because SetCurrentPageId passes on the name of the page.
    const auto found = std::ranges::find(items, pageName, &MorvaneUiMenuItem::Name);
    if (found == items.end()) {
        Log::Error("[MorvaneUiMenu] page not found : {}", pageName);
        return;
    }
    // Exclusion is decided by object name, not by comparing handles, so an entry counts for any
    // page that has the same name.
    const bool excluded = std::ranges::any_of(excludeBackgroundList, [&](const Handle<CanvasGroup>& page) {
        return page && page->Owner().Name() == pageName;
    });
    SetBackgroundState(!excluded);
    current = static_cast<int>(found - items.begin());
    // At most two items change here, the old page and the new one, and their fades run side by
    // side.
    for (int index = 0; index < static_cast<int>(items.size()); ++index) items[index].SetVisible(index == current);
    // Skips the write when the variable itself asked for this page and so already holds the name.
    if (currentPageSyncVariable && currentPageSyncVariable->Value() != pageName) {
        currentPageSyncVariable->Set(pageName);
    }
}

void MorvaneUiMenu::Hide() {
    Init();
    SetBackgroundState(false);
    // The index is needed to hide the page, so current is reset only afterwards. It is already -1
    // when the variable is written, so a listener that asks for CurrentPage gets the empty name.
    if (current >= 0) items[current].SetVisible(false);
    current = -1;
    if (currentPageSyncVariable) currentPageSyncVariable->Set("");
}

std::string MorvaneUiMenu::CurrentPage() const {
    return current >= 0 ? items[current].Name() : std::string();
}

void MorvaneUiMenu::ToggleCurrentPage(const std::string& page) {
    // Naming the page that shows turns into the empty name, which ShowPage takes as a request to
    // hide.
    ShowPage(page == CurrentPage() ? std::string() : page);
}

int MorvaneUiMenu::CurrentPageId() const {
    return current;
}

void MorvaneUiMenu::SetCurrentPageId(int id) {
    Init();
    // With no items the upper limit below would be -1, and std::clamp requires the lower limit not
    // to exceed the upper one.
    if (items.empty()) return;
    // With three pages, 7 becomes 2 and -1 becomes 0. Writing -1 therefore opens the first page;
    // hiding goes through Hide or the empty name.
    id = std::clamp(id, 0, static_cast<int>(items.size()) - 1);
    if (id == current) return;
    ShowPage(items[id].Name());
}

void MorvaneUiMenu::ShowNext(bool loop) {
    Init();
    int target = CurrentPageId() + 1;
    // With three pages and the last one showing, the target 3 wraps to 0. Without loop it stays 3,
    // is limited to 2 and changes nothing. When no page shows, -1 + 1 opens the first. The test
    // for empty items avoids a remainder by zero.
    if (loop && !items.empty()) target %= static_cast<int>(items.size());
    SetCurrentPageId(target);
}

void MorvaneUiMenu::ShowPrevious(bool loop) {
    Init();
    const int count = static_cast<int>(items.size());
    // With three pages, looping back from 0 gives 2. When no page shows, the target is -2, which
    // SetCurrentPageId limits to 0, the first page.
    const int target = loop && CurrentPageId() == 0 ? count - 1 : CurrentPageId() - 1;
    SetCurrentPageId(target);
}

void MorvaneUiMenu::SetBackgroundState(bool value) {
    // Moving between two pages that both use the backgrounds stops here, so the backgrounds stay
    // up without a new fade and no event is raised.
    if (value == _backgroundState) return;
    _backgroundState = value;
    for (CanvasGroup* background : {backgroundCanvas.Get(), globalBackCanvas.Get()}) {
        if (!background) continue;
        if (value) {
            UiAlphaFade::FadeCanvas(*background, 1, pageTransitionTime);
        } else {
            FadeOutAndDeactivate(*background, pageTransitionTime);
        }
    }
    // Raised once the fades have been started, not when they end, and also when neither background
    // is set.
    onWidgetsVisibilityChange.Raise(value);
}

// Page selector

void PageSelector::Describe(TypeBuilder<PageSelector>& type) {
    // SetPage and SetPageNow take a raw pointer, so their operations are wrapped to accept a
    // handle. An empty handle arrives as null, which Accepts refuses.
    type.Field("hideCanvasOnStart", &PageSelector::hideCanvasOnStart)
        .Field("animateTransition", &PageSelector::animateTransition)
        .Field("m_Canvas", &PageSelector::m_Canvas)
        .Field("fadeTime", &PageSelector::fadeTime)
        .Field("currentPage", &PageSelector::currentPage)
        .Operation("SetPageByName", &PageSelector::SetPageByName)
        .Operation("SetPageByPosition", &PageSelector::SetPageByPosition)
        .Operation("SetPage", [](PageSelector& self, Handle<SceneObject> page) { self.SetPage(page.Get()); })
        .Operation("SetPageByNameNow", &PageSelector::SetPageByNameNow)
        .Operation("SetPageByPositionNow", &PageSelector::SetPageByPositionNow)
        .Operation("SetPageNow", [](PageSelector& self, Handle<SceneObject> page) { self.SetPageNow(page.Get()); })
        .Operation("SetCurrentPageNow", &PageSelector::SetCurrentPageNow)
        .Operation("ShowCanvas", &PageSelector::ShowCanvas)
        .Operation("HideCanvas", &PageSelector::HideCanvas)
        .Operation("FadeCanvasIn", &PageSelector::FadeCanvasIn)
        .Operation("FadeCanvasOut", &PageSelector::FadeCanvasOut);
}

void PageSelector::Init() {
    // Sets the cover's first state once; enabling the component again leaves the cover as it is.
    if (isInit) return;
    isInit = true;
    if (!m_Canvas) return;
    m_Canvas->SetAlpha(hideCanvasOnStart ? 0 : 1);
    m_Canvas->Owner().SetActive(!hideCanvasOnStart);
}

SceneObject* PageSelector::ChildNamed(const std::string& name) const {
    // Looks at direct children only, and the first one wins when names repeat.
    for (SceneObject* child : Owner().Children()) {
        if (child->Name() == name) return child;
    }
    return nullptr;
}

SceneObject* PageSelector::ChildAt(int position) const {
    return position >= 0 && position < Owner().ChildCount() ? &Owner().Child(position) : nullptr;
}

bool PageSelector::Accepts(const SceneObject* page) const {
    // Null is refused here as well, so the callers can pass a page on unchecked. A refusal leaves
    // currentPage as it was.
    if (page && page->IsWithin(Owner())) return true;
    Log::Warning("[PageSelector] : {} page is not a child : {}", Owner().Name(), page ? page->Name() : "");
    return false;
}

void PageSelector::SetPageByName(const std::string& pageName) {
    if (SceneObject* page = ChildNamed(pageName)) return SetPage(page);
    Log::Warning("[PageSelector] : {} page not found : {}", Owner().Name(), pageName);
}

void PageSelector::SetPageByNameNow(const std::string& pageName) {
    if (SceneObject* page = ChildNamed(pageName)) return SetPageNow(page);
    Log::Warning("[PageSelector] : {} page not found : {}", Owner().Name(), pageName);
}

void PageSelector::SetPageByPosition(int pagePosition) {
    if (SceneObject* page = ChildAt(pagePosition)) return SetPage(page);
    Log::Warning("[PageSelector] : {} page out of range : {}", Owner().Name(), pagePosition);
}

void PageSelector::SetPageByPositionNow(int pagePosition) {
    if (SceneObject* page = ChildAt(pagePosition)) return SetPageNow(page);
    Log::Warning("[PageSelector] : {} page out of range : {}", Owner().Name(), pagePosition);
}

void PageSelector::SetPage(SceneObject* page) {
    if (!Accepts(page)) return;
    // Stored before any fade begins. The callback below reads currentPage when the cover is up, so
    // asking for A and then for B during the fade-in shows B.
    currentPage = page;
    if (!animateTransition || !m_Canvas) return SetCurrentPageNow();
    // A switch waiting to uncover the pages would otherwise fade out over the older page.
    pendingFadeOut.Stop();
    m_Canvas->Owner().SetActive(true);
    // Starts from the cover's present alpha: a cover that was at 0.4 on its way out goes from 0.4
    // to 1 without a jump.
    UiAlphaFade::FadeAlpha(m_Canvas->Owner(), m_Canvas->Alpha(), 1, fadeTime, [self = Handle<PageSelector>(this)] {
        if (!self) return;
        self->ShowOnlyCurrent();
        // Uncovering waits in a routine of its own, after the children have been switched. Its
        // handle is kept so that a newer switch can stop it.
        self->pendingFadeOut = self->StartRoutine(VornTools::Helpers::InvokeWaitEndFrame(
            [self] {
                if (self && self->m_Canvas) FadeOutAndDeactivate(*self->m_Canvas, self->fadeTime);
            },
            3));
    });
}

void PageSelector::SetPageNow(SceneObject* page) {
    if (!Accepts(page)) return;
    currentPage = page;
    SetCurrentPageNow();
}

void PageSelector::ShowOnlyCurrent() {
    // Activating an object can run other code that changes the children, so the loop goes over
    // handles and tests each. If currentPage is empty, no child matches and all are deactivated.
    for (const auto& child : Owner().ChildHandles()) {
        if (child) child->SetActive(child == currentPage);
    }
}

void PageSelector::SetCurrentPageNow() {
    // A fade-out still waiting from an animated switch has no use once the cover is taken away at
    // once.
    pendingFadeOut.Stop();
    ShowOnlyCurrent();
    HideCanvas();
}

void PageSelector::HideCanvas() {
    if (!m_Canvas) return;
    m_Canvas->SetAlpha(0);
    m_Canvas->Owner().SetActive(false);
}

void PageSelector::ShowCanvas() {
    if (!m_Canvas) return;
    m_Canvas->SetAlpha(1);
    m_Canvas->Owner().SetActive(true);
}

void PageSelector::FadeCanvasIn() {
    if (m_Canvas) UiAlphaFade::FadeCanvas(*m_Canvas, 1, fadeTime);
}

void PageSelector::FadeCanvasOut() {
    if (m_Canvas) FadeOutAndDeactivate(*m_Canvas, fadeTime);
}

// Overlay

void InfoOverlay::Describe(TypeBuilder<InfoOverlay>& type) {
    type.Field("fadeTime", &InfoOverlay::fadeTime)
        .Field("targetCanvasOverlay", &InfoOverlay::targetCanvasOverlay)
        .Field("disableTargetSceneobject", &InfoOverlay::disableTargetSceneobject)
        .Field("onChange", &InfoOverlay::onChange)
        .Property("Visibility", &InfoOverlay::Visibility, &InfoOverlay::SetVisibilityProperty)
        .Operation("SetVisibility", &InfoOverlay::SetVisibility);
}

void InfoOverlay::Init() {
    if (isInit) return;
    isInit = true;
    if (!targetCanvasOverlay) return;
    targetCanvasOverlay->SetAlpha(0);
    targetCanvasOverlay->Owner().SetActive(false);
}

void InfoOverlay::SetVisibility(bool v) {
    // Needed for a call that comes before the first enable: a later Init would otherwise hide the
    // overlay again.
    Init();
    mVisibility = v;
    // Without a canvas only the flag changes, and onChange is not raised.
    if (!targetCanvasOverlay) return;
    SceneObject& overlay = targetCanvasOverlay->Owner();
    if (v) {
        onChange.Raise(true);
        overlay.SetActive(true);
        UiAlphaFade::FadeAlpha(overlay, targetCanvasOverlay->Alpha(), 1, fadeTime);
        return;
    }
    // mVisibility is already false while this fade runs; listeners hear of it at the end, whether
    // or not the object is deactivated. Starting from the present alpha lets a half-shown overlay
    // turn back smoothly.
    UiAlphaFade::FadeAlpha(overlay, targetCanvasOverlay->Alpha(), 0, fadeTime, [self = Handle<InfoOverlay>(this)] {
        if (!self) return;
        if (self->disableTargetSceneobject && self->targetCanvasOverlay) {
            self->targetCanvasOverlay->Owner().SetActive(false);
        }
        self->onChange.Raise(false);
    });
}

void InfoOverlay::OnDisable() {
    // An overlay that is already hidden is left alone, so disabling it raises no further event.
    if (mVisibility) SetVisibility(false);
}

// Animated panel

void AnimationPanel::Describe(TypeBuilder<AnimationPanel>& type) {
    type.Field("target", &AnimationPanel::target)
        .Field("canvasGroup", &AnimationPanel::canvasGroup)
        .Field("minHeight", &AnimationPanel::minHeight)
        .Field("speed", &AnimationPanel::speed)
        .Operation("Open", &AnimationPanel::Open)
        .Operation("Close", &AnimationPanel::Close);
}

void AnimationPanel::Apply(float height, float alpha) {
    if (target) {
        target->minHeight = height;
        // The rebuild is requested after the new height is stored, so that the layout is computed
        // from it.
        if (auto* rect = target->Get<UiRect>()) MarkLayoutForRebuild(*rect);
    }
    if (canvasGroup) canvasGroup->SetAlpha(alpha);
}

void AnimationPanel::Open() {
    Log::Info("+++ [Open] {}", Owner().Name());
    running.Stop();
    // Collapsed before the object is activated, so the panel does not appear for a moment at an
    // earlier height.
    Apply(0, 0);
    if (target) target->Owner().SetActive(true);
    running = StartRoutine(OpenRoutine());
}

void AnimationPanel::Close() {
    Log::Info("--- [Close] {}", Owner().Name());
    running.Stop();
    running = StartRoutine(CloseRoutine());
}

Routine AnimationPanel::OpenRoutine() {
    co_await Seconds(0.3);
    float p = 0;
    // With speed 5 and frames of 0.02 seconds, p grows by 0.1 a frame and the panel opens in about
    // 0.2 seconds after the initial wait. speed must be above 0, or p never passes 1 and the loop
    // does not end.
    do {
        p += Time::Delta() * speed;
        Apply(SmoothStep(0, minHeight, p), SmoothStep(0, 1, p));
        co_await NextFrame();
    } while (p <= 1);
    co_await NextFrame();
    // The steps rarely land on exactly 1, so the final height and alpha are written outright.
    Apply(minHeight, 1);
}

Routine AnimationPanel::CloseRoutine() {
    float p = 0;
    do {
        p += Time::Delta() * speed;
        Apply(SmoothStep(minHeight, 0, p), SmoothStep(1, 0, p));
        co_await NextFrame();
    } while (p < 1);
    co_await NextFrame();
    Apply(0, 0);
    // Comes last, so the panel keeps its place in the layout while it shrinks.
    if (target) target->Owner().SetActive(false);
}

void AnimationPanel::OnDisable() {
    // An animation cut off halfway would leave a half-open panel, so it is stopped first and the
    // closed state is then written directly.
    running.Stop();
    Apply(0, 0);
    if (target) target->Owner().SetActive(false);
}

ENGINE_REGISTER(MorvaneUiMenu, PageSelector, InfoOverlay, AnimationPanel);

}  // namespace Morvane
