#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"
#include "foundation/data/sets.h"

namespace Morvane::Bindings {

/// A toggle that shows and writes a boolean variable.
class ToggleBooleanBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ToggleBooleanBinding>& type);

    Engine::Asset<DataType::BooleanVariable> bindedValue;

    void Init();
    void Refresh();
    void OnToggleChanged(bool on);

private:
    void OnEnable() override;

    Engine::Handle<Engine::Toggle> mToggle;
    bool isInit = false;
};

/// A toggle that stands for one value of an integer variable: several of them on one variable make a choice of
/// one, with no code. The user cannot switch the lit one off unless `allowOff`, which then writes `offValue`.
class ToggleIntBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ToggleIntBinding>& type);

    Engine::Asset<DataType::IntVariable> bindedValue;
    int reference = 0;
    bool allowOff = false;
    int offValue = 0;

    void Init();
    void Refresh();
    void OnToggleChanged(bool on);

private:
    void OnEnable() override;
    Engine::Routine DelayedSync();

    Engine::Handle<Engine::Toggle> mToggle;
    bool isInit = false;
};

/// A toggle that stands for one value of an enumeration, held in a text variable.
class ToggleEnumBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ToggleEnumBinding>& type);

    DataType::EnumState data;
    Engine::Asset<DataType::StringVariable> bindedValue;
    bool allowOff = false;
    std::string offValue;
    bool compareAsPath = false;  ///< "a/b" and "a\b" are the same value.

    void Init();
    void Refresh();
    void ForceRefresh();
    void OnToggleChanged(bool on);

    static bool CompareStringValue(std::string_view a, std::string_view b, bool asPath);
    static std::string SanitizeAsPath(std::string_view text) { return DataType::EnumVariable::SanitizeAsPath(text); }

private:
    void OnEnable() override;
    Engine::Routine DelayedSync();

    Engine::Handle<Engine::Toggle> mToggle;
    bool isInit = false;
};

/// Tells whether any toggle of its list is on, each time that changes.
class ToggleGroupCheck : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ToggleGroupCheck>& type);

    std::vector<Engine::Handle<Engine::Toggle>> toggleList;
    Engine::DesignerEvent<bool> onAnyTogglesOn;

    bool State() const { return mState; }
    /// Raises onAnyTogglesOn when it changes.
    void SetState(bool value);
    bool AnyTogglesOn() const;
    void OnToggleChange(bool on);
    void Init() { isInit = true; }

private:
    void OnEnable() override;

    bool isInit = false;
    bool mState = false;
};

/// Builds one toggle from a template for each value of an enumeration, each tied to the chosen value.
class EnumToggleSwitcherMenu : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<EnumToggleSwitcherMenu>& type);

    Engine::Asset<Engine::Template> template_;
    Engine::Handle<Engine::SceneObject> parent;
    Engine::Asset<DataType::EnumVariable> enumVariable;
    Engine::Asset<DataType::StringVariable> currentVariable;
    bool autobindText = true;
    bool translateText = true;  ///< The labels show each value as a term in the current language.

    void Populate();
    void Clear();
    void Create(const std::string& value);
    void Refresh() { Populate(); }

    template <class T>
    static T& GetOrAddComponent(Engine::SceneObject& object) {
        return object.GetOrAdd<T>();
    }

private:
    void OnEnable() override { Populate(); }
    void OnDisable() override { Clear(); }

    std::vector<Engine::Handle<Engine::SceneObject>> instanciatedList;
};

/// A checkbox list of the values of an enumeration, for a choice of several. Code hands it the choice.
class DisplayEnumFlag : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<DisplayEnumFlag>& type);

    Engine::Asset<Engine::Template> itemModel;  ///< One row: a toggle and a label.
    std::function<void()> onChange;

    const std::shared_ptr<DataType::EnumFlag>& Flag() const { return _flag; }
    /// Rebuilds the rows when it is another flag.
    void SetFlag(std::shared_ptr<DataType::EnumFlag> flag);
    void Refresh();
    /// Rewrites the flag's list in place from the rows that are on.
    void RefreshValue(bool on);

private:
    std::shared_ptr<DataType::EnumFlag> _flag;
    std::vector<Engine::Handle<Engine::Toggle>> mItems;
    std::vector<std::string> rowValues;  ///< The value that each toggle of mItems stands for.
    std::vector<Engine::Subscription> rowSubscriptions;
};

/// Objects to switch together: from a set, a list, and references that may lie in other scenes.
struct BooleanActivatorBindingItem {
    static void Describe(Engine::TypeBuilder<BooleanActivatorBindingItem>& type);

    Engine::Asset<DataType::SceneObjectSet> sceneObjectSet;
    std::vector<Engine::Handle<Engine::SceneObject>> sceneObjectList;
    std::vector<Engine::Handle<Engine::SceneObject>> persistentReferenceList;  ///< Written "@id".

    void ProcessState(bool active) const;
};

/// Shows one set of objects while a boolean variable is true and another while it is false.
class BooleanActivatorBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<BooleanActivatorBinding>& type);

    Engine::Asset<DataType::BooleanVariable> mValue;
    BooleanActivatorBindingItem normalSet;
    BooleanActivatorBindingItem inverseSet;

    void MValue_OnChanged();

private:
    void OnEnable() override;
};

}  // namespace Morvane::Bindings
