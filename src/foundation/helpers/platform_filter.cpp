/*
 * Decides which platform the application takes itself to be on, and tests designer filters against
 * it. An override wins, then the device while a runtime exists, then the platform compiled for.
 * The filter asks again at each check, so an override takes effect at once.
 */
#include "foundation/helpers/platform_filter.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/io/device.h"
#include "foundation/markers/field_markers.h"

namespace VornTools {
namespace {

// Shared by the whole process and not locked; empty means that nothing is overridden.
std::optional<RuntimePlatform> overridden;

RuntimePlatform BuiltFor() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    // Apple targets all land here, so IOS can only come from the device or from an override.
    return RuntimePlatform::MacOS;
#elif defined(_WIN32)
    return RuntimePlatform::Windows;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::Web;
#else
    return RuntimePlatform::Linux;
#endif
}

RuntimePlatform FromDevice(Engine::PlatformKind kind) {
    switch (kind) {
        case Engine::PlatformKind::Linux:
            return RuntimePlatform::Linux;
        case Engine::PlatformKind::Windows:
            return RuntimePlatform::Windows;
        case Engine::PlatformKind::MacOs:
            return RuntimePlatform::MacOS;
        case Engine::PlatformKind::Android:
            return RuntimePlatform::Android;
        case Engine::PlatformKind::Ios:
            return RuntimePlatform::IOS;
        case Engine::PlatformKind::Web:
            return RuntimePlatform::Web;
    }
    // Reached only by a value outside the enumerators above. Without a default case, compilers can
    // warn when a new kind is not handled.
    return BuiltFor();
}

}  // namespace

RuntimePlatform CurrentPlatform() {
    if (overridden) return *overridden;
    // The device decides during a run, so that a device that a journey or a test plays is believed here too.
    if (Engine::Runtime::Exists()) return FromDevice(Engine::Service<Engine::Device>().Platform());
    return BuiltFor();
}

// The old value is saved before the body replaces it, so overrides nest: with Android inside Web,
// the end of the inner one brings back Web. They must end in the reverse order of their creation.
PlatformOverride::PlatformOverride(RuntimePlatform platform) : previous(overridden) {
    overridden = platform;
}

PlatformOverride::~PlatformOverride() {
    overridden = previous;
}

void PlatformFilter::Describe(Engine::TypeBuilder<PlatformFilter>& type) {
    type.Field("filter", &PlatformFilter::filter);
    Mark(type.Field("platFormList", &PlatformFilter::platFormList), VornArrayToolsAttribute{});
}

bool PlatformFilter::CheckPlatform() const {
    // With an empty list nothing is listed, so Exclude passes everywhere and Only nowhere.
    const bool listed = std::ranges::find(platFormList, CurrentPlatform()) != platFormList.end();
    switch (filter) {
        case FilterType::None:
            return true;
        case FilterType::Exclude:
            return !listed;
        case FilterType::Only:
            return listed;
    }
    return false;
}

}  // namespace VornTools
