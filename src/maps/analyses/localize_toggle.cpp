/*
 * Keeps a master button and its icon in step with a group of toggles. Items join the group through
 * Add when they are enabled and call Refresh on every change of their toggle; Refresh recounts the
 * members rather than tracking single changes. A press goes the other way, from OnClickButton
 * through ForceToggleState to each toggle.
 */
#include "maps/analyses/localize_toggle.h"

using namespace Engine;

void LocalizeToggle::Describe(TypeBuilder<LocalizeToggle>& type) {
    type.Field("items", &LocalizeToggle::items)
        .Field("localizeBtn", &LocalizeToggle::localizeBtn)
        .Field("iconBtn", &LocalizeToggle::iconBtn)
        .Field("spriteAllChecked", &LocalizeToggle::spriteAllChecked)
        .Field("spriteNone", &LocalizeToggle::spriteNone)
        .Field("spriteSomeChecked", &LocalizeToggle::spriteSomeChecked)
        .Property("checkedCount", &LocalizeToggle::CheckedCount)
        .Operation("Refresh", &LocalizeToggle::Refresh)
        .Operation("OnClickButton", &LocalizeToggle::OnClickButton);
}

void LocalizeToggle::OnEnable() {
    if (!localizeBtn) localizeBtn = Get<Button>();
    if (localizeBtn) WhileEnabled(localizeBtn->onClick.Subscribe([this] { OnClickButton(); }));
    Refresh();
}

int LocalizeToggle::CheckedCount() const {
    // An entry whose item is gone, or whose object has no toggle, counts as off.
    return static_cast<int>(std::ranges::count_if(items, [](const auto& item) { return item && item->State(); }));
}

void LocalizeToggle::Refresh() {
    if (!iconBtn) return;
    const int on = CheckedCount();
    // Zero is tested first, so an empty list shows spriteNone although 0 also equals its size.
    // With three members, two on gives spriteSomeChecked.
    const auto& sprite = on == 0                                ? spriteNone
                         : on == static_cast<int>(items.size()) ? spriteAllChecked
                                                                : spriteSomeChecked;
    if (iconBtn->sprite != sprite) iconBtn->SetSprite(sprite);
}

void LocalizeToggle::OnClickButton() {
    // A mixed group is switched on first: 2 of 3 on gives true, and only 3 of 3 gives false.
    const bool all = CheckedCount() != static_cast<int>(items.size());
    // A copy: the members' listeners may change the list.
    const auto members = items;
    for (const auto& item : members) {
        if (item) item->ForceToggleState(all);
    }
    // Members that were listed but never enabled do not tell this group of their change.
    Refresh();
}

void LocalizeToggle::Add(LocalizeToggleItem& item) {
    // An item is enabled again and again but must be listed once, or the count and the size would
    // both be off.
    if (std::ranges::find(items, Handle<LocalizeToggleItem>(item)) == items.end()) items.emplace_back(item);
    Refresh();
}

// ------------------------------------------------------------------------------------------------------------------

void LocalizeToggleItem::Describe(TypeBuilder<LocalizeToggleItem>& type) {
    type.Field("localizeToggle", &LocalizeToggleItem::localizeToggle)
        .Property("State", &LocalizeToggleItem::State)
        .Operation("ForceToggleState", &LocalizeToggleItem::ForceToggleState);
}

Toggle* LocalizeToggleItem::FindToggle() const {
    if (!toggle) toggle = Get<Toggle>();
    return toggle.Get();
}

bool LocalizeToggleItem::State() const {
    const Toggle* found = FindToggle();
    return found && found->IsOn();
}

void LocalizeToggleItem::ForceToggleState(bool state) {
    if (Toggle* found = FindToggle()) found->SetIsOn(state);
}

// The new value is not needed, since Refresh counts all members again.
void LocalizeToggleItem::OnToggleChanged(bool /*value*/) {
    if (localizeToggle) localizeToggle->Refresh();
}

void LocalizeToggleItem::OnEnable() {
    if (!localizeToggle) localizeToggle = FindInScenes<LocalizeToggle>();
    // Add also refreshes the icon, so the toggle's present state shows before its first change.
    if (localizeToggle) localizeToggle->Add(*this);
    if (Toggle* found = FindToggle()) {
        WhileEnabled(found->onValueChanged.Subscribe([this](bool value) { OnToggleChanged(value); }));
    }
}

ENGINE_REGISTER(LocalizeToggle, LocalizeToggleItem);
