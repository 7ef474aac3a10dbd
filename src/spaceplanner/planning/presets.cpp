/*
 * Turns the wizard's answers into one preset of room shares, and blends presets with each other.
 * While the wizard behaviour is enabled, a change to its company type, preference or adjustment
 * variable runs RefreshPreset. That asks Preset to pick a pair of preset assets by company type,
 * and then one of the pair or a blend of both by preference. The result goes into the shared asset
 * before the refresh event is raised, so listeners read the new preset. The Describe functions
 * give the engine the fields and operations of each type.
 */
#include "spaceplanner/planning/presets.h"

#include <algorithm>
#include <cmath>

#include "spaceplanner/planning/space_distribution.h"

namespace Morvane::SpacePlanning {
namespace {

/// Divides the shares by their sum; leaves them when the sum is 0, which has no shares to give.
template <class... Shares>
void Share(Shares&... shares) {
    // The sum is taken before any share changes, so all of them are divided by the same number: 1,
    // 1, 2, 0 become 0.25, 0.25, 0.5, 0.
    const float sum = (shares + ...);
    // An infinite or NaN sum also leaves the group alone, because dividing by it would wipe the
    // shares out or spread NaN to all of them.
    if (sum == 0 || !std::isfinite(sum)) return;
    ((shares /= sum), ...);
}

}  // namespace

void SpacePlannerPreset::Describe(Engine::TypeBuilder<SpacePlannerPreset>& type) {
    type.Field("bureau", &SpacePlannerPreset::bureau)
        .Field("openSpace", &SpacePlannerPreset::openSpace)
        .Field("reunion", &SpacePlannerPreset::reunion)
        .Field("detente", &SpacePlannerPreset::detente)
        .Field("detailBureauX1", &SpacePlannerPreset::detailBureauX1)
        .Field("detailBureauX2", &SpacePlannerPreset::detailBureauX2)
        .Field("detailBureauX3", &SpacePlannerPreset::detailBureauX3);
}

void SpacePlannerPreset::Normalize() {
    // The two groups are scaled apart, since the second splits the offices alone and has its own
    // total of 1.
    Share(bureau, openSpace, reunion, detente);
    Share(detailBureauX1, detailBureauX2, detailBureauX3);
}

std::shared_ptr<SpacePlannerPreset> SpacePlannerPreset::Lerp(const SpacePlannerPreset& sp1, const SpacePlannerPreset& sp2, float v) {
    using MorvaneSpaceDistribution::Lerp;
    auto blend = std::make_shared<SpacePlannerPreset>();
    blend->bureau = Lerp(sp1.bureau, sp2.bureau, v);
    blend->openSpace = Lerp(sp1.openSpace, sp2.openSpace, v);
    blend->reunion = Lerp(sp1.reunion, sp2.reunion, v);
    blend->detente = Lerp(sp1.detente, sp2.detente, v);
    blend->detailBureauX1 = Lerp(sp1.detailBureauX1, sp2.detailBureauX1, v);
    blend->detailBureauX2 = Lerp(sp1.detailBureauX2, sp2.detailBureauX2, v);
    blend->detailBureauX3 = Lerp(sp1.detailBureauX3, sp2.detailBureauX3, v);
    // Blending does not keep a sum of 1 when the inputs have other sums: bureau 1 against bureau 3
    // and openSpace 1, at 0.5, gives 2 and 0.5, which becomes 0.8 and 0.2.
    blend->Normalize();
    return blend;
}

void SpacePlannerPresetSO::Describe(Engine::TypeBuilder<SpacePlannerPresetSO>& type) {
    type.Field("preset", &SpacePlannerPresetSO::preset);
}

void SpacePlannerPresetV2::Describe(Engine::TypeBuilder<SpacePlannerPresetV2>& type) {
    type.Field("bureau", &SpacePlannerPresetV2::bureau)
        .Field("openSpace", &SpacePlannerPresetV2::openSpace)
        .Field("reunion", &SpacePlannerPresetV2::reunion)
        .Field("detente", &SpacePlannerPresetV2::detente);
}

SpacePlannerPresetV2 SpacePlannerPresetV2::Lerp(const SpacePlannerPresetV2& sp1, const SpacePlannerPresetV2& sp2, float v) {
    // Each count is blended and rounded on its own, so the total is not held: 5 and 8 at 0.5 give
    // 6.5 and so 6, while 5 and 10 give 7.5 and so 8.
    auto blend = [v](int a, int b) {
        return MorvaneSpaceDistribution::RoundEven(MorvaneSpaceDistribution::Lerp(static_cast<float>(a), static_cast<float>(b), v));
    };
    // These values are matched to the fields by position, so they must follow the order in which
    // the struct declares them.
    return {blend(sp1.bureau, sp2.bureau), blend(sp1.openSpace, sp2.openSpace), blend(sp1.reunion, sp2.reunion),
            blend(sp1.detente, sp2.detente)};
}

void SpacePlannerPresetV2SO::Describe(Engine::TypeBuilder<SpacePlannerPresetV2SO>& type) {
    type.Field("preset", &SpacePlannerPresetV2SO::preset);
}

void SpacePlannerWizardData::Describe(Engine::TypeBuilder<SpacePlannerWizardData>& type) {
    type.Base<Engine::Behaviour>()
        .Field("companyType", &SpacePlannerWizardData::companyType)
        .Field("companyPref", &SpacePlannerWizardData::companyPref)
        .Field("prefAdjustement", &SpacePlannerWizardData::prefAdjustement)
        .Field("enumCollaborative", &SpacePlannerWizardData::enumCollaborative)
        .Field("enumDesign", &SpacePlannerWizardData::enumDesign)
        .Field("enumInstitutionnel", &SpacePlannerWizardData::enumInstitutionnel)
        .Field("enumPrefOpenSpace", &SpacePlannerWizardData::enumPrefOpenSpace)
        .Field("enumPrefBureau", &SpacePlannerWizardData::enumPrefBureau)
        .Field("enumPrefMixte", &SpacePlannerWizardData::enumPrefMixte)
        .Field("presetCollaborativeOpenSpace", &SpacePlannerWizardData::presetCollaborativeOpenSpace)
        .Field("presetCollaborativeBureau", &SpacePlannerWizardData::presetCollaborativeBureau)
        .Field("presetDesignOpenSpace", &SpacePlannerWizardData::presetDesignOpenSpace)
        .Field("presetDesignBureau", &SpacePlannerWizardData::presetDesignBureau)
        .Field("presetInstitutionnelOpenSpace", &SpacePlannerWizardData::presetInstitutionnelOpenSpace)
        .Field("presetInstitutionnelBureau", &SpacePlannerWizardData::presetInstitutionnelBureau)
        .Field("wizardRefreshEvent", &SpacePlannerWizardData::wizardRefreshEvent)
        .Field("sharedPreset", &SpacePlannerWizardData::sharedPreset)
        .Operation("RefreshPreset", &SpacePlannerWizardData::RefreshPreset);
}

void SpacePlannerWizardData::OnEnable() {
    auto refresh = [this](DataType::AMorvaneData&) { RefreshPreset(); };
    // The base pointer lets text and number variables share one loop; an unassigned one is null
    // and is skipped.
    for (DataType::AMorvaneData* variable : std::initializer_list<DataType::AMorvaneData*>{companyType.Get(), companyPref.Get(), prefAdjustement.Get()}) {
        if (variable) WhileEnabled(variable->onChanged.Subscribe(refresh));
    }
}

std::shared_ptr<SpacePlannerPreset> SpacePlannerWizardData::Preset() const {
    const std::string type = companyType ? companyType->Value() : std::string();
    const Engine::Asset<SpacePlannerPresetSO>* open = nullptr;
    const Engine::Asset<SpacePlannerPresetSO>* partitioned = nullptr;
    if (type == enumCollaborative.value) {
        open = &presetCollaborativeOpenSpace, partitioned = &presetCollaborativeBureau;
    } else if (type == enumDesign.value) {
        open = &presetDesignOpenSpace, partitioned = &presetDesignBureau;
    } else if (type == enumInstitutionnel.value) {
        open = &presetInstitutionnelOpenSpace, partitioned = &presetInstitutionnelBureau;
    } else {
        Engine::Log::Error("ERROR Type not handled");
        return nullptr;
    }
    // Both assets of the pair must be set, even for a preference that reads just one of them.
    if (!*open || !*partitioned) return nullptr;
    const std::string pref = companyPref ? companyPref->Value() : std::string();
    // Hands out the asset's own preset, not a copy, so whoever receives it must not modify it.
    if (pref == enumPrefOpenSpace.value) return (*open)->preset;
    if (pref == enumPrefBureau.value) return (*partitioned)->preset;
    if (pref == enumPrefMixte.value) {
        // Open comes first, so 0 gives the open shares: 0.2 against 0.6 at 0.25 gives 0.3. Without
        // an adjustment variable the blend is fully open.
        auto blend = SpacePlannerPreset::Lerp(*(*open)->preset, *(*partitioned)->preset, prefAdjustement ? prefAdjustement->Value() : 0.0f);
        blend->Normalize();
        return blend;
    }
    Engine::Log::Error("ERROR Pref not handled");
    return nullptr;
}

void SpacePlannerWizardData::RefreshPreset() {
    // A null result is stored as well and the event still follows, so readers of the shared preset
    // have to check for null.
    if (sharedPreset) sharedPreset->preset = Preset();
    if (wizardRefreshEvent) wizardRefreshEvent->Raise();
}

ENGINE_REGISTER(SpacePlannerPresetSO);
ENGINE_REGISTER(SpacePlannerPresetV2SO);
ENGINE_REGISTER(SpacePlannerWizardData);

}  // namespace Morvane::SpacePlanning
