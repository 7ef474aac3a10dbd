/*
 * Reads counts out of a style's table and pushes them into shared variables. A factor `t` goes
 * through StyleDataItem::Value for each item; group values are sums of those results, and the Sync
 * methods write either kind into the variable attached to it. Nothing is cached, so an edit to the
 * table shows at the next call.
 */
#include "spaceplanner/planning/style_settings.h"

#include <algorithm>

#include "spaceplanner/planning/space_distribution.h"

namespace Morvane::SpacePlanning {

void SPV2StyleSettings::StyleDataItem::Describe(Engine::TypeBuilder<StyleDataItem>& type) {
    type.Field("name", &StyleDataItem::name)
        .Field("min", &StyleDataItem::min)
        .Field("max", &StyleDataItem::max)
        .Field("groupName", &StyleDataItem::groupName)
        .Field("syncVariable", &StyleDataItem::syncVariable);
}

void SPV2StyleSettings::StyleDataGroup::Describe(Engine::TypeBuilder<StyleDataGroup>& type) {
    type.Field("groupName", &StyleDataGroup::groupName).Field("syncVariable", &StyleDataGroup::syncVariable);
}

void SPV2StyleSettings::Describe(Engine::TypeBuilder<SPV2StyleSettings>& type) {
    type.Field("collections", &SPV2StyleSettings::collections)
        .Field("styleId", &SPV2StyleSettings::styleId)
        .Field("styleVariables", &SPV2StyleSettings::styleVariables)
        .Field("configItems", &SPV2StyleSettings::configItems)
        .Field("configGroups", &SPV2StyleSettings::configGroups)
        .Operation("SetStyleId", &SPV2StyleSettings::SetStyleId)
        .Operation("SyncAllItem", &SPV2StyleSettings::SyncAllItem)
        .Operation("SyncAllGroup", &SPV2StyleSettings::SyncAllGroup)
        .Operation("SyncAll", &SPV2StyleSettings::SyncAll);
}

ENGINE_REGISTER(SPV2StyleSettings);

// With min 2 and max 5, a factor of 0.5 gives 3.5, which rounds to 4; with max 3 it gives 2.5,
// which rounds to 2.
int SPV2StyleSettings::StyleDataItem::Value(float t) const {
    return MorvaneSpaceDistribution::RoundEven(MorvaneSpaceDistribution::Lerp(static_cast<float>(min), static_cast<float>(max), t));
}

void SPV2StyleSettings::StyleDataItem::Sync(float t) const {
    if (syncVariable) syncVariable->Set(static_cast<float>(Value(t)));
}

void SPV2StyleSettings::SetStyleId() {
    for (const auto& variable : styleVariables) {
        if (variable) variable->Set(styleId);
    }
}

// The first item of that name wins. The pointer leads into `configItems` and is lost when that
// list is resized.
const SPV2StyleSettings::StyleDataItem* SPV2StyleSettings::Item(const std::string& name) const {
    const auto found = std::find_if(configItems.begin(), configItems.end(), [&](const auto& item) { return item.name == name; });
    return found == configItems.end() ? nullptr : &*found;
}

int SPV2StyleSettings::GetItemValue(const std::string& itemName, float t) const {
    const StyleDataItem* item = Item(itemName);
    return item ? item->Value(t) : 0;
}

void SPV2StyleSettings::SyncItem(const std::string& itemName, float t) const {
    if (const StyleDataItem* item = Item(itemName)) item->Sync(t);
}

// Items are rounded before they are added, so the sum matches the counts shown item by item: two
// items of 0 to 1 at 0.5 each round to 0 and give 0, not 1. A name that no item carries gives 0.
int SPV2StyleSettings::GetGroupValue(const std::string& groupName, float t) const {
    int sum = 0;
    for (const StyleDataItem& item : configItems) {
        if (item.groupName == groupName) sum += item.Value(t);
    }
    return sum;
}

// Only a group listed in `configGroups` with a variable is written, though GetGroupValue sums
// items under any name.
void SPV2StyleSettings::SyncGroup(const std::string& groupName, float t) const {
    const auto group = std::find_if(configGroups.begin(), configGroups.end(), [&](const auto& g) { return g.groupName == groupName; });
    if (group != configGroups.end() && group->syncVariable) group->syncVariable->Set(static_cast<float>(GetGroupValue(groupName, t)));
}

// An item hides a group of the same name; a name that is neither gives 0.
int SPV2StyleSettings::GetItemOrGroupValue(const std::string& name, float t) const {
    return Item(name) ? GetItemValue(name, t) : GetGroupValue(name, t);
}

void SPV2StyleSettings::SyncAllItem(float t) const {
    for (const StyleDataItem& item : configItems) item.Sync(t);
}

void SPV2StyleSettings::SyncAllGroup(float t) const {
    for (const StyleDataGroup& group : configGroups) SyncGroup(group.groupName, t);
}

// Groups go last, so a variable shared by an item and a group ends with the group's sum.
void SPV2StyleSettings::SyncAll(float t) const {
    SyncAllItem(t);
    SyncAllGroup(t);
}

}  // namespace Morvane::SpacePlanning
