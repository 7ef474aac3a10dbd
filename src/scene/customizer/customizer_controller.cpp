/*
 * Turns a requested index into a stored, bounded choice and has the derived class show it.
 * SetValue and a loaded snapshot lead to Store, at once or, while the count is pending, through
 * SetValueOnceCounted. An index written straight into the shared variable skips Store, so it
 * raises no onValueChanged and is bounded only by ClampedIndex at the refresh. OnEnable runs
 * InitAsync and then a refresh.
 */
#include "scene/customizer/customizer_controller.h"

#include <nlohmann/json.hpp>

namespace Morvane::Customizer {

void ABaseMorvaneCustomItemController::Describe(Engine::TypeBuilder<ABaseMorvaneCustomItemController>& type) {
    type.Field("mValue", &ABaseMorvaneCustomItemController::mValue)
        .Field("onValueChanged", &ABaseMorvaneCustomItemController::onValueChanged)
        .Field("onControllerChanged", &ABaseMorvaneCustomItemController::onControllerChanged)
        .Property("Value", &ABaseMorvaneCustomItemController::Value, &ABaseMorvaneCustomItemController::SetValue)
        .Operation("Next", &ABaseMorvaneCustomItemController::Next)
        .Operation("Previous", &ABaseMorvaneCustomItemController::Previous)
        .Operation("Refresh", [](ABaseMorvaneCustomItemController& self) { self.Refresh(); });
}

// A null behaviour stays null through the dynamic_cast, so an unset optional handle may be passed.
void ResetHighlightTargets(Engine::Behaviour* behaviour) {
    if (auto* highlight = dynamic_cast<IHighlightTargets*>(behaviour)) highlight->ResetTarget();
}

int ABaseMorvaneCustomItemController::Value() const {
    return mValue.Value();
}

void ABaseMorvaneCustomItemController::SetValue(int value) {
    const Engine::Task<int> count = Count();
    if (!count.IsDone()) {
        // The list is still being built: keep the wish, and bring it in once the count is known.
        pendingValue = value;
        // One waiter serves repeated early calls: each overwrites pendingValue, so the last wish
        // is the one stored.
        if (!pendingSet.IsRunning()) pendingSet = SetValueOnceCounted();
        return;
    }
    // A failed count is treated as zero items. With 5 items, 9 becomes 4 and -2 becomes 0; with
    // none, 3 becomes -1.
    const int items = count.Succeeded() ? count.Result() : 0;
    Store(value < 0 ? 0 : std::min(value, items - 1));
}

Engine::Task<> ABaseMorvaneCustomItemController::SetValueOnceCounted() {
    const int items = co_await Count();
    // Store empties pendingValue, so a direct call that found the count ready in the meantime wins
    // over the older wish.
    if (!pendingValue) co_return;
    const int value = *pendingValue;
    pendingValue.reset();
    Store(value < 0 ? 0 : std::min(value, items - 1));
}

void ABaseMorvaneCustomItemController::Store(int clamped) {
    pendingValue.reset();
    // Next on the last of 5 items asks for 5, is clamped to 4 and ends here, without a refresh or
    // an event.
    if (clamped == Value()) return;
    mValue.SetValue(clamped);
    // With a valid variable, the subscription from ListenToVariable does the refresh while
    // enabled; another one here would apply the choice twice.
    if (!mValue.HasValidVariable()) Refresh();
    onValueChanged.Raise(clamped);
}

int ABaseMorvaneCustomItemController::ClampedIndex(int count) const {
    const int value = Value();
    // With count 0 the result is 0 or -1, neither a usable index, so callers must test for an
    // empty list first, as CurrentItem does.
    return value < 0 ? 0 : std::min(value, count - 1);
}

void ABaseMorvaneCustomItemController::SetVariableInt(Engine::Asset<DataType::IntVariable> variable) {
    if (variable == mValue.Variable) return;
    variableChanged.Reset();
    mValue.Variable = std::move(variable);
    if (!mValue.Variable) mValue.UseConstant = true;
    ListenToVariable();
    Refresh();
}

void ABaseMorvaneCustomItemController::ListenToVariable() {
    variableChanged.Reset();
    if (IsActiveAndEnabled() && mValue.HasValidVariable())
        variableChanged = mValue.Variable->onChanged.Subscribe([this] { Refresh(); });
}

void ABaseMorvaneCustomItemController::Refresh(Engine::Object* sender) {
    if (!isInit) return;
    currentRefreshTask = RefreshAsync(sender, Token());
}

void ABaseMorvaneCustomItemController::TriggerOnControllerchanged() {
    currentRefreshTask = RefreshAsync(nullptr, Token());
    onControllerChanged.Raise();
}

Engine::Task<int> ABaseMorvaneCustomItemController::GetObjectIndexAsync(std::string name, std::stop_token token) {
    const std::vector<ItemInfo> items = co_await GetAllItemsInfoAsync(token);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Null entries are skipped but keep their place: in a list of null and Oak, searching for
        // Oak gives 1.
        if (items[i] && co_await items[i]->GetObjectNameAsync() == name) co_return static_cast<int>(i);
    }
    co_return -1;
}

Engine::Task<bool> ABaseMorvaneCustomItemController::GetItemStateAsync(int i, std::stop_token) {
    co_return i == Value();
}

std::string ABaseMorvaneCustomItemController::DataKey() const {
    return Owner().Name();
}

Engine::Json ABaseMorvaneCustomItemController::Serialize() const {
    return Engine::Json{{"value", Value()}};
}

bool ABaseMorvaneCustomItemController::Deserialize(const Engine::Json& node) {
    if (!node.is_object()) return false;
    const auto value = node.find("value");
    if (value == node.end() || !value->is_number()) return false;
    // SetValue fits the loaded number to the present list: 7 becomes 4 when there are 5 items.
    SetValue(value->get<int>());
    return true;
}

void ABaseMorvaneCustomItemController::OnEnable() {
    // The old source must be stopped before it is replaced; afterwards nothing here could cancel
    // the tasks holding its token.
    tokenSource.request_stop();
    tokenSource = std::stop_source();
    ListenToVariable();
    OnEnableAsync(Token());
}

void ABaseMorvaneCustomItemController::OnDisable() {
    tokenSource.request_stop();
    variableChanged.Reset();
}

Engine::Task<> ABaseMorvaneCustomItemController::OnEnableAsync(std::stop_token token) {
    currentInitTask = InitAsync(token);
    co_await currentInitTask;
    if (token.stop_requested()) co_return;
    currentRefreshTask = RefreshAsync(nullptr, Token());
    co_await currentRefreshTask.Finished();
}

Engine::Task<> ABaseMorvaneCustomItemController::InitAsync(std::stop_token token) {
    if (isInit) co_return;
    co_await InitFunctionAsync(token);
    if (!token.stop_requested()) isInit = true;
}

}  // namespace Morvane::Customizer
