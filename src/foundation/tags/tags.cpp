#include "foundation/tags/tags.h"

#include "engine/core/runtime.h"
#include "engine/core/scene/scenes.h"
#include "foundation/markers/field_markers.h"

namespace Morvane {

void MorvaneTagComponent::Describe(Engine::TypeBuilder<MorvaneTagComponent>& type) {
    type.Field("m_Tag", &MorvaneTagComponent::m_Tag);
}

std::vector<Engine::SceneObject*> MorvaneTagComponent::GetTaggedObjects(std::string_view tag, bool includeInactive) {
    const auto inactive = includeInactive ? Engine::Inactive::Include : Engine::Inactive::Skip;
    std::vector<Engine::SceneObject*> tagged;
    for (const Engine::Scene* scene : Engine::Service<Engine::Scenes>().Loaded()) {
        for (Engine::SceneObject* root : scene->Roots()) {
            root->ForEachInTree(inactive, [&](Engine::SceneObject& object) {
                for (const Engine::Component* component : object.Components()) {
                    const auto* marker = dynamic_cast<const MorvaneTagComponent*>(component);
                    if (marker && marker->m_Tag == tag) tagged.push_back(&object);
                }
            });
        }
    }
    return tagged;
}

ENGINE_REGISTER(MorvaneTagComponent);

}  // namespace Morvane

namespace VornTools {

void FilterTagDescription::Describe(Engine::TypeBuilder<FilterTagDescription>& type) {
    type.Field("tagName", &FilterTagDescription::tagName).Field("tagType", &FilterTagDescription::tagType);
    Mark(type.Field("stringValueList", &FilterTagDescription::stringValueList), VornArrayToolsAttribute{});
}

void MorvaneFilterDataAsset::Describe(Engine::TypeBuilder<MorvaneFilterDataAsset>& type) {
    type.Field("filterGroupName", &MorvaneFilterDataAsset::filterGroupName);
    Mark(type.Field("tagsDescriptionList", &MorvaneFilterDataAsset::tagsDescriptionList), VornArrayToolsAttribute{});
}

void FilterTagItem::Describe(Engine::TypeBuilder<FilterTagItem>& type) {
    type.Field("tagName", &FilterTagItem::tagName)
        .Field("stringValueList", &FilterTagItem::stringValueList)
        .Field("booleanValue", &FilterTagItem::booleanValue)
        .Field("numericValue", &FilterTagItem::numericValue)
        .Field("numericRange", &FilterTagItem::numericRange);
}

void FilterTagList::Describe(Engine::TypeBuilder<FilterTagList>& type) {
    type.Field("filterGroup", &FilterTagList::filterGroup);
    Mark(type.Field("tagsList", &FilterTagList::tagsList), VornArrayToolsAttribute{});
}

ENGINE_REGISTER(MorvaneFilterDataAsset);

}  // namespace VornTools
