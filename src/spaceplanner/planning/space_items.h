#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/maths/shapes.h"
#include "engine/core/scene/template.h"
#include "engine/ui/controls.h"
#include "foundation/data/references.h"
#include "foundation/data/sets.h"
#include "foundation/helpers/int_vectors.h"
#include "foundation/ranges/range.h"
#include "spaceplanner/model/plan_elements.h"

namespace Morvane::SpacePlanning {

using SpacePlanner::SpacePlannerBlock;
using SpacePlanner::SpacePlannerScene;

/// A condition on a room's tags.
struct TagRules {
    enum class CheckMode { NeedOne = 0, NeedAll = 1, Exclude = 2 };
    static void Describe(Engine::TypeBuilder<TagRules>& type);

    CheckMode mode = CheckMode::NeedOne;
    std::vector<std::string> tags;

    bool CheckTagsList(const std::vector<std::string>& roomTags) const;
};

/// A limit on how many of a thing a plan holds: a constant, or a density over the area or the headcount.
struct QuantityRules {
    enum class RuleType { ConstantNumber = 0, AreaDensity = 1, PersonDensity = 2 };
    static void Describe(Engine::TypeBuilder<QuantityRules>& type);

    RuleType ruleSet = RuleType::ConstantNumber;
    float valueParameter = 0;

    float Apply(float totalAreaSize, float totalDesiredPerson) const;
};

/// Whether a room's area lies in the range (bounds included) and every rule accepts its tags.
bool IsRoomCompatible(const SpacePlannerBlock& room, const VornTools::RangeFloat& area, const std::vector<TagRules>& rules);
/// The smallest rule value, or 0 without rules.
float SmallestQuantity(const std::vector<QuantityRules>& rules, float totalAreaSize, float totalDesiredPerson);

/// Something the planner places in a room: an office type, a meeting room, a relaxation area. A data asset that
/// the designer writes; the planner reads it on the main thread only.
class SpacePlannerItemVariable : public Engine::DataAsset {
public:
    /// A piece placed along one of the room's walls.
    struct PropItem {
        enum class Placement { EdgeSide = 0, EdgeMiddle = 1 };
        static void Describe(Engine::TypeBuilder<PropItem>& type);

        Engine::Asset<Engine::Template> template_;
        float probability = 1;  ///< Tried when a draw in 0..1 is not above it.
        bool randomItem = false;
        int itemId = -1;  ///< The variant to show, -1 for the template's own.
        Placement placement = Placement::EdgeMiddle;
    };

    static void Describe(Engine::TypeBuilder<SpacePlannerItemVariable>& type);

    std::string friendlyName;
    int capacity = 1;  ///< Persons a room of it seats.
    DataType::EnumState spaceType;
    VornTools::RangeFloat sizeRange;  ///< Accepted room areas, square metres; (0, 0) accepts none.
    Engine::Bounds bounds;
    bool isCommonSpace = false;
    bool drawWalls = false;
    Engine::Asset<DataType::FloatVariable> currentCountValue;
    std::string description;
    Engine::Asset<Engine::Template> modelTemplate;
    Engine::Vec3 rotationOffset{0};  ///< Euler degrees.
    VornTools::AxisVector3 upAxis{VornTools::AxisVector3::AxisEnum::AxisY};
    bool useRandomCustomItem = false;
    DataType::ColorReference colorReference;
    Engine::Asset<Engine::DataAsset> hightlightMaterial;
    Engine::Asset<Engine::DataAsset> sprite;
    Engine::Color spriteTint = Engine::Colors::White;
    std::vector<Engine::Asset<SpacePlannerItemVariable>> collections;  ///< Alternatives when there is no model.
    std::vector<PropItem> propList;
    DataType::FloatReference maxPossibleQuantity;
    DataType::FloatReference categoryDesiredQuantity;
    std::vector<TagRules> tagRules;
    std::vector<QuantityRules> quantityRules;

    int RealCapacity() const { return isCommonSpace ? 0 : capacity; }
    bool IsCompatibleWithBlock(const SpacePlannerBlock& block) const { return IsRoomCompatible(block, sizeRange, tagRules); }
    float ProcessQuantityRules(float totalAreaSize, float totalDesiredPerson);
};

/// The space items of one company type, in the order the planner settles them: most restricted first.
class SpacePlannerItemCollection : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerItemCollection>& type);
    std::vector<Engine::Asset<SpacePlannerItemVariable>> items;
};

