/*
 * Checks how space presets are normalised and blended, and how a wizard turns its answers into a
 * shared preset. The first test works on plain values. The second writes assets, loads a scene
 * that refers to them, then changes the answer variables and watches the shared asset, the refresh
 * event and the error log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "spaceplanner/planning/presets.h"
#include "support/engine_test.h"

namespace Morvane::SpacePlanning {
namespace {

TEST(Presets, NormaliseEachGroupAndLeaveAnEmptyOneAlone) {
    // The four shares and the three details are scaled separately: 0.2 of 0.8 gives 0.25, and 2 of
    // 1 + 1 + 2 gives 0.5.
    SpacePlannerPreset preset{0.2f, 0.2f, 0.2f, 0.2f, 1, 1, 2};
    preset.Normalize();
    EXPECT_FLOAT_EQ(preset.bureau, 0.25f);
    EXPECT_FLOAT_EQ(preset.detailBureauX3, 0.5f);
    // A group that sums to 0 has no sum to divide by and stays at 0, while the detail group is
    // still scaled: 1 of 2 gives 0.5.
    SpacePlannerPreset empty{0, 0, 0, 0, 0, 1, 1};
    empty.Normalize();
    EXPECT_EQ(empty.bureau, 0);
    EXPECT_FALSE(std::isnan(empty.openSpace));
    EXPECT_FLOAT_EQ(empty.detailBureauX2, 0.5f);

    const SpacePlannerPreset open{0.1f, 0.7f, 0.1f, 0.1f, 0.5f, 0.25f, 0.25f}, closed{0.7f, 0.1f, 0.1f, 0.1f, 0.2f, 0.4f, 0.4f};
    EXPECT_FLOAT_EQ(SpacePlannerPreset::Lerp(open, closed, 0)->openSpace, 0.7f);
    // The factor is clamped to 1; unclamped, 1.5 would give 0.1 + 1.5 * 0.6 = 1.0.
    EXPECT_FLOAT_EQ(SpacePlannerPreset::Lerp(open, closed, 1.5f)->bureau, 0.7f);
    EXPECT_FLOAT_EQ(SpacePlannerPreset::Lerp(open, closed, 0.5f)->bureau, 0.4f);

    // Whole-number presets round a half to the even neighbour: 5.5 becomes 6 and 4.5 becomes 4.
    EXPECT_EQ(SpacePlannerPresetV2::Lerp({4, 3, 0, 0}, {7, 6, 0, 0}, 0.5f).bureau, 6);
    EXPECT_EQ(SpacePlannerPresetV2::Lerp({4, 3, 0, 0}, {7, 6, 0, 0}, 0.5f).openSpace, 4);
}

class FirstWizard : public Testing::EngineTest {};

TEST_F(FirstWizard, SharesThePresetOfTheAnswers) {
    WriteContent("data/w.json", R"({"assets": {
        "Type": {"type": "StringVariable", "defaultValue": "Design"}, "Pref": {"type": "StringVariable", "defaultValue": "Open"},
        "Adjust": {"type": "FloatVariable", "defaultValue": 0.5}, "Shared": {"type": "SpacePlannerPresetSO"},
        "Refresh": {"type": "MorvaneEvent"},
        "DesignOpen": {"type": "SpacePlannerPresetSO", "preset": {"bureau": 0.1, "openSpace": 0.7, "reunion": 0.1, "detente": 0.1}},
        "DesignClosed": {"type": "SpacePlannerPresetSO", "preset": {"bureau": 0.7, "openSpace": 0.1, "reunion": 0.1, "detente": 0.1}}}})");
    LoadScene(R"([{"name": "Wizard", "components": [{"type": "SpacePlannerWizardData", "companyType": "data/w#Type",
        "companyPref": "data/w#Pref", "prefAdjustement": "data/w#Adjust", "enumCollaborative": {"value": "Collab"},
        "enumDesign": {"value": "Design"}, "enumInstitutionnel": {"value": "Institution"}, "enumPrefOpenSpace": {"value": "Open"},
        "enumPrefBureau": {"value": "Offices"}, "enumPrefMixte": {"value": "Mix"}, "presetDesignOpenSpace": "data/w#DesignOpen",
        "presetDesignBureau": "data/w#DesignClosed", "sharedPreset": "data/w#Shared", "wizardRefreshEvent": "data/w#Refresh"}]}])");
    auto& wizard = At<SpacePlannerWizardData>("/Wizard");
    const auto shared = Engine::LoadAsset<SpacePlannerPresetSO>("data/w#Shared");
    int raised = 0;
    const auto listener = Events::MakeListener([&] { ++raised; });
    Engine::LoadAsset<Events::MorvaneEvent>("data/w#Refresh")->RegisterListener(listener);
    wizard.RefreshPreset();
    EXPECT_EQ(shared->preset, Engine::LoadAsset<SpacePlannerPresetSO>("data/w#DesignOpen")->preset);
    // From here on, setting an answer is enough to rebuild the shared preset. Mix blends both
    // presets by Adjust, so bureau lands halfway between 0.1 and 0.7.
    Engine::LoadAsset<DataType::StringVariable>("data/w#Pref")->Set("Mix");
    EXPECT_FLOAT_EQ(shared->preset->bureau, 0.4f);
    // An unknown company type clears the shared preset instead of leaving the previous blend in
    // place.
    Engine::LoadAsset<DataType::StringVariable>("data/w#Type")->Set("Unknown");
    EXPECT_EQ(shared->preset, nullptr);
    // One for the direct call and one for each changed answer, the unknown type included.
    EXPECT_EQ(raised, 3);
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("Type not handled")));
}

}  // namespace
}  // namespace Morvane::SpacePlanning
