/*
 * Decides which rooms an item may fill and how many of it a plan can hold, stores a room-to-item
 * assignment by block id, and lets clicked buttons feed colour targets. Tag rules and the area
 * range are joined into one yes or no per room, while quantity rules are reduced to their smallest
 * result and written into the item's own variable. Saving and recreating an assignment mirror each
 * other and need a plan in which the stored ids still lead to blocks. In the colour customizer,
 * the order of the button queue is the shared state: a button's position selects the target it
 * colours.
 */
#include "spaceplanner/planning/space_items.h"

#include <algorithm>
#include <limits>

#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "spaceplanner/model/plan_scene.h"

namespace Morvane::SpacePlanning {

void TagRules::Describe(Engine::TypeBuilder<TagRules>& type) {
    type.Field("mode", &TagRules::mode).Field("tags", &TagRules::tags).Operation("CheckTagsList", &TagRules::CheckTagsList);
}

// Compares the rule's own tags with the list passed in, matching whole strings exactly. With rule
// tags {a, b} and a list {b}, NeedOne passes, while NeedAll and Exclude fail. A rule without tags
// fails under NeedOne but passes under NeedAll and Exclude.
bool TagRules::CheckTagsList(const std::vector<std::string>& t) const {
    auto holds = [&](const std::string& tag) { return std::find(t.begin(), t.end(), tag) != t.end(); };
    switch (mode) {
        case CheckMode::NeedOne: return std::any_of(tags.begin(), tags.end(), holds);
        case CheckMode::NeedAll: return std::all_of(tags.begin(), tags.end(), holds);
        case CheckMode::Exclude: return std::none_of(tags.begin(), tags.end(), holds);
    }
    // Reached only when mode holds a value outside the three cases; the rule then fails, and
    // IsRoomCompatible rejects the room.
    return false;
}

void QuantityRules::Describe(Engine::TypeBuilder<QuantityRules>& type) {
    type.Field("ruleSet", &QuantityRules::ruleSet).Field("valueParameter", &QuantityRules::valueParameter);
}

// Gives one rule's limit as an unrounded number. With a parameter of 0.1, AreaDensity gives 20 for
// an area of 200, and PersonDensity gives 5 for 50 persons; ConstantNumber ignores both totals.
float QuantityRules::Apply(float totalAreaSize, float totalDesiredPerson) const {
    switch (ruleSet) {
        case RuleType::ConstantNumber: return valueParameter;
        case RuleType::AreaDensity: return totalAreaSize * valueParameter;
        case RuleType::PersonDensity: return totalDesiredPerson * valueParameter;
    }
    return 0;
}

// Both ends of the range are inclusive, so a room of exactly area.min or area.max fits. Each rule
// must pass; with no rules, the size alone decides.
bool IsRoomCompatible(const SpacePlannerBlock& room, const VornTools::RangeFloat& area, const std::vector<TagRules>& rules) {
    const float size = room.Area();
    // Written as a negated "inside" test so that a NaN size, for which each comparison is false,
    // is rejected too.
    if (!(area.min <= size && size <= area.max)) return false;
    return std::all_of(rules.begin(), rules.end(), [&](const TagRules& rule) { return rule.CheckTagsList(room.tags); });
}

// The tightest rule wins: limits of 12, 20 and 10 give 10.
float SmallestQuantity(const std::vector<QuantityRules>& rules, float totalAreaSize, float totalDesiredPerson) {
    // Without this exit an empty list would return the infinite start value, an unlimited quantity
    // instead of none.
    if (rules.empty()) return 0;
    float smallest = std::numeric_limits<float>::infinity();
    for (const QuantityRules& rule : rules) smallest = std::min(smallest, rule.Apply(totalAreaSize, totalDesiredPerson));
    return smallest;
}

void SpacePlannerItemVariable::PropItem::Describe(Engine::TypeBuilder<PropItem>& type) {
    // The member ends in an underscore because "template" is a C++ keyword; the described name can
    // go without it.
    type.Field("template", &PropItem::template_)
        .Field("probability", &PropItem::probability)
        .Field("randomItem", &PropItem::randomItem)
        .Field("itemId", &PropItem::itemId)
        .Field("placement", &PropItem::placement);
}

void SpacePlannerItemVariable::Describe(Engine::TypeBuilder<SpacePlannerItemVariable>& type) {
    type.Field("friendlyName", &SpacePlannerItemVariable::friendlyName)
        .Field("capacity", &SpacePlannerItemVariable::capacity)
        .Field("spaceType", &SpacePlannerItemVariable::spaceType)
        .Field("sizeRange", &SpacePlannerItemVariable::sizeRange)
        .Field("bounds", &SpacePlannerItemVariable::bounds)
        .Field("isCommonSpace", &SpacePlannerItemVariable::isCommonSpace)
        .Field("drawWalls", &SpacePlannerItemVariable::drawWalls)
        .Field("currentCountValue", &SpacePlannerItemVariable::currentCountValue)
        .Field("description", &SpacePlannerItemVariable::description)
        .Field("modelTemplate", &SpacePlannerItemVariable::modelTemplate)
        .Field("rotationOffset", &SpacePlannerItemVariable::rotationOffset)
        .Field("upAxis", &SpacePlannerItemVariable::upAxis)
        .Field("useRandomCustomItem", &SpacePlannerItemVariable::useRandomCustomItem)
        .Field("colorReference", &SpacePlannerItemVariable::colorReference)
        .Field("hightlightMaterial", &SpacePlannerItemVariable::hightlightMaterial)
        .Field("sprite", &SpacePlannerItemVariable::sprite)
        .Field("spriteTint", &SpacePlannerItemVariable::spriteTint)
        .Field("collections", &SpacePlannerItemVariable::collections)
        .Field("propList", &SpacePlannerItemVariable::propList)
        .Field("maxPossibleQuantity", &SpacePlannerItemVariable::maxPossibleQuantity)
        .Field("categoryDesiredQuantity", &SpacePlannerItemVariable::categoryDesiredQuantity)
        .Field("tagRules", &SpacePlannerItemVariable::tagRules)
        .Field("quantityRules", &SpacePlannerItemVariable::quantityRules)
        .Property("RealCapacity", &SpacePlannerItemVariable::RealCapacity);
}

// Stores the limit in maxPossibleQuantity as well as returning it, so a call changes state that
// other holders of the variable can read. The result is read back from the variable after the
// write.
float SpacePlannerItemVariable::ProcessQuantityRules(float totalAreaSize, float totalDesiredPerson) {
    maxPossibleQuantity.SetValue(SmallestQuantity(quantityRules, totalAreaSize, totalDesiredPerson));
    return maxPossibleQuantity.Value();
}

void SpacePlannerItemCollection::Describe(Engine::TypeBuilder<SpacePlannerItemCollection>& type) {
    type.Field("items", &SpacePlannerItemCollection::items);
}

void SPObjectSettings::Describe(Engine::TypeBuilder<SPObjectSettings>& type) {
    type.Field("templateTarget", &SPObjectSettings::templateTarget)
        .Field("friendlyName", &SPObjectSettings::friendlyName)
        .Field("personMultiplier", &SPObjectSettings::personMultiplier)
        .Field("category", &SPObjectSettings::category)
        .Field("drawWalls", &SPObjectSettings::drawWalls)
        .Field("tagRules", &SPObjectSettings::tagRules)
        .Field("desiredMinQuantity", &SPObjectSettings::desiredMinQuantity)
        .Field("desiredMaxQuantity", &SPObjectSettings::desiredMaxQuantity)
        .Field("requiredBlockSize", &SPObjectSettings::requiredBlockSize)
        .Field("maxPossibleQuantity", &SPObjectSettings::maxPossibleQuantity)
        .Field("quantityRules", &SPObjectSettings::quantityRules);
}

float SPObjectSettings::ProcessQuantityRules(float totalAreaSize, float totalDesiredPerson) {
    maxPossibleQuantity.SetValue(SmallestQuantity(quantityRules, totalAreaSize, totalDesiredPerson));
    return maxPossibleQuantity.Value();
}

void SPObjectSettingSet::Describe(Engine::TypeBuilder<SPObjectSettingSet>& type) {
    type.Field("collections", &SPObjectSettingSet::collections).Property("Count", &SPObjectSettingSet::Count);
}

void SpacePlannerFactoryConfigSO::ConfigItem::Describe(Engine::TypeBuilder<ConfigItem>& type) {
    type.Field("blockId", &ConfigItem::blockId).Field("itemVariable", &ConfigItem::itemVariable);
}

void SpacePlannerFactoryConfigSO::Describe(Engine::TypeBuilder<SpacePlannerFactoryConfigSO>& type) {
    type.Field("configItems", &SpacePlannerFactoryConfigSO::configItems)
        .Field("NB_Col", &SpacePlannerFactoryConfigSO::NB_Col)
        .Field("NB_BUR_1", &SpacePlannerFactoryConfigSO::NB_BUR_1)
        .Field("NB_BUR_2", &SpacePlannerFactoryConfigSO::NB_BUR_2)
        .Field("NB_BUR_3", &SpacePlannerFactoryConfigSO::NB_BUR_3)
        .Field("NB_OPS_3", &SpacePlannerFactoryConfigSO::NB_OPS_3)
        .Field("NB_OPS_4", &SpacePlannerFactoryConfigSO::NB_OPS_4)
        .Field("NB_OPS_5", &SpacePlannerFactoryConfigSO::NB_OPS_5)
        .Field("NB_OPS_6", &SpacePlannerFactoryConfigSO::NB_OPS_6)
        .Field("NB_ER", &SpacePlannerFactoryConfigSO::NB_ER)
        .Field("NB_ED", &SpacePlannerFactoryConfigSO::NB_ED);
}

namespace {
// A template because the counts are copied both ways, between the output and the config, which
// share only their member names. A count added to both types must be added here too, or it is lost
// on saving and on recreating.
template <class From, class To>
void CopyCounts(const From& from, To& to) {
    to.NB_Col = from.NB_Col, to.NB_BUR_1 = from.NB_BUR_1, to.NB_BUR_2 = from.NB_BUR_2, to.NB_BUR_3 = from.NB_BUR_3;
    to.NB_OPS_3 = from.NB_OPS_3, to.NB_OPS_4 = from.NB_OPS_4, to.NB_OPS_5 = from.NB_OPS_5, to.NB_OPS_6 = from.NB_OPS_6;
    to.NB_ER = from.NB_ER, to.NB_ED = from.NB_ED;
}
}  // namespace

// Replaces the earlier content and keeps the order of the assignment. Rooms are stored as ids of
// this plan, not as pointers, so they can be looked up again later.
void SpacePlannerFactoryConfigSO::Save(const SpaceOptimizerSettingOutput& output, const SpacePlannerScene& plan) {
    configItems.clear();
    for (const auto& [room, item] : output.data) configItems.push_back({plan.GetElementId(room.get()), item});
    CopyCounts(output, *this);
}

// Entries whose id leads to no element, or to one that is not a block, are dropped, so the result
// may hold fewer pairs than were saved. The counts are copied as stored and not recalculated for
// dropped rooms.
SpaceOptimizerSettingOutput SpacePlannerFactoryConfigSO::Create(const SpacePlannerScene& plan) const {
    SpaceOptimizerSettingOutput output;
    for (const ConfigItem& item : configItems) {
        if (auto room = std::dynamic_pointer_cast<SpacePlannerBlock>(plan.GetElement(item.blockId)))
            output.data.emplace_back(std::move(room), item.itemVariable);
    }
    CopyCounts(*this, output);
    return output;
}

void SPV2ColorCustomizer::Describe(Engine::TypeBuilder<SPV2ColorCustomizer>& type) {
    type.Field("targets", &SPV2ColorCustomizer::targets)
        .Operation("OnItemClicked", &SPV2ColorCustomizer::OnItemClicked)
        .Operation("AddButton", &SPV2ColorCustomizer::AddButton)
        .Operation("RemoveButton", &SPV2ColorCustomizer::RemoveButton)
        .Operation("UpdateListAndColor", &SPV2ColorCustomizer::UpdateListAndColor);
}

// A click toggles: a queued button leaves the queue, a new one joins at its end. Once there are as
// many buttons as targets, clicks on further buttons do nothing until one is removed.
void SPV2ColorCustomizer::OnItemClicked(Engine::Handle<Engine::Button> button) {
    if (!button) return;
    if (std::find(buttonQueue.begin(), buttonQueue.end(), button) != buttonQueue.end()) {
        RemoveButton(button);
    } else if (buttonQueue.size() < targets.size()) {
        AddButton(button);
    }
}

// Checks neither for duplicates nor for a free target; OnItemClicked does both before calling.
void SPV2ColorCustomizer::AddButton(Engine::Handle<Engine::Button> button) {
    buttonQueue.push_back(button);
    UpdateListAndColor();
}

// Later buttons move up one place. With A, B, C queued on three targets, removing A makes B number
// 1 and C number 2, and the third target returns to its default.
void SPV2ColorCustomizer::RemoveButton(Engine::Handle<Engine::Button> button) {
    std::erase(buttonQueue, button);
    if (button) {
        // The label is emptied here because UpdateListAndColor writes only to buttons still in the
        // queue. Inactive labels are searched as well, so a hidden number does not reappear.
        if (auto* label = button->Owner().FindInChildren<Engine::RichLabel>(Engine::Inactive::Include)) label->SetText("");
    }
    UpdateListAndColor();
}

void SPV2ColorCustomizer::UpdateListAndColor() {
    // Dead handles must go first, since the loop dereferences queue entries unchecked; this also
    // closes the gaps in the numbering.
    std::erase_if(buttonQueue, [](const auto& button) { return !button; });
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // An empty target still uses up its position: the button at that index gets neither a
        // number nor a colour transfer, and later buttons keep their own indices.
        if (!targets[i]) continue;
        if (i < buttonQueue.size()) {
            Engine::Button& button = *buttonQueue[i];
            // Numbers shown to the user start at 1, while queue and targets count from 0.
            if (auto* label = button.Owner().FindInChildren<Engine::RichLabel>(Engine::Inactive::Include))
                label->SetText(std::to_string(i + 1));
            if (auto* graphic = button.Owner().Get<Engine::Graphic>()) targets[i]->Set(graphic->GetColor());
        } else {
            targets[i]->ResetDefault();
        }
    }
}

