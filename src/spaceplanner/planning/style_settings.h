#pragma once

#include <string>
#include <vector>

#include "foundation/data/variables.h"
#include "spaceplanner/planning/space_items.h"

namespace Morvane::SpacePlanning {

/// One planning style as a table of named counts, each a range that a factor from 0 to 1 picks a value in, grouped
/// under group names; and a style number that it writes into integer variables.
class SPV2StyleSettings : public Engine::DataAsset {
public:
    struct StyleDataItem {
        static void Describe(Engine::TypeBuilder<StyleDataItem>& type);
        std::string name;
        int min = 0;
        int max = 0;
        std::string groupName;
        Engine::Asset<DataType::FloatVariable> syncVariable;

        /// min + (max - min) t, t held to 0..1, rounded halves to even.
        int Value(float t) const;
        void Sync(float t) const;
    };
    struct StyleDataGroup {
        static void Describe(Engine::TypeBuilder<StyleDataGroup>& type);
        std::string groupName;
        Engine::Asset<DataType::FloatVariable> syncVariable;
    };

    static void Describe(Engine::TypeBuilder<SPV2StyleSettings>& type);

    Engine::Asset<SpacePlannerItemCollection> collections;
    int styleId = 0;
    std::vector<Engine::Asset<DataType::IntVariable>> styleVariables;
    std::vector<StyleDataItem> configItems;
    std::vector<StyleDataGroup> configGroups;

    void SetStyleId();
    int GetItemValue(const std::string& itemName, float t) const;
    void SyncItem(const std::string& itemName, float t) const;
    int GetGroupValue(const std::string& groupName, float t) const;
    void SyncGroup(const std::string& groupName, float t) const;
    int GetItemOrGroupValue(const std::string& name, float t) const;
    void SyncAllItem(float t) const;
    void SyncAllGroup(float t) const;
    void SyncAll(float t) const;

private:
    const StyleDataItem* Item(const std::string& name) const;
};

}  // namespace Morvane::SpacePlanning
