/*
 * Ties toggles and the visibility of objects to data variables. In the toggle bindings a change by
 * the user goes through OnToggleChanged into the variable, and a change of the variable goes
 * through Refresh back to the toggle, so toggles that share a variable act as one choice.
 * EnumToggleSwitcherMenu builds such toggles from a template, filling in their fields before it
 * refreshes them. DisplayEnumFlag instead listens to its rows directly and rewrites a shared list
 * of selected values. ToggleGroupCheck and BooleanActivatorBinding only react, by raising an event
 * and by switching objects.
 */
#include "bindings/widgets/toggle_bindings.h"

#include "bindings/widgets/text_bindings.h"

namespace Morvane::Bindings {
namespace {

// The subscription lasts as long as the binding lives, not just while it is enabled, so callers
// must ask for it only once; their isInit flag sees to that. Without a toggle on the object the
// returned handle is empty, and the callers check for this.
Engine::Handle<Engine::Toggle> ListenToToggle(Engine::Behaviour& binding, const std::function<void(bool)>& handler) {
    Engine::Toggle* toggle = binding.Get<Engine::Toggle>();
    if (toggle) binding.WhileAlive(toggle->onValueChanged.Subscribe(handler));
    return toggle;
}

}  // namespace

// Boolean

void ToggleBooleanBinding::Describe(Engine::TypeBuilder<ToggleBooleanBinding>& type) {
    type.Field("bindedValue", &ToggleBooleanBinding::bindedValue)
        .Operation("Refresh", &ToggleBooleanBinding::Refresh)
        .Operation("OnToggleChanged", &ToggleBooleanBinding::OnToggleChanged);
}

void ToggleBooleanBinding::Init() {
    // OnEnable comes here each time, and a second pass would add a second listener. A toggle that
    // was not found the first time is not looked for again.
    if (isInit) return;
    isInit = true;
    mToggle = ListenToToggle(*this, [this](bool on) { OnToggleChanged(on); });
}

void ToggleBooleanBinding::OnEnable() {
    // Must run before Refresh, which does nothing until mToggle is found.
    Init();
    Refresh();
    if (bindedValue) WhileEnabled(bindedValue->onChanged.Subscribe([this] { Refresh(); }));
}

void ToggleBooleanBinding::Refresh() {
    if (mToggle && bindedValue) mToggle->SetIsOn(bindedValue->Value());
}

void ToggleBooleanBinding::OnToggleChanged(bool on) {
    if (bindedValue) bindedValue->Set(on);
}

// Integer

void ToggleIntBinding::Describe(Engine::TypeBuilder<ToggleIntBinding>& type) {
    type.Field("bindedValue", &ToggleIntBinding::bindedValue)
        .Field("reference", &ToggleIntBinding::reference)
        .Field("allowOff", &ToggleIntBinding::allowOff)
        .Field("offValue", &ToggleIntBinding::offValue)
        .Operation("Refresh", &ToggleIntBinding::Refresh)
        .Operation("OnToggleChanged", &ToggleIntBinding::OnToggleChanged);
}

void ToggleIntBinding::Init() {
    // Keeps it to one listener, however often the object is enabled.
    if (isInit) return;
    isInit = true;
    mToggle = ListenToToggle(*this, [this](bool on) { OnToggleChanged(on); });
}

void ToggleIntBinding::OnEnable() {
    Init();
    Refresh();
    if (bindedValue) WhileEnabled(bindedValue->onChanged.Subscribe([this] { Refresh(); }));
}

void ToggleIntBinding::Refresh() {
    // With a reference of 2, the toggle is on while the variable holds 2 and off for any other
    // value.
    if (mToggle && bindedValue) mToggle->SetIsOn(bindedValue->Value() == reference);
}

void ToggleIntBinding::OnToggleChanged(bool on) {
    if (!bindedValue) return;
    if (on) {
        bindedValue->Set(reference);
    } else if (allowOff && bindedValue->Value() == reference) {
        // The test on the value tells a switch-off by the user from one caused by another toggle.
        // Take toggles for 1 and 2: pressing 2 sets the variable to 2, and toggle 1 then goes off.
        // The variable no longer equals its reference, so it does not write offValue over the new
        // choice.
        bindedValue->Set(offValue);
    } else if (Owner().IsActiveInHierarchy()) {
        // Switched off by the user while it still stands for the value, or by another toggle taking the value:
        // either way the toggle shows the variable again once the frame is over.
        StartRoutine(DelayedSync());
    }
}

// Reads the variable only after the wait, so the toggle shows whatever the frame's handlers left
// there. With a reference of 1, a variable of 1 and allowOff false, switching off leaves the
// variable alone and the toggle comes on again here.
Engine::Routine ToggleIntBinding::DelayedSync() {
    co_await Engine::EndOfFrame();
    // Both handles are tested again because either may have gone during the wait.
    if (mToggle && bindedValue) mToggle->SetIsOn(bindedValue->Value() == reference);
}

// Enumeration

void ToggleEnumBinding::Describe(Engine::TypeBuilder<ToggleEnumBinding>& type) {
    type.Field("data", &ToggleEnumBinding::data)
        .Field("bindedValue", &ToggleEnumBinding::bindedValue)
        .Field("allowOff", &ToggleEnumBinding::allowOff)
        .Field("offValue", &ToggleEnumBinding::offValue)
        .Field("compareAsPath", &ToggleEnumBinding::compareAsPath)
        .Operation("Refresh", &ToggleEnumBinding::Refresh)
        .Operation("ForceRefresh", &ToggleEnumBinding::ForceRefresh)
        .Operation("OnToggleChanged", &ToggleEnumBinding::OnToggleChanged);
}

// Without asPath the match is exact, including upper and lower case.
bool ToggleEnumBinding::CompareStringValue(std::string_view a, std::string_view b, bool asPath) {
    return asPath ? SanitizeAsPath(a) == SanitizeAsPath(b) : a == b;
}

void ToggleEnumBinding::Init() {
    if (isInit) return;
    isInit = true;
    mToggle = ListenToToggle(*this, [this](bool on) { OnToggleChanged(on); });
}

// For code that fills in the fields itself, as EnumToggleSwitcherMenu::Create does. Init comes
// first because the object may not have been enabled yet, and Refresh needs the toggle.
void ToggleEnumBinding::ForceRefresh() {
    Init();
    Refresh();
}

void ToggleEnumBinding::OnEnable() {
    Init();
    Refresh();
    if (bindedValue) WhileEnabled(bindedValue->onChanged.Subscribe([this] { Refresh(); }));
}

void ToggleEnumBinding::Refresh() {
    if (!data.enumData || !bindedValue || !mToggle) return;
    const std::string& value = bindedValue->Value();
    // A value the enumeration does not accept is logged and leaves the toggle as it was, rather
    // than switching it off.
    if (!data.enumData->IsValide(value, true, compareAsPath)) {
        Engine::Log::Info("[ToggleEnumBinding] binded value is not valid : {} => {}", Name(), value);
        return;
    }
    mToggle->SetIsOn(CompareStringValue(value, data.value, compareAsPath));
}

void ToggleEnumBinding::OnToggleChanged(bool on) {
    if (!bindedValue) return;
    if (on) {
        // Writes this toggle's own spelling, which under compareAsPath can differ from an equal
        // value the variable held before.
        bindedValue->Set(data.value);
    } else if (allowOff && CompareStringValue(bindedValue->Value(), data.value, compareAsPath)) {
        // Reached only while the variable still stands for this toggle, so a toggle that goes off
        // because another was chosen does not overwrite that choice.
        bindedValue->Set(offValue);
    } else if (Owner().IsActiveInHierarchy()) {
        // The variable stays as it is and the toggle is set from it again at the end of the frame.
        // An inactive object starts no routine; its next OnEnable refreshes it.
        StartRoutine(DelayedSync());
    }
}

Engine::Routine ToggleEnumBinding::DelayedSync() {
    co_await Engine::EndOfFrame();
    // Compares without the validity test of Refresh, so the toggle is set even for a value outside
    // the enumeration.
    if (mToggle && bindedValue) mToggle->SetIsOn(CompareStringValue(bindedValue->Value(), data.value, compareAsPath));
}

// Any toggle on

void ToggleGroupCheck::Describe(Engine::TypeBuilder<ToggleGroupCheck>& type) {
    type.Field("toggleList", &ToggleGroupCheck::toggleList)
        .Field("onAnyTogglesOn", &ToggleGroupCheck::onAnyTogglesOn)
        .Property("State", &ToggleGroupCheck::State, &ToggleGroupCheck::SetState)
        .Operation("OnToggleChange", &ToggleGroupCheck::OnToggleChange);
}

void ToggleGroupCheck::SetState(bool value) {
    if (value == mState) return;
    // Stored before the event is raised, so a listener that reads State gets the new value.
    mState = value;
    onAnyTogglesOn.Raise(value);
}

// Empty handles count as off, and an empty list gives false.
bool ToggleGroupCheck::AnyTogglesOn() const {
    return std::ranges::any_of(toggleList, [](const auto& toggle) { return toggle && toggle->IsOn(); });
}

// The argument is not used, since one toggle going off says nothing about the others. With two on,
// switching one off still gives true, and SetState raises nothing.
void ToggleGroupCheck::OnToggleChange(bool) {
    SetState(AnyTogglesOn());
}

void ToggleGroupCheck::OnEnable() {
    for (const auto& toggle : toggleList) {
        if (toggle) WhileEnabled(toggle->onValueChanged.Subscribe([this](bool on) { OnToggleChange(on); }));
    }
}

// Menu of enumeration values

void EnumToggleSwitcherMenu::Describe(Engine::TypeBuilder<EnumToggleSwitcherMenu>& type) {
    // The member ends in an underscore because "template" is a C++ keyword; the described name
    // does not.
    type.Field("template", &EnumToggleSwitcherMenu::template_)
        .Field("parent", &EnumToggleSwitcherMenu::parent)
        .Field("enumVariable", &EnumToggleSwitcherMenu::enumVariable)
        .Field("currentVariable", &EnumToggleSwitcherMenu::currentVariable)
        .Field("autobindText", &EnumToggleSwitcherMenu::autobindText)
        .Field("translateText", &EnumToggleSwitcherMenu::translateText)
        .Operation("Populate", &EnumToggleSwitcherMenu::Populate)
        .Operation("Clear", &EnumToggleSwitcherMenu::Clear)
        .Operation("Refresh", &EnumToggleSwitcherMenu::Refresh);
}

void EnumToggleSwitcherMenu::Clear() {
    for (const auto& copy : instanciatedList) {
        // A copy may already have been destroyed elsewhere, which leaves its handle empty.
        if (copy) Engine::DestroyNow(copy);
    }
    instanciatedList.clear();
}

void EnumToggleSwitcherMenu::Populate() {
    // Clears before the check, so a menu that has lost its enumeration or template ends up empty
    // instead of keeping old toggles.
    Clear();
    if (!enumVariable || !template_) return;
    for (const std::string& value : enumVariable->All()) Create(value);
}

void EnumToggleSwitcherMenu::Create(const std::string& value) {
    Engine::SceneObject& copy = Engine::Instantiate(*template_, parent ? parent.Get() : &Owner());
    // Recorded before the binding is looked for, so Clear also removes a copy that has none.
    instanciatedList.emplace_back(&copy);
    auto* binding = copy.FindInChildren<ToggleEnumBinding>();
    if (!binding) return;
    // All three fields must be set before ForceRefresh below: Refresh returns early without an
    // enumeration or a variable, and it compares against data.value.
    binding->data.enumData = enumVariable;
    binding->data.value = value;
    binding->bindedValue = currentVariable;
    if (autobindText) {
        if (Engine::Label* label = PlainLabelIn(copy)) {
            if (translateText) {
                // Hands over the term itself, not a translated text. A TermLabel already in the
                // template is reused.
                label->Owner().GetOrAdd<Engine::TermLabel>().SetTerm(value);
            } else {
                label->SetText(value);
            }
        }
        // Searched for on its own because PlainLabelIn passes over rich labels; a template may
        // hold either kind or both.
        if (auto* rich = copy.FindInChildren<Engine::RichLabel>(Engine::Inactive::Include)) {
            if (translateText) {
                rich->Owner().GetOrAdd<Engine::TermLabel>().SetTerm(value);
            } else {
                rich->SetText(value);
            }
        }
    }
    binding->ForceRefresh();
}

// Several values chosen

void DisplayEnumFlag::Describe(Engine::TypeBuilder<DisplayEnumFlag>& type) {
    type.Field("itemModel", &DisplayEnumFlag::itemModel).Operation("Refresh", &DisplayEnumFlag::Refresh);
}

void DisplayEnumFlag::SetFlag(std::shared_ptr<DataType::EnumFlag> flag) {
    // Compares the pointers, not the contents: after a change inside the same flag, Refresh must
    // be called directly. A null flag removes the rows.
    if (flag == _flag) return;
    _flag = std::move(flag);
    Refresh();
}

void DisplayEnumFlag::Refresh() {
    // The listeners go first, so that destroying the toggles does not call RefreshValue on lists
    // that are half cleared.
    rowSubscriptions.clear();
    for (const auto& toggle : mItems) {
        if (toggle) Engine::DestroyNow(toggle->Owner());
    }
    mItems.clear();
    rowValues.clear();
    if (!_flag || !_flag->enumData || !itemModel) return;
    for (const std::string& value : _flag->enumData->All()) {
        Engine::SceneObject& row = Engine::Instantiate(*itemModel, &Owner());
        row.SetActive(true);
        auto* toggle = row.FindInChildren<Engine::Toggle>(Engine::Inactive::Include);
        if (Engine::Label* label = PlainLabelIn(row)) label->SetText(value);
        // A row without a toggle still shows its label but enters none of the lists, which keeps
        // mItems and rowValues matched index by index.
        if (!toggle) continue;
        // Set before the subscription below. With A and C selected, a handler already listening
        // while row A is switched on would rewrite the selection from the rows made so far,
        // leaving A and losing C.
        toggle->SetIsOn(_flag->IsSelected(value, false));
        mItems.emplace_back(toggle);
        rowValues.push_back(value);
        rowSubscriptions.push_back(toggle->onValueChanged.Subscribe([this](bool on) { RefreshValue(on); }));
    }
}

// Starts again from an empty list instead of adding or removing one value, so the result follows
// the order of the enumeration: choosing C and then A gives A, C.
void DisplayEnumFlag::RefreshValue(bool) {
    if (!_flag || !_flag->enumData) return;
    // A reference to the flag's own list, so other holders of the flag see the new selection.
    auto& selected = *_flag->selected;
    selected.clear();
    // By the value each row stands for: the enumeration may have changed since the rows were made.
    for (const std::string& value : _flag->enumData->All()) {
        const auto row = std::ranges::find(rowValues, value);
        // A value added since the rows were made has no row and is left out. One removed since is
        // not visited at all, so it drops out of the selection.
        if (row == rowValues.end()) continue;
        const auto& toggle = mItems[static_cast<std::size_t>(row - rowValues.begin())];
        if (toggle && toggle->IsOn()) selected.push_back(value);
    }
    // Called last, when the selection is complete.
    if (onChange) onChange();
}

// Objects shown by a boolean

void BooleanActivatorBindingItem::Describe(Engine::TypeBuilder<BooleanActivatorBindingItem>& type) {
    type.Field("sceneObjectSet", &BooleanActivatorBindingItem::sceneObjectSet)
        .Field("sceneObjectList", &BooleanActivatorBindingItem::sceneObjectList)
        .Field("persistentReferenceList", &BooleanActivatorBindingItem::persistentReferenceList);
}

// Empty handles are skipped, and so is a missing set. An object named in more than one place
// simply gets the same state again.
void BooleanActivatorBindingItem::ProcessState(bool active) const {
    if (sceneObjectSet) {
        for (const auto& object : sceneObjectSet->Items) {
            if (object) object->SetActive(active);
        }
    }
    for (const auto* list : {&sceneObjectList, &persistentReferenceList}) {
        for (const auto& object : *list) {
            if (object) object->SetActive(active);
        }
    }
}

void BooleanActivatorBinding::Describe(Engine::TypeBuilder<BooleanActivatorBinding>& type) {
    type.Field("mValue", &BooleanActivatorBinding::mValue)
        .Field("normalSet", &BooleanActivatorBinding::normalSet)
        .Field("inverseSet", &BooleanActivatorBinding::inverseSet);
}

void BooleanActivatorBinding::OnEnable() {
    // With no variable, the objects keep the state they had.
    if (!mValue) return;
    WhileEnabled(mValue->onChanged.Subscribe([this] { MValue_OnChanged(); }));
    // Applies the current value at once, since the subscription alone would wait for the next
    // change.
    MValue_OnChanged();
}

void BooleanActivatorBinding::MValue_OnChanged() {
    if (!mValue) return;
    normalSet.ProcessState(mValue->Value());
    // Runs second, so it decides for an object listed in both sets: while the value is true, such
    // an object is switched on and then off.
    inverseSet.ProcessState(!mValue->Value());
}

ENGINE_REGISTER(ToggleBooleanBinding, ToggleIntBinding, ToggleEnumBinding, ToggleGroupCheck, EnumToggleSwitcherMenu,
                DisplayEnumFlag, BooleanActivatorBinding);

}  // namespace Morvane::Bindings