/// An object type of the planner manager.
class SPObjectSettings : public Engine::DataAsset {
public:
    enum class Category { Office = 0, OpenSpace = 1, Other = 2 };
    static void Describe(Engine::TypeBuilder<SPObjectSettings>& type);

    Engine::Asset<Engine::Template> templateTarget;
    std::string friendlyName;
    int personMultiplier = 0;
    Category category = Category::Other;
    bool drawWalls = false;
    std::vector<TagRules> tagRules;
    DataType::FloatReference desiredMinQuantity;
    DataType::FloatReference desiredMaxQuantity;
    VornTools::RangeFloat requiredBlockSize;
    DataType::FloatReference maxPossibleQuantity;
    std::vector<QuantityRules> quantityRules;

    bool IsCompatibleWithBlock(const SpacePlannerBlock& block) const {
        return IsRoomCompatible(block, requiredBlockSize, tagRules);
    }
    float ProcessQuantityRules(float totalAreaSize, float totalDesiredPerson);
};

class SPObjectSettingSet : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<SPObjectSettingSet>& type);
    std::vector<Engine::Asset<SPObjectSettings>> collections;

    const Engine::Asset<SPObjectSettings>& operator[](int x) const { return collections.at(x); }
    int Count() const { return static_cast<int>(collections.size()); }
};

/// The rooms whose statistics the analyses log; none, with the warning that says why, without a plan or rooms.
std::optional<std::vector<std::shared_ptr<SpacePlannerBlock>>> RoomsForStatistics(const SpacePlannerScene* plan);
/// From the lowest minimum to the highest maximum of the items' area ranges; +infinity and 0 without items.
VornTools::RangeFloat UsableSizes(const std::vector<Engine::Asset<SpacePlannerItemVariable>>& items);

/// A room-to-item assignment: the rooms in the order they were given, each with its item, and the counts of the
/// summary. Holds the rooms, not the plan.
struct SpaceOptimizerSettingOutput {
    std::vector<std::pair<std::shared_ptr<SpacePlannerBlock>, Engine::Asset<SpacePlannerItemVariable>>> data;
    int NB_Col = 0, NB_BUR_1 = 0, NB_BUR_2 = 0, NB_BUR_3 = 0, NB_OPS_3 = 0, NB_OPS_4 = 0, NB_OPS_5 = 0, NB_OPS_6 = 0,
        NB_ER = 0, NB_ED = 0;
};

/// The last assignment kept by id, to be laid out again on the same plan.
class SpacePlannerFactoryConfigSO : public Engine::DataAsset {
public:
    struct ConfigItem {
        static void Describe(Engine::TypeBuilder<ConfigItem>& type);
        int blockId = -1;
        Engine::Asset<SpacePlannerItemVariable> itemVariable;
    };
    static void Describe(Engine::TypeBuilder<SpacePlannerFactoryConfigSO>& type);

    std::vector<ConfigItem> configItems;
    int NB_Col = 0, NB_BUR_1 = 0, NB_BUR_2 = 0, NB_BUR_3 = 0, NB_OPS_3 = 0, NB_OPS_4 = 0, NB_OPS_5 = 0, NB_OPS_6 = 0,
        NB_ER = 0, NB_ED = 0;

    void Save(const SpaceOptimizerSettingOutput& output, const SpacePlannerScene& plan);
    /// Ids that no longer name a room of the plan are skipped.
    SpaceOptimizerSettingOutput Create(const SpacePlannerScene& plan) const;
};

/// Gives the colours of clicked buttons, in click order, to colour variables; a second click takes a colour back.
class SPV2ColorCustomizer : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SPV2ColorCustomizer>& type);

    std::vector<Engine::Asset<DataType::ColorVariable>> targets;
    std::vector<Engine::Handle<Engine::Button>> buttonQueue;

    void OnItemClicked(Engine::Handle<Engine::Button> button);
    void AddButton(Engine::Handle<Engine::Button> button);
    void RemoveButton(Engine::Handle<Engine::Button> button);
    void UpdateListAndColor();
};

}  // namespace Morvane::SpacePlanning
