/*
 * Does the work behind the fill templates of the header: for each element they call CreateItem,
 * which makes, records and binds one instance, and at the end they call Finish. Two lists carry
 * the state: the instances made, and the handles of the routines that make them. ClearList empties
 * both.
 */
#include "ui/widgets/list_adapter.h"

namespace Morvane {

using namespace Engine;

void UiListAdapter::Describe(TypeBuilder<UiListAdapter>& type) {
    type.Field("scroll", &UiListAdapter::scroll)
        .Field("parentLayout", &UiListAdapter::parentLayout)
        .Field("spawnTransform", &UiListAdapter::spawnTransform)
        .Field("templates", &UiListAdapter::templates)
        .Field("defaultAlignment", &UiListAdapter::defaultAlignment)
        .Field("restoreAlignmentOnEnable", &UiListAdapter::restoreAlignmentOnEnable)
        .Field("useRoutine", &UiListAdapter::useRoutine)
        .Field("delayInstanciate", &UiListAdapter::delayInstanciate)
        .Field("showNotification", &UiListAdapter::showNotification)
        .Field("notificationMessage", &UiListAdapter::notificationMessage)
        .Field("onPopulatefinished", &UiListAdapter::onPopulatefinished)
        .Operation("ClearList", &UiListAdapter::ClearList)
        .Operation("SetAlignment", &UiListAdapter::SetAlignment)
        .Operation("SetDefaultAlignment", &UiListAdapter::SetDefaultAlignment);
}

void UiListAdapter::OnEnable() {
    if (restoreAlignmentOnEnable) SetDefaultAlignment();
}

void UiListAdapter::SetAlignment(Alignment alignment) {
    if (!scroll) return;
    // The alignment's number is read as a cell of a 3 by 3 grid, row by row from the upper left.
    // Number 5 gives column 2 and row 1, so the position is (1, 0.5); row 0 gives y = 1, the top.
    const int a = static_cast<int>(alignment);
    scroll->SetNormalizedPosition({static_cast<float>(a % 3) * 0.5f, 1 - static_cast<float>(a / 3) * 0.5f});
}

void UiListAdapter::ClearList() {
    // A fill left running would add its remaining elements to the new list.
    for (RoutineHandle& fill : fills) fill.Stop();
    fills.clear();
    for (const auto& item : instanciatedGo) Destroy(item);
    instanciatedGo.clear();
}

// Counts rather than returning the size, because the handles of ended fills stay in the list until
// the next AddItems with useRoutine, or ClearList.
int UiListAdapter::RunningFills() const {
    return static_cast<int>(std::ranges::count_if(fills, [](const RoutineHandle& fill) { return fill.IsRunning(); }));
}

void UiListAdapter::CreateItem(const SceneObject* goTemplate, const std::function<void(SceneObject&)>& bind) {
    // The calling loop goes on after this return: a fill of 5 elements without a template logs 5
    // errors and still finishes.
    if (!goTemplate) {
        Log::Error("The list {} has no item template", Owner().Path());
        return;
    }
    SceneObject& made = Instantiate(*goTemplate, parentLayout ? parentLayout.Get() : &Owner());
    instanciatedGo.emplace_back(&made);
    if (spawnTransform) made.SetPosition(spawnTransform->Position());
    made.SetLocalScale(Vec3(1));
    made.SetActive(true);
    // Bound last, so the callback gets an instance that is already in Items(), placed, scaled and
    // set active.
    bind(made);
}

void UiListAdapter::Finish(const std::function<void()>& onFinished) {
    if (onFinished) onFinished();
    onPopulatefinished.Raise();
}

ENGINE_REGISTER(UiListAdapter);

}  // namespace Morvane
