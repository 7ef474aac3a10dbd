/*
 * Describes the base data asset's note and operations to the type system, and holds the playing
 * flag, one for the whole process, which starts out true until SetPlaying changes it.
 */
#include "foundation/data/morvane_data.h"

#include "foundation/markers/field_markers.h"

namespace Morvane::DataType {
namespace {
bool playing = true;
}

void AMorvaneData::Describe(Engine::TypeBuilder<AMorvaneData>& type) {
    Mark(type.Field("DeveloperDescription", &AMorvaneData::DeveloperDescription),
         VornTools::MorvaneTextAreaAttribute{});
    type.Operation("TriggerEvent", &AMorvaneData::TriggerEvent).Operation("ResetDefault", &AMorvaneData::ResetDefault);
}

std::string AMorvaneData::TypeName() const {
    return Type().name;
}

bool IsPlaying() {
    return playing;
}

void SetPlaying(bool value) {
    playing = value;
}

}  // namespace Morvane::DataType
