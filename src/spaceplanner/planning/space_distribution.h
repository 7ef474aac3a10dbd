#pragma once

#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/data/morvane_data.h"

/// The vocabulary of the office-type distribution: the space types, the weight of one type, a group of weights for
/// every type, and a style that holds one group for partitioned and one for open offices, with headcount bounds.
namespace Morvane::SpacePlanning::MorvaneSpaceDistribution {

enum class SpaceDistributionEnum { Office = 0, Openspace = 1, MeetingBox = 2, MeetingX8 = 3, MeetingX6 = 4, MeetingX4 = 5, Relax = 6 };

inline constexpr int kSpaceTypeCount = 7;
inline constexpr std::array<std::string_view, kSpaceTypeCount> kSpaceTypeNames{
    "Office", "Openspace", "MeetingBox", "MeetingX8", "MeetingX6", "MeetingX4", "Relax"};
std::optional<SpaceDistributionEnum> SpaceTypeNamed(std::string_view name);
inline std::string_view NameOf(SpaceDistributionEnum type) { return kSpaceTypeNames[static_cast<int>(type)]; }

inline constexpr const char* TAG_JOUR1 = "Jour1";
inline constexpr const char* TAG_JOUR2 = "Jour2";
inline constexpr const char* TAG_JOUR3 = "Jour3+";

/// a + (b - a) t, with t held to 0..1.
float Lerp(float a, float b, float t);
/// To the nearest whole number, halves to the even neighbour.
int RoundEven(float value);

/// The share of one space type, its count correction between work-day factors 0 and 1, and the room tags that
/// make a room usable for it.
struct InputSettingWeights : Serialization::ISerializableData {
    SpaceDistributionEnum type = SpaceDistributionEnum::Office;
    float weight = 0;
    int minOffset = 0;
    int maxOffset = 0;
    std::vector<std::string> tags;

    int GetOffset(float t) const { return RoundEven(MorvaneSpaceDistribution::Lerp(static_cast<float>(minOffset), static_cast<float>(maxOffset), t)); }
    /// None, with an error logged, for records of two types.
    static std::optional<InputSettingWeights> Lerp(const InputSettingWeights& a, const InputSettingWeights& b, float t);

    std::string DataKey() const override { return "InputSettingWeights"; }
    Engine::Json Serialize() const override;
    bool Deserialize(const Engine::Json& node) override { return Read(node).empty(); }
    /// What makes the node unreadable, or nothing.
    std::string Read(const Engine::Json& node);
};

/// One weight record for each space type.
struct InputSettingWeightsGroup : Serialization::ISerializableData {
    InputSettingWeightsGroup();

    std::map<SpaceDistributionEnum, InputSettingWeights> items;  ///< In enumeration order.

    bool IsComplete() const { return items.size() == kSpaceTypeCount; }
    /// Blends every type that both groups hold with the same type name.
    static InputSettingWeightsGroup Lerp(const InputSettingWeightsGroup& a, const InputSettingWeightsGroup& b, float t);

    std::string DataKey() const override { return "InputSettingWeightsGroup"; }
    Engine::Json Serialize() const override;
    bool Deserialize(const Engine::Json& node) override { return Read(node).empty(); }
    std::string Read(const Engine::Json& node);
};

/// The distribution settings of one company type.
struct InputSettingWeightsStyle : Serialization::ISerializableData {
    static constexpr int kNoMin = std::numeric_limits<int>::min();
    static constexpr int kNoMax = std::numeric_limits<int>::max();

    InputSettingWeightsGroup partionnedConfiguration;
    InputSettingWeightsGroup opennedConfiguration;
    int minCapacity = kNoMin;
    int maxCapacity = kNoMax;

    /// t = 0 gives the partitioned weights, 1 the open ones.
    InputSettingWeightsGroup Lerp(float t) const {
        return InputSettingWeightsGroup::Lerp(partionnedConfiguration, opennedConfiguration, t);
    }

    std::string DataKey() const override { return "InputSettingWeightsStyle"; }
    Engine::Json Serialize() const override;
    bool Deserialize(const Engine::Json& node) override { return Read(node).empty(); }
    std::string Read(const Engine::Json& node);
    /// Reads a settings document; what makes it unreadable, or nothing.
    std::string ReadText(std::string_view text);
};

/// Rooms per space type, in enumeration order.
using DistributionCounts = std::array<int, kSpaceTypeCount>;

/// How many of the rooms, given by their tags, should become each space type: shares by weight among the rooms with
/// a daylight tag, limited by the rooms that carry the type's tags, moved by the work-day offsets, then corrected
/// one room at a time from Office on until they add up to the daylit rooms. No count ends below zero. None when the
/// group lacks a space type.
std::optional<DistributionCounts> ComputeDistributionV4(const std::vector<std::vector<std::string>>& roomTags,
                                                        const InputSettingWeightsGroup& group, float offsetFactor);

}  // namespace Morvane::SpacePlanning::MorvaneSpaceDistribution
