/*
 * Passes a choice, whether random, set directly or read from a snapshot, to the customizer on the
 * same object. The value lives in that customizer; this class keeps a cached handle that
 * Controller fills.
 */
#include "scene/customizer/random_customizer.h"

#include <nlohmann/json.hpp>

#include "engine/core/maths/random.h"

namespace Morvane::Customizer {

void RandomCustomizerController::Describe(Engine::TypeBuilder<RandomCustomizerController>& type) {
    type.Field("processAtEnable", &RandomCustomizerController::processAtEnable)
        .Property("Value", &RandomCustomizerController::Value, &RandomCustomizerController::SetValue)
        .Operation("Process", [](RandomCustomizerController& self) { self.Process(); });
}

ABaseMorvaneCustomItemController* RandomCustomizerController::Controller() {
    // An empty handle is looked up again at the next call, so a customizer added later is still
    // found.
    if (!cachedController) cachedController = Owner().Get<ABaseMorvaneCustomItemController>();
    return cachedController.Get();
}

int RandomCustomizerController::Value() const {
    const ABaseMorvaneCustomItemController* controller = cachedController.Get();
    return controller ? controller->Value() : -1;
}

void RandomCustomizerController::SetValue(int value) {
    if (ABaseMorvaneCustomItemController* controller = Controller()) controller->SetValue(value);
}

Engine::Task<> RandomCustomizerController::Process() {
    ABaseMorvaneCustomItemController* controller = Controller();
    if (!controller) co_return;
    const int count = co_await controller->Count();
    // The count may arrive after a wait, in which the customizer can go or be replaced. A count is
    // used on the customizer that gave it, or dropped.
    if (Controller() != controller) co_return;
    // The max keeps the upper bound from falling below 0 when the count is negative.
    controller->SetValue(Engine::Service<Engine::Random>().Range(0, std::max(count, 0)));
}

std::string RandomCustomizerController::DataKey() const {
    return Owner().Name();
}

Engine::Json RandomCustomizerController::Serialize() const {
    const ABaseMorvaneCustomItemController* controller = cachedController.Get();
    return Engine::Json{{"value", controller ? Engine::Json(controller->Value()) : Engine::Json(nullptr)}};
}

bool RandomCustomizerController::Deserialize(const Engine::Json& node) {
    if (!node.is_object()) return false;
    const auto value = node.find("value");
    // Serialize writes null when no customizer was cached. Null is not a number, so it is refused
    // here and the present choice stays.
    if (value == node.end() || !value->is_number()) return false;
    SetValue(value->get<int>());
    return true;
}

void RandomCustomizerController::OnEnable() {
    if (processAtEnable) Process();
}

}  // namespace Morvane::Customizer

ENGINE_REGISTER(Morvane::Customizer::RandomCustomizerController);
