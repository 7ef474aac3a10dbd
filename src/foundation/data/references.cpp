/*
 * Describes the switch and its inversion as fields; the class itself combines them in Status.
 */
#include "foundation/data/references.h"

namespace Morvane::DataType {

void BooleanStatusReference::Describe(Engine::TypeBuilder<BooleanStatusReference>& type) {
    type.Field("_status", &BooleanStatusReference::_status).Field("_invert", &BooleanStatusReference::_invert);
}

}  // namespace Morvane::DataType
