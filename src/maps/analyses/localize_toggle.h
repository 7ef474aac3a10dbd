#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

class LocalizeToggleItem;

/// The master button of a group of the map's analysis toggles: a press switches every member on, or every member
/// off when all were on, and its icon shows whether none, some or all of them are on. What each toggle shows is
/// wired in the scene to its own change event.
class LocalizeToggle : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LocalizeToggle>& type);

    std::vector<Engine::Handle<LocalizeToggleItem>> items;  ///< Listed by the designer, or as members register.
    Engine::Handle<Engine::Button> localizeBtn;             ///< Empty: the button on the same object.
    Engine::Handle<Engine::Image> iconBtn;
    Engine::Asset<Engine::Sprite> spriteAllChecked;
    Engine::Asset<Engine::Sprite> spriteNone;
    Engine::Asset<Engine::Sprite> spriteSomeChecked;

    void Refresh();
    void OnClickButton();
    /// Lists a member once, and shows the group's state with it.
    void Add(LocalizeToggleItem& item);
    /// How many members are on.
    int CheckedCount() const;

private:
    void OnEnable() override;
};

/// Makes the toggle on its object a member of a group under a LocalizeToggle: the one named, or else the first of the
/// loaded scenes.
class LocalizeToggleItem : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LocalizeToggleItem>& type);

    Engine::Handle<LocalizeToggle> localizeToggle;
    mutable Engine::Handle<Engine::Toggle> toggle;  ///< The toggle on the same object, found on first use.

    bool State() const;
    /// Sets the toggle, which tells its listeners when the value changes.
    void ForceToggleState(bool state);
    void OnToggleChanged(bool value);

private:
    void OnEnable() override;
    Engine::Toggle* FindToggle() const;
};
