#include "foundation/helpers/platform_filter.h"

#include <algorithm>

#include "foundation/markers/field_markers.h"

namespace VornTools {
namespace {

std::optional<RuntimePlatform> overridden;

RuntimePlatform BuiltFor() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::MacOS;
#elif defined(_WIN32)
    return RuntimePlatform::Windows;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::Web;
#else
    return RuntimePlatform::Linux;
#endif
}

}  // namespace

RuntimePlatform CurrentPlatform() {
    return overridden.value_or(BuiltFor());
}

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
