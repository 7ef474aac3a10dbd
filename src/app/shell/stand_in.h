#pragma once

#include <memory>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace Morvane {

/// The run's `Interface`. When the application placed none, a `StandIn` takes its place after one warning that
/// says what is missing and what the visitor loses: a stand-in never replaces a real service unnoticed. Tests that
/// want the stand-in provide it themselves.
template <class Interface, class StandIn>
Interface& ServiceOrStandIn(std::string_view missing) {
    if (Interface* provided = Engine::FindService<Interface>()) return *provided;
    Engine::Log::Warning("{}", missing);
    return Engine::ProvideService<Interface>(std::make_shared<StandIn>());
}

}  // namespace Morvane
