/*
 * Runs a side panel whose items act like radio buttons that can also be switched off. A click
 * flips the item's own state and reports it to the panel, which switches off the previous item,
 * writes the new item's value into a shared variable and then sets the size animations and the
 * back button. Items find the panel and register themselves when they are created.
 * ChangePanelState works a separate set of animations with its own flag.
 */
#include "ui/menus/viewer_side_panel.h"

#include <cmath>

namespace Morvane {

using namespace Engine;

// The panel

void ShowHideViewerPanel::Describe(TypeBuilder<ShowHideViewerPanel>& type) {
    type.Field("iconShowHide", &ShowHideViewerPanel::iconShowHide)
        .Field("spriteShow", &ShowHideViewerPanel::spriteShow)
        .Field("spriteHide", &ShowHideViewerPanel::spriteHide)
        .Field("enumVV", &ShowHideViewerPanel::enumVV)
        .Field("rectTransformSizeAnimations", &ShowHideViewerPanel::rectTransformSizeAnimations)
        .Field("rectTransformSizeAnimationEnum", &ShowHideViewerPanel::rectTransformSizeAnimationEnum)
        .Field("extraRectTransformSizeAnimationEnum", &ShowHideViewerPanel::extraRectTransformSizeAnimationEnum)
        .Field("btnBack", &ShowHideViewerPanel::btnBack)
        .Field("toggleGroup", &ShowHideViewerPanel::toggleGroup)
        .Property("state", &ShowHideViewerPanel::State)
        .Operation("SetEnum", &ShowHideViewerPanel::SetEnum)
        .Operation("ForcePanelState", &ShowHideViewerPanel::ForcePanelState)
        .Operation("ChangePanelState", &ShowHideViewerPanel::ChangePanelState)
        .Operation("SetMenuPanelState", &ShowHideViewerPanel::SetMenuPanelState);
}

void ShowHideViewerPanel::RegisterItem(ShowHideViewerPanelItem& item) {
    // Handles of destroyed items stay in this list; EnumVV_onChanged tests each one before use.
    items.emplace_back(&item);
}

ShowHideViewerPanelItem* ShowHideViewerPanel::CurrentItem() const {
    return currentItem.Get();
}

void ShowHideViewerPanel::ItemValueChanged(ShowHideViewerPanelItem& item, bool itemState) {
    if (itemState && currentItem.Get() != &item) {
        // ForceNewState does not report back to the panel, so switching off the old item cannot
        // re-enter this method. With A on and B clicked, A goes dark, B becomes current and B's
        // value is written.
        if (currentItem) currentItem->ForceNewState(false);
        currentItem = &item;
    } else if (!itemState && currentItem.Get() == &item) {
        currentItem = nullptr;
    }
    SetCurrentEnum();
}

void ShowHideViewerPanel::SetCurrentEnum() {
    SetEnum(currentItem ? currentItem->data.value : std::string());
}

void ShowHideViewerPanel::SetEnum(const std::string& value) {
    // Works as a toggle: setting "a" twice gives "a" and then the empty text. An empty value
    // leaves the variable empty in either case.
    if (enumVV) enumVV->Set(enumVV->Value() == value ? std::string() : value);
    EnumVV_onChanged();
}

void ShowHideViewerPanel::EnumVV_onChanged() {
    const bool empty = !enumVV || enumVV->Value().empty();
    bool panelItem = false;
    for (const Handle<ShowHideViewerPanelItem>& item : items) {
        if (item && item->State() && item->showPanel) panelItem = true;
    }
    // The animations get false only while an item with showPanel is on and the variable holds a
    // value; that is also when the back button shows. With no such item on, or with an empty or
    // absent variable, they get true.
    const bool open = panelItem ? empty : true;
    if (rectTransformSizeAnimationEnum) rectTransformSizeAnimationEnum->Toggle(open);
    for (const Handle<RectTransformSizeAnimation>& extra : extraRectTransformSizeAnimationEnum) {
        if (extra) extra->Toggle(open);
    }
    if (btnBack) btnBack->SetActive(panelItem && !empty);
}

void ShowHideViewerPanel::ForcePanelState(bool panelState) {
    if (!panelState && currentItem) {
        currentItem->ForceNewState(false);
        // The item was switched off without reporting back, so it has to be forgotten here.
        // SetCurrentEnum then passes the empty value.
        currentItem = nullptr;
    }
    SetCurrentEnum();
}

void ShowHideViewerPanel::ChangePanelState() {
    state = !state;
    if (iconShowHide) iconShowHide->SetSprite(state ? spriteShow : spriteHide);
    ShowHidePanel_onChanged();
}

void ShowHideViewerPanel::ShowHidePanel_onChanged() {
    for (const Handle<RectTransformSizeAnimation>& animation : rectTransformSizeAnimations) {
        if (animation) animation->Toggle(state);
    }
}

void ShowHideViewerPanel::SetMenuPanelState(bool s) {
    // Moves the same animations as EnumVV_onChanged but leaves the variable, the items and the
    // back button alone, so the next change of value overrides it.
    if (rectTransformSizeAnimationEnum) rectTransformSizeAnimationEnum->Toggle(s);
    for (const Handle<RectTransformSizeAnimation>& extra : extraRectTransformSizeAnimationEnum) {
        if (extra) extra->Toggle(s);
    }
}

// Its items

void ShowHideViewerPanelItem::Describe(TypeBuilder<ShowHideViewerPanelItem>& type) {
    type.Field("showPanel", &ShowHideViewerPanelItem::showPanel)
        .Field("data", &ShowHideViewerPanelItem::data)
        .Field("fadeTime", &ShowHideViewerPanelItem::fadeTime)
        .Field("graphicList", &ShowHideViewerPanelItem::graphicList)
        .Property("currentState", &ShowHideViewerPanelItem::State)
        .Operation("OnButtonClicked", &ShowHideViewerPanelItem::OnButtonClicked)
        .Operation("SimulateClick", &ShowHideViewerPanelItem::SimulateClick)
        .Operation("ForceNewState", &ShowHideViewerPanelItem::ForceNewState);
}

void ShowHideViewerPanelItem::OnCreate() {
    button = Get<Button>();
    if (button) WhileAlive(button->onClick.Subscribe([this] { OnButtonClicked(); }));
    // The lookup happens once, so the panel must already be in a loaded scene when the item is
    // created. Without one, the item still changes its own colours when clicked.
    showHideViewerPanel = FindInScenes<ShowHideViewerPanel>();
    if (!button) Log::Error("{}: a side panel item needs a button on its object.", Owner().Path());
    if (showHideViewerPanel) {
        showHideViewerPanel->RegisterItem(*this);
    } else {
        Log::Error("{}: a side panel item needs an active ShowHideViewerPanel in the loaded scenes.", Owner().Path());
    }
    currentState = false;
    UpdateGraphics();
}

void ShowHideViewerPanelItem::OnButtonClicked() {
    // Flipped before the panel is told, because EnumVV_onChanged reads State() of the items during
    // that call.
    currentState = !currentState;
    if (showHideViewerPanel) showHideViewerPanel->ItemValueChanged(*this, currentState);
    UpdateGraphics();
}

void ShowHideViewerPanelItem::ForceNewState(bool state) {
    // Changes only this item and its colours. The panel relies on not being called back from here,
    // and the caller keeps currentItem right.
    currentState = state;
    UpdateGraphics();
}

void ShowHideViewerPanelItem::UpdateGraphics() {
    for (GraphicColorItem& row : graphicList) {
        if (!row.graphic) continue;
        const Color target = currentState ? row.On.Value() : row.Off.Value();
        // A fade time of about zero or an inactive item gets its colour at once. A running
        // cross-fade is stopped first, as it would go on to overwrite that colour.
        if (std::abs(fadeTime) < 1e-6f || !IsActive()) {
            row.m_ColorTweenRoutine.Stop();
            row.graphic->SetColor(target);
        } else {
            CrossFadeColor(row, target, fadeTime, true);
        }
    }
}

void ShowHideViewerPanelItem::CrossFadeColor(GraphicColorItem& g, Color targetColor, float duration,
                                             bool ignoreTimeScale) {
    g.m_ColorTweenRoutine.Stop();
    // Read after the old fade is stopped, so a change of mind halfway continues from the colour on
    // screen. The caller has already checked that the graphic exists.
    const Color start = g.graphic->GetColor();
    if (start == targetColor) return;
    g.m_ColorTweenRoutine = StartRoutine(Skin::CrossFadeGraphicColor(g.graphic, start, targetColor, duration, ignoreTimeScale));
}

ENGINE_REGISTER(ShowHideViewerPanel, ShowHideViewerPanelItem);

}  // namespace Morvane