// A returned list holds at least one room, so callers can tell "nothing to count" from the missing
// optional alone. Both failures are logged as warnings.
std::optional<std::vector<std::shared_ptr<SpacePlannerBlock>>> RoomsForStatistics(const SpacePlannerScene* plan) {
    if (!plan) {
        Engine::Log::Warning("Scene is not valid");
        return std::nullopt;
    }
    auto rooms = plan->GetElementList<SpacePlannerBlock>();
    if (rooms.empty()) {
        Engine::Log::Warning("There is no blocks in scene");
        return std::nullopt;
    }
    return rooms;
}

// Spans the smallest minimum to the largest maximum, gaps included: ranges 5 to 10 and 30 to 40
// give 5 to 40, although no item takes 20. Each asset must be set, as it is dereferenced
// unchecked. An empty list gives a minimum of infinity and a maximum of 0, a range no size fits.
VornTools::RangeFloat UsableSizes(const std::vector<Engine::Asset<SpacePlannerItemVariable>>& items) {
    VornTools::RangeFloat span{std::numeric_limits<float>::infinity(), 0};
    for (const auto& item : items) span.min = std::min(span.min, item->sizeRange.min), span.max = std::max(span.max, item->sizeRange.max);
    return span;
}

ENGINE_REGISTER(SpacePlannerItemVariable);
ENGINE_REGISTER(SpacePlannerItemCollection);
ENGINE_REGISTER(SPObjectSettings);
ENGINE_REGISTER(SPObjectSettingSet);
ENGINE_REGISTER(SpacePlannerFactoryConfigSO);
ENGINE_REGISTER(SPV2ColorCustomizer);

}  // namespace Morvane::SpacePlanning
