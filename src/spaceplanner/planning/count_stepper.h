#pragma once

#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "foundation/data/variables.h"

namespace Morvane::SpacePlanning {

class SpacePlannerAnalysisV2;

/// A minus/plus control for one space count: its label shows the count, and each press asks the analysis to
/// recompute the maxima that every control shares.
class SPSyncItem : public Engine::Behaviour {
public:
    using Maxima = std::vector<std::pair<Engine::Handle<DataType::FloatVariable>, int>>;

    static void Describe(Engine::TypeBuilder<SPSyncItem>& type);

    Engine::Handle<Engine::Button> minusBtn;
    Engine::Handle<Engine::Button> plusBtn;
    Engine::Handle<Engine::Label> text;
    Engine::Asset<DataType::FloatVariable> data;

    /// The maxima of the count variables, held weakly: they outlive the assets of an unloaded presentation.
    static const Maxima& MaxValues() { return maxValues; }
    static void SetMaxValues(Maxima values) { maxValues = std::move(values); }
    static const Engine::Event<>& OnMaxRefresh() { return onMaxRefresh; }
    static void RefreshMaxEvent() { onMaxRefresh.Raise(); }

    void OnDataChanged();
    void OnMinusBtnClick();
    void OnPlusBtnClick();

private:
    void OnEnable() override;
    void OnStart() override;

    static inline Maxima maxValues;
    static inline Engine::Event<> onMaxRefresh;
    Engine::Handle<SpacePlannerAnalysisV2> spAnalysis;
    bool looked = false;
};

}  // namespace Morvane::SpacePlanning
