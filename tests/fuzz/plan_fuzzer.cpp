// A plan document of any bytes: it reads and resolves, and its rooms are found, or it is refused.

#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/text/xml.h"
#include "spaceplanner/model/plan_scene.h"

using Morvane::SpacePlanner::SpacePlannerScene;

// Reads the bytes as XML into one fresh plan, then takes that same plan through loading, room
// finding, saving and deletion, in this order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto plan = SpacePlannerScene::Create();
    try {
        Engine::ReadXml(text, {&Engine::TypeOf<SpacePlannerScene>(), plan.get()}, "the fuzzed plan");
    } catch (const std::exception&) {
        return 0;
    }
    for (const auto& element : plan->elementList)
        if (!element) return 0;
    // The loading step stands first, so it runs for plans of any size; the elements are counted
    // after it, and 399 go on while 400 skip to the deletion.
    if (plan->OnSceneDeserializedDone() && plan->elementList.size() < 400) {
        plan->ProcessNewLoops(SpacePlannerScene::CalculateLoops3(*plan, false));
        plan->OnSceneSerializingStart();
        Engine::ToXml(*plan);
    }
    plan->DeleteAllElements();
    return 0;
}
