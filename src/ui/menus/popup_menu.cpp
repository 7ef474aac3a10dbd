/*
 * Opens a list of entries from designer data under a button and closes it after a choice, a second
 * click or a lost selection. ShowPopup builds the entries and fades the list in; HidePopup fades
 * it out, and HidePopupFinish then destroys the entries. mOpened follows the request at once,
 * while the closing event waits for the end of the fade. Each entry keeps a handle to its menu and
 * an index into infos, through which it reads its looks and raises its action.
 */
#include "ui/menus/popup_menu.h"

#include "foundation/helpers/helpers.h"
#include "ui/motion/tweens.h"

namespace Morvane {

using namespace Engine;

void uiPopupMenu::uiPopupMenuitemInfo::Describe(TypeBuilder<uiPopupMenuitemInfo>& type) {
    type.Field("btnText", &uiPopupMenuitemInfo::btnText)
        .Field("btnSprite", &uiPopupMenuitemInfo::btnSprite)
        .Field("SpriteColor", &uiPopupMenuitemInfo::SpriteColor)
        .Field("action", &uiPopupMenuitemInfo::action);
}

void uiPopupMenu::Describe(TypeBuilder<uiPopupMenu>& type) {
    type.Base<Selectable>()
        .Field("itemTemplate", &uiPopupMenu::itemTemplate)
        .Field("itemsCanvasParent", &uiPopupMenu::itemsCanvasParent)
        .Field("fadeTime", &uiPopupMenu::fadeTime)
        .Field("scrollRect", &uiPopupMenu::scrollRect)
        .Field("resetScrollVector", &uiPopupMenu::resetScrollVector)
        .Field("infos", &uiPopupMenu::infos)
        .Field("onChange", &uiPopupMenu::onChange)
        .Property("Open", &uiPopupMenu::Open, &uiPopupMenu::SetOpen)
        .Operation("ShowPopup", &uiPopupMenu::ShowPopup)
        .Operation("HidePopup", &uiPopupMenu::HidePopup);
}

void uiPopupMenu::Init() {
    if (isInit) return;
    isInit = true;
    if (!itemsCanvasParent) return;
    itemsCanvasParent->SetAlpha(0);
    itemsCanvasParent->Owner().SetActive(false);
}

void uiPopupMenu::OnEnable() {
    Selectable::OnEnable();
    Init();
}

void uiPopupMenu::OnDisable() {
    Selectable::OnDisable();
    // Closes without a fade, so the entries are gone as soon as the menu is disabled. The closing
    // event is raised here even if the list was not open.
    HidePopupFinish();
}

void uiPopupMenu::SetOpen(bool value) {
    if (value == mOpened) return;
    if (value) {
        ShowPopup();
    } else {
        HidePopup();
    }
}

void uiPopupMenu::OnPointerClick(PointerEventData&) {
    if (IsUsable()) SetOpen(!mOpened);
}

void uiPopupMenu::ShowPopup() {
    // A close still waiting from an earlier deselection would otherwise shut the list that is
    // being opened.
    delayedClose.Stop();
    mOpened = true;
    if (!itemsCanvasParent) return;
    itemsCanvasParent->Owner().SetActive(true);
    // When the list is reopened during its fade-out, the entries still exist and are used again.
    // Changes to infos therefore add or remove entries only after a full close.
    if (itemList.empty() && itemTemplate) {
        for (const uiPopupMenuitemInfo& info : infos) {
            SceneObject& made = Instantiate(*itemTemplate, &itemsCanvasParent->Owner());
            // Lets the template itself stay inactive in the scene.
            made.SetActive(true);
            auto* item = made.Get<uiPopupMenuItem>();
            if (!item) {
                Log::Error("Can't find uiPopupMenuItem");
                return;
            }
            // info has to be the element inside infos and not a copy, because Init works out the
            // index from its address.
            item->Init(*this, info);
            itemList.emplace_back(item);
        }
    }
    if (scrollRect) scrollRect->SetNormalizedPosition(resetScrollVector);
    onChange.Raise(true);
    UiAlphaFade::FadeAlpha(itemsCanvasParent->Owner(), itemsCanvasParent->Alpha(), 1, fadeTime);
}

void uiPopupMenu::HidePopup() {
    // Set before the fade, so a click during the fade-out opens the list again instead of asking
    // for another close.
    mOpened = false;
    if (!itemsCanvasParent) return HidePopupFinish();
    UiAlphaFade::FadeAlpha(itemsCanvasParent->Owner(), itemsCanvasParent->Alpha(), 0, fadeTime,
                           [self = Handle<uiPopupMenu>(this)] {
                               if (self) self->HidePopupFinish();
                           });
}

void uiPopupMenu::HidePopupFinish() {
    mOpened = false;
    for (const auto& item : itemList) {
        if (item) Destroy(item->Owner());
    }
    itemList.clear();
    if (itemsCanvasParent) {
        itemsCanvasParent->SetAlpha(0);
        itemsCanvasParent->Owner().SetActive(false);
    }
    onChange.Raise(false);
}

bool uiPopupMenu::AnEntryIsHeld() const {
    for (const auto& item : itemList) {
        if (item && item->State() == SelectionState::Pressed) return true;
    }
    return false;
}

void uiPopupMenu::OnDeselect() {
    Selectable::OnDeselect();
    if (!Owner().IsActiveInHierarchy()) return;
    // Pressing an entry can take the selection from this button. Closing right here could remove
    // the entry before its click arrives, so the close is put off.
    delayedClose = StartRoutine(VornTools::Helpers::InvokeWaitEndFrame(
        [self = Handle<uiPopupMenu>(this)] {
            if (self) self->DelayedDeselect();
        },
        5));
}

void uiPopupMenu::DelayedDeselect() {
    // A choice made during the wait has already closed the list; stopping here avoids a second
    // fade and a second closing event.
    if (!mOpened) return;
    // A long press on an entry would otherwise lose the list, and the choice, before the release.
    if (AnEntryIsHeld()) {
        delayedClose = StartRoutine([self = Handle<uiPopupMenu>(this)]() -> Routine {
            // The wait also ends when the menu is destroyed. After the release the whole check
            // runs again, since the click may have closed the list in the meantime.
            co_await Until([self] { return !self || !self->AnEntryIsHeld(); });
            if (self) self->DelayedDeselect();
        });
        return;
    }
    mOpened = false;
    HidePopup();
}

void uiPopupMenuItem::Describe(TypeBuilder<uiPopupMenuItem>& type) {
    type.Base<Selectable>().Field("image", &uiPopupMenuItem::image).Field("text", &uiPopupMenuItem::text);
}

void uiPopupMenuItem::Init(uiPopupMenu& owner, const uiPopupMenu::uiPopupMenuitemInfo& entry) {
    menu = &owner;
    // The distance from the start of the array gives the index, so the third element yields 2. An
    // index stays usable when the vector moves its elements, which a stored pointer would not.
    index = static_cast<int>(&entry - owner.infos.data());
    Refresh();
}

void uiPopupMenuItem::Refresh() {
    // infos can shrink after the entry was made, so the index is checked at each use.
    if (!menu || index < 0 || index >= static_cast<int>(menu->infos.size())) return;
    const auto& info = menu->infos[index];
    if (image) {
        // An entry without a sprite keeps the one from the template, while the colour is applied
        // either way.
        if (info.btnSprite) image->sprite = info.btnSprite;
        image->SetColor(info.SpriteColor);
    }
    if (text) text->SetText(info.btnText);
}

void uiPopupMenuItem::OnPointerClick(PointerEventData&) {
    if (!menu || index < 0 || index >= static_cast<int>(menu->infos.size())) return;
    menu->infos[index].action.Raise();
    // The action may have destroyed or closed the menu, so both are tested again before hiding it.
    if (menu && menu->Open()) menu->HidePopup();
}

ENGINE_REGISTER(uiPopupMenu, uiPopupMenuItem);

}  // namespace Morvane
