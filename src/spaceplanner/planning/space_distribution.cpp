/*
 * Turns the tags of a plan's rooms into a number of rooms per space type, by weights that are read
 * from JSON and blended. Reading goes down from style to group to record; the first fault text
 * comes back up, and an empty text means success. A style's two groups are blended type by type
 * into one, which ComputeDistributionV4 applies to the room tags. That step needs a record for
 * every space type, so a type lost in reading or blending leaves it without a result.
 */
#include "spaceplanner/planning/space_distribution.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace Morvane::SpacePlanning::MorvaneSpaceDistribution {
namespace {

bool HasAll(const std::vector<std::string>& tags, std::initializer_list<const char*> wanted) {
    return std::all_of(wanted.begin(), wanted.end(),
                       [&](const char* tag) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); });
}

// An empty wanted list matches nothing, so a record without tags gets a weighted share of zero in
// ComputeDistributionV4.
bool HasOne(const std::vector<std::string>& tags, const std::vector<std::string>& wanted) {
    return std::any_of(wanted.begin(), wanted.end(),
                       [&](const std::string& tag) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); });
}

int Total(const DistributionCounts& counts) {
    return std::accumulate(counts.begin(), counts.end(), 0);
}

/// Takes one room a type in turn from Office on, passing over types left with none, until the total is I.
void TakeDown(DistributionCounts& counts, int I) {
    for (int cursor = 0; Total(counts) > I; cursor = (cursor + 1) % kSpaceTypeCount) {
        if (counts[cursor] > 0) --counts[cursor];
    }
}

}  // namespace

