#pragma once

#include <optional>
#include <vector>

#include "engine/core/types/type_builder.h"

namespace VornTools {

/// The platforms that the application is built for. Scenes store them by name or by number.
enum class RuntimePlatform { Linux = 0, Windows = 1, MacOS = 2, Android = 3, IOS = 4, Web = 5 };

/// The platform this build runs on, unless a PlatformOverride says otherwise.
RuntimePlatform CurrentPlatform();

/// Makes the application believe it runs on another platform while this lives, as tests need. Main thread only.
class PlatformOverride {
public:
    explicit PlatformOverride(RuntimePlatform platform);
    ~PlatformOverride();
    PlatformOverride(const PlatformOverride&) = delete;
    PlatformOverride& operator=(const PlatformOverride&) = delete;

private:
    std::optional<RuntimePlatform> previous;
};

/// A designer's rule that says whether a component applies on the running platform. In JSON:
/// {"filter": "Only", "platFormList": ["Android", "IOS"]}.
class PlatformFilter {
public:
    enum class FilterType { None = 0, Exclude = 1, Only = 2 };

    static void Describe(Engine::TypeBuilder<PlatformFilter>& type);

    FilterType filter = FilterType::None;
    std::vector<RuntimePlatform> platFormList;

    /// None passes everywhere; Exclude everywhere but on the listed platforms; Only on the listed ones alone.
    bool CheckPlatform() const;
    explicit operator bool() const { return CheckPlatform(); }
};

}  // namespace VornTools
