#pragma once

#include <string>
#include <vector>

#include "engine/core/scene/component.h"
#include "foundation/ranges/range.h"

namespace Morvane {

/// A free text tag on a scene object, found again by GetTaggedObjects.
class MorvaneTagComponent : public Engine::Component {
public:
    static void Describe(Engine::TypeBuilder<MorvaneTagComponent>& type);

    std::string m_Tag;

    const std::string& Tag() const { return m_Tag; }

    /// The objects of the loaded scenes that carry `tag` exactly, scene by scene and depth first; an object with two
    /// such components is listed twice. Inactive ones only with `includeInactive`.
    static std::vector<Engine::SceneObject*> GetTaggedObjects(std::string_view tag, bool includeInactive = false);
};

}  // namespace Morvane

namespace VornTools {

/// A tag that a filter group offers, and the values it may take.
struct FilterTagDescription {
    enum class FilterTagType {
        StringSingleTag = 0,
        StringMultiTag = 1,
        BooleanTag = 2,
        FloatTag = 3,
        FloatRangeTag = 4
    };

    static void Describe(Engine::TypeBuilder<FilterTagDescription>& type);

    std::string tagName;
    FilterTagType tagType = FilterTagType::StringSingleTag;
    std::vector<std::string> stringValueList;
};

/// The tags of one filter group, for authored content.
class MorvaneFilterDataAsset : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<MorvaneFilterDataAsset>& type);

    std::string filterGroupName = "filterGroupName";
    std::vector<FilterTagDescription> tagsDescriptionList;
};

/// A value chosen for a tag; the field that applies follows the kind of the tag of the same name.
struct FilterTagItem {
    static void Describe(Engine::TypeBuilder<FilterTagItem>& type);

    std::string tagName;
    std::vector<std::string> stringValueList;
    bool booleanValue = false;
    float numericValue = 0;
    RangeFloat numericRange;
};

/// The values chosen in one filter group.
struct FilterTagList {
    static void Describe(Engine::TypeBuilder<FilterTagList>& type);

    std::string filterGroup;
    std::vector<FilterTagItem> tagsList;
};

}  // namespace VornTools