std::optional<SpaceDistributionEnum> SpaceTypeNamed(std::string_view name) {
    for (int i = 0; i < kSpaceTypeCount; ++i) {
        if (kSpaceTypeNames[i] == name) return static_cast<SpaceDistributionEnum>(i);
    }
    return std::nullopt;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

int RoundEven(float value) {
    return static_cast<int>(std::nearbyint(value));
}

std::optional<InputSettingWeights> InputSettingWeights::Lerp(const InputSettingWeights& a, const InputSettingWeights& b,
                                                             float t) {
    if (a.type != b.type) {
        Engine::Log::Error("[InputSettingWeights] type not match");
        return std::nullopt;
    }
    InputSettingWeights blend;
    blend.type = a.type;
    // The namespace is spelled out because the static member Lerp hides the free function here.
    // Offsets are blended as floats and rounded afterwards: -1 and 2 at t = 0.5 give 0.5, which
    // becomes 0.
    blend.weight = MorvaneSpaceDistribution::Lerp(a.weight, b.weight, t);
    blend.minOffset = RoundEven(MorvaneSpaceDistribution::Lerp(static_cast<float>(a.minOffset), static_cast<float>(b.minOffset), t));
    blend.maxOffset = RoundEven(MorvaneSpaceDistribution::Lerp(static_cast<float>(a.maxOffset), static_cast<float>(b.maxOffset), t));
    // Tags are not blended; those of a hold for every t, even 1.
    blend.tags = a.tags;
    return blend;
}

Engine::Json InputSettingWeights::Serialize() const {
    return {{"type", NameOf(type)}, {"weight", weight}, {"minOffset", minOffset}, {"maxOffset", maxOffset}, {"tags", tags}};
}

std::string InputSettingWeights::Read(const Engine::Json& node) {
    if (!node.is_object()) return "a weight record is not an object";
    const auto named = node.find("type");
    if (named == node.end() || !named->is_string()) return "a weight record has no \"type\"";
    const auto known = SpaceTypeNamed(named->get<std::string>());
    if (!known) return "\"" + named->get<std::string>() + "\" names no space type";
    const auto tagList = node.find("tags");
    if (tagList == node.end() || !tagList->is_array()) return "the record of " + named->get<std::string>() + " has no \"tags\" list";
    // Nothing is written before the type and the tag list are found, so those faults leave the
    // record as it was. A tag that is not a text is met later, with the other fields already
    // replaced.
    type = *known;
    weight = node.value("weight", 0.0f);
    minOffset = node.value("minOffset", 0);
    maxOffset = node.value("maxOffset", 0);
    tags.clear();
    for (const auto& tag : *tagList) {
        if (!tag.is_string()) return "a tag of " + named->get<std::string>() + " is not a text";
        tags.push_back(tag.get<std::string>());
    }
    return {};
}

InputSettingWeightsGroup::InputSettingWeightsGroup() {
    for (int i = 0; i < kSpaceTypeCount; ++i) {
        InputSettingWeights record;
        record.type = static_cast<SpaceDistributionEnum>(i);
        if (i == 0) record.tags = {TAG_JOUR1};
        else if (i == 1) record.tags = {TAG_JOUR1, TAG_JOUR2};
        else record.tags = {TAG_JOUR1, TAG_JOUR2, TAG_JOUR3};
        items.emplace(record.type, std::move(record));
    }
}

InputSettingWeightsGroup InputSettingWeightsGroup::Lerp(const InputSettingWeightsGroup& a,
                                                        const InputSettingWeightsGroup& b, float t) {
    InputSettingWeightsGroup blend;
    // The constructor has filled in default records and emplace leaves an existing key alone, so
    // without this clear no blended record would get in.
    blend.items.clear();
    for (int i = 0; i < kSpaceTypeCount; ++i) {
        const auto type = static_cast<SpaceDistributionEnum>(i);
        const auto left = a.items.find(type), right = b.items.find(type);
        // A type missing on either side is left out, as is one whose records disagree on their
        // type; the blend is then incomplete.
        if (left == a.items.end() || right == b.items.end()) continue;
        if (auto record = InputSettingWeights::Lerp(left->second, right->second, t)) blend.items.emplace(type, std::move(*record));
    }
    return blend;
}

Engine::Json InputSettingWeightsGroup::Serialize() const {
    Engine::Json members = Engine::Json::object();
    for (const auto& [type, record] : items) members[std::string(NameOf(type))] = record.Serialize();
    return {{"items", members}};
}

std::string InputSettingWeightsGroup::Read(const Engine::Json& node) {
    items.clear();
    // A missing group, or one without an items object, is not a fault: it reads as an empty group,
    // which IsComplete turns down later.
    if (!node.is_object()) return {};
    const auto members = node.find("items");
    if (members == node.end() || !members->is_object()) return {};
    for (const auto& [key, value] : members->items()) {
        const auto type = SpaceTypeNamed(key);
        if (!type) return "\"" + key + "\" names no space type";
        if (items.contains(*type)) return "two records for " + key;
        InputSettingWeights record;
        if (std::string fault = record.Read(value); !fault.empty()) return fault;
        items.emplace(*type, std::move(record));
    }
    return {};
}

Engine::Json InputSettingWeightsStyle::Serialize() const {
    Engine::Json node{{"partionnedConfiguration", partionnedConfiguration.Serialize()},
                      {"opennedConfiguration", opennedConfiguration.Serialize()}};
    // An unset bound is left out of the document. Read starts from the same two limits, so a
    // missing key comes back as unset.
    if (minCapacity != kNoMin) node["minCapacity"] = minCapacity;
    if (maxCapacity != kNoMax) node["maxCapacity"] = maxCapacity;
    return node;
}

std::string InputSettingWeightsStyle::Read(const Engine::Json& node) {
    minCapacity = kNoMin;
    maxCapacity = kNoMax;
    if (!node.is_object()) return "the settings are not a JSON object";
    // The lambda returns a reference, so the null node for a missing key has to be an object that
    // outlives the call.
    const Engine::Json none;
    const auto group = [&](const char* key) -> const Engine::Json& {
        const auto found = node.find(key);
        return found == node.end() ? none : *found;
    };
    if (std::string fault = partionnedConfiguration.Read(group("partionnedConfiguration")); !fault.empty()) return fault;
    if (std::string fault = opennedConfiguration.Read(group("opennedConfiguration")); !fault.empty()) return fault;
    // Only whole numbers count as a bound; 12.5 or a text is passed over without a fault and the
    // bound stays unset.
    if (const auto low = node.find("minCapacity"); low != node.end() && low->is_number_integer()) minCapacity = low->get<int>();
    if (const auto high = node.find("maxCapacity"); high != node.end() && high->is_number_integer()) maxCapacity = high->get<int>();
    return {};
}

std::string InputSettingWeightsStyle::ReadText(std::string_view text) {
    const Engine::Json node = Engine::Json::parse(text, nullptr, false);
    if (node.is_discarded()) return "the settings are not JSON";
    return Read(node);
}

std::optional<DistributionCounts> ComputeDistributionV4(const std::vector<std::vector<std::string>>& roomTags,
                                                        const InputSettingWeightsGroup& group, float offsetFactor) {
    if (!group.IsComplete()) return std::nullopt;
    // Daylight classes, the rooms of each taken out before the next is formed.
    std::vector<char> left(roomTags.size(), 1);
    // Counts the rooms that pass the test and strikes them off, so the calls must go from three
    // tags down to one. A room with Jour1 and Jour2 is counted in j12 and is gone when j1 is
    // formed; in the opposite order j1 would take it.
    auto classify = [&](auto&& test) {
        int count = 0;
        for (std::size_t i = 0; i < roomTags.size(); ++i) {
            if (left[i] && test(roomTags[i])) left[i] = 0, ++count;
        }
        return count;
    };
    const int j123 = classify([](const auto& t) { return HasAll(t, {TAG_JOUR1, TAG_JOUR2, TAG_JOUR3}); });
    const int j12 = classify([](const auto& t) { return HasAll(t, {TAG_JOUR1, TAG_JOUR2}); });
    const int j23 = classify([](const auto& t) { return HasAll(t, {TAG_JOUR2, TAG_JOUR3}); });
    const int j13 = classify([](const auto& t) { return HasAll(t, {TAG_JOUR1, TAG_JOUR3}); });
    const int j1 = classify([](const auto& t) { return HasAll(t, {TAG_JOUR1}); });
    const int j2 = classify([](const auto& t) { return HasAll(t, {TAG_JOUR2}); });
    const int j3 = classify([](const auto& t) { return HasAll(t, {TAG_JOUR3}); });
    const int I = j123 + j12 + j23 + j13 + j1 + j2 + j3;

    double sum = 0;
    for (const auto& [type, record] : group.items) sum += record.weight;
    const auto S = static_cast<float>(sum);

    DistributionCounts counts{};
    for (const auto& [type, record] : group.items) {
        // Q looks at all rooms, whatever class they were counted in, so one room can count for
        // several types. It limits the weighted share only; the offsets and corrections below work
        // without it.
        const int Q = static_cast<int>(std::count_if(roomTags.begin(), roomTags.end(),
                                                     [&](const auto& tags) { return HasOne(tags, record.tags); }));
        const float share = record.weight / S * static_cast<float>(I);
        // If all weights are zero, the share is 0/0, which is not finite and counts as 0. Rounding
        // down leaves rooms over for the top-up: with I = 5, equal weights on Office and Openspace
        // alone, enough tagged rooms and no offsets, both get 2 from 2.5, and Office then receives
        // the fifth.
        const int R = std::isfinite(share) ? static_cast<int>(std::floor(share)) : 0;
        counts[static_cast<int>(type)] = std::min(Q, R);
    }
    for (const auto& [type, record] : group.items) counts[static_cast<int>(type)] += record.GetOffset(offsetFactor);

    TakeDown(counts, I);
    for (int cursor = 0; Total(counts) < I; cursor = (cursor + 1) % kSpaceTypeCount) ++counts[cursor];
    // An offset can push a count below zero while the total is right. With I = 3 and counts -1 and
    // 4, raising -1 to 0 makes the total 4, and the second TakeDown brings the 4 down to 3.
    if (std::any_of(counts.begin(), counts.end(), [](int c) { return c < 0; })) {
        for (int& count : counts) count = std::max(count, 0);
        TakeDown(counts, I);
    }

    Engine::Log::Info("[SettingV3] NB Blocks Sum {}", I);
    Engine::Log::Info("[SettingV3] NB Blocks J1 {}", j1);
    Engine::Log::Info("[SettingV3] NB Blocks J2 {}", j2);
    Engine::Log::Info("[SettingV3] NB Blocks J3 {}", j3);
    Engine::Log::Info("[SettingV3] NB Blocks J12 {}", j12);
    Engine::Log::Info("[SettingV3] NB Blocks J13 {}", j13);
    Engine::Log::Info("[SettingV3] NB Blocks J23 {}", j23);
    Engine::Log::Info("[SettingV3] NB Blocks J123 {}", j123);
    for (const auto& [type, record] : group.items) {
        const int count = counts[static_cast<int>(type)];
        Engine::Log::Info("[SettingV3] Desired -> {} [{}/{} = {}] => {}=> {}", NameOf(type), record.weight, S,
                          record.weight / S, count, static_cast<float>(count) / static_cast<float>(I));
    }
    Engine::Log::Info("[SettingV3] Total Desired -> {}", Total(counts));
    return counts;
}

}  // namespace Morvane::SpacePlanning::MorvaneSpaceDistribution
