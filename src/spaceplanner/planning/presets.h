#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/data_asset.h"
#include "foundation/data/events.h"
#include "foundation/data/sets.h"
#include "foundation/data/variables.h"

namespace Morvane::SpacePlanning {

/// The shares of the rooms that become offices, open spaces, meeting rooms and lounges, and the shares of the
/// offices that seat one, two and three. Once stored, a preset is shared and nothing changes it.
struct SpacePlannerPreset {
    static void Describe(Engine::TypeBuilder<SpacePlannerPreset>& type);

    float bureau = 0.25f, openSpace = 0.25f, reunion = 0.25f, detente = 0.25f;
    float detailBureauX1 = 0.5f, detailBureauX2 = 0.25f, detailBureauX3 = 0.25f;

    /// Each group of shares divided by its sum; a group that sums to 0 stays as it is.
    void Normalize();
    /// The shares blended from sp1 at 0 to sp2 at 1 (v held to 0..1), normalised.
    static std::shared_ptr<SpacePlannerPreset> Lerp(const SpacePlannerPreset& sp1, const SpacePlannerPreset& sp2, float v);
};

class SpacePlannerPresetSO : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerPresetSO>& type);
    std::shared_ptr<SpacePlannerPreset> preset = std::make_shared<SpacePlannerPreset>();
};

/// The same four kinds of room as whole numbers.
struct SpacePlannerPresetV2 {
    static void Describe(Engine::TypeBuilder<SpacePlannerPresetV2>& type);

    int bureau = 5, openSpace = 5, reunion = 5, detente = 5;

    /// Blended and rounded, halves to the even neighbour.
    static SpacePlannerPresetV2 Lerp(const SpacePlannerPresetV2& sp1, const SpacePlannerPresetV2& sp2, float v);
};

class SpacePlannerPresetV2SO : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerPresetV2SO>& type);
    SpacePlannerPresetV2 preset;
};

/// The first wizard: a company type of three, a preference for open spaces, offices or a mix, and for a mix the
/// adjustment between the two, turned into one preset that it shares through `sharedPreset`.
class SpacePlannerWizardData : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerWizardData>& type);

    Engine::Asset<DataType::StringVariable> companyType;
    Engine::Asset<DataType::StringVariable> companyPref;
    Engine::Asset<DataType::FloatVariable> prefAdjustement;  ///< For a mix: 0 open, 1 partitioned.
    DataType::EnumState enumCollaborative, enumDesign, enumInstitutionnel;
    DataType::EnumState enumPrefOpenSpace, enumPrefBureau, enumPrefMixte;
    Engine::Asset<SpacePlannerPresetSO> presetCollaborativeOpenSpace, presetCollaborativeBureau;
    Engine::Asset<SpacePlannerPresetSO> presetDesignOpenSpace, presetDesignBureau;
    Engine::Asset<SpacePlannerPresetSO> presetInstitutionnelOpenSpace, presetInstitutionnelBureau;
    Engine::Asset<Events::MorvaneEvent> wizardRefreshEvent;
    Engine::Asset<SpacePlannerPresetSO> sharedPreset;

    /// The preset of the current answers; none, with an error logged, for an answer that matches no value.
    std::shared_ptr<SpacePlannerPreset> Preset() const;
    void RefreshPreset();

private:
    void OnEnable() override;
};

}  // namespace Morvane::SpacePlanning
