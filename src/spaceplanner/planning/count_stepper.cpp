/*
 * Steps one shared count up or down by one and shows it, disabling the minus button at zero and
 * the plus button at the count's maximum. A press writes the variable, then asks the first
 * analysis found in the scenes to recompute the maxima. The maxima and the refresh event are
 * static, so one raise of the event brings every enabled control up to date.
 */
#include "spaceplanner/planning/count_stepper.h"

#include "engine/core/scene/scenes.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "spaceplanner/planning/space_analysis.h"

namespace Morvane::SpacePlanning {

void SPSyncItem::Describe(Engine::TypeBuilder<SPSyncItem>& type) {
    type.Base<Engine::Behaviour>()
        .Field("minusBtn", &SPSyncItem::minusBtn)
        .Field("plusBtn", &SPSyncItem::plusBtn)
        .Field("text", &SPSyncItem::text)
        .Field("data", &SPSyncItem::data)
        .Operation("OnDataChanged", &SPSyncItem::OnDataChanged)
        .Operation("OnMinusBtnClick", &SPSyncItem::OnMinusBtnClick)
        .Operation("OnPlusBtnClick", &SPSyncItem::OnPlusBtnClick);
}

ENGINE_REGISTER(SPSyncItem);

void SPSyncItem::OnStart() {
    // The press handlers call this too, in case a press comes first; the flag keeps the scene
    // search to one, even when it finds nothing.
    if (looked) return;
    looked = true;
    const auto found = Engine::FindAllInScenes<SpacePlannerAnalysisV2>();
    if (!found.empty()) spAnalysis = found.front();
}

void SPSyncItem::OnEnable() {
    if (minusBtn) WhileEnabled(minusBtn->onClick.Subscribe([this] { OnMinusBtnClick(); }));
    if (plusBtn) WhileEnabled(plusBtn->onClick.Subscribe([this] { OnPlusBtnClick(); }));
    if (data) WhileEnabled(data->onChanged.Subscribe([this](DataType::AMorvaneData&) { OnDataChanged(); }));
    WhileEnabled(onMaxRefresh.Subscribe([this] { OnDataChanged(); }));
    OnDataChanged();
}

void SPSyncItem::OnDataChanged() {
    const float count = data ? data->Value() : 0.0f;
    if (text) text->SetText(Engine::FormatNumber(count, "", Engine::ReadersCulture()));
    if (minusBtn) minusBtn->SetInteractable(count > 0);
    if (plusBtn) {
        // A variable without an entry has no ceiling. With a maximum of 4, a count of 3 leaves the
        // plus button on and 4 turns it off.
        bool below = true;
        for (const auto& [variable, maximum] : maxValues) {
            if (variable && variable.Get() == data.Get()) {
                below = count < static_cast<float>(maximum);
                break;
            }
        }
        plusBtn->SetInteractable(below);
    }
}

void SPSyncItem::OnMinusBtnClick() {
    if (!data) return;
    data->Set(data->Value() - 1);
    OnStart();
    if (spAnalysis) spAnalysis->UpdateDistributionMax();
}

void SPSyncItem::OnPlusBtnClick() {
    if (!data) return;
    data->Set(data->Value() + 1);
    OnStart();
    if (spAnalysis) spAnalysis->UpdateDistributionMax();
}

}  // namespace Morvane::SpacePlanning
