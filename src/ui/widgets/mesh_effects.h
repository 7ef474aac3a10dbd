#pragma once

#include <vector>

#include "engine/ui/graphic.h"
#include "foundation/data/references.h"
#include "ui/widgets/round_image.h"

namespace Morvane {

/// Gives the rounded images of a row of siblings their corners by place in the row: round caps at the two ends
/// of a segmented bar, square joints between.
class MorvaneRoundCapSettings : public Engine::Behaviour {
public:
    struct Settings {
        static void Describe(Engine::TypeBuilder<Settings>& type);
        UIRoundImage::UpdateModeEnum m_Mode = UIRoundImage::UpdateModeEnum::free;
        UIRoundImage::OneEdgeModeEnum m_OneEdgeMode = UIRoundImage::OneEdgeModeEnum::top;
        float m_Radius = 10, m_RadiusUL = 10, m_RadiusUR = 10, m_RadiusLL = 10, m_RadiusLR = 10;
        void ApplyTo(UIRoundImage& t) const;
    };

    /// Added to the parent: tells when its children change.
    class MorvaneRoundCapSettingsParent : public Engine::Behaviour {
    public:
        static void Describe(Engine::TypeBuilder<MorvaneRoundCapSettingsParent>& type);
        Engine::Event<> onChangeEvent;

    protected:
        void OnChildrenChanged() override { onChangeEvent.Raise(); }
    };

    static void Describe(Engine::TypeBuilder<MorvaneRoundCapSettings>& type);

    std::vector<Engine::Handle<UIRoundImage>> targets;
    Settings startSettings, middleSettings, endSettings, singleSettings;

    void Process();

private:
    void OnEnable() override;
};

/// Recolours the mesh of the graphic on its object with a gradient that runs outwards from its pivot.
class uiGradientCircle : public Engine::MeshEffect {
public:
    static void Describe(Engine::TypeBuilder<uiGradientCircle>& type);
    bool useVerticesEnvelop = false;
    Engine::Vec2 scale{1};
    Engine::Gradient colorGradient;

    static Engine::Rect GetRectFromVertices(const std::vector<Engine::UiVertex>& vertices);
    void ModifyMesh(Engine::UiMesh& mesh) override;
};

/// Bends the mesh of the graphic on its object along a sine wave.
class VertBend : public Engine::MeshEffect {
public:
    static void Describe(Engine::TypeBuilder<VertBend>& type);
    float scale = 10;
    float amplitude = 35;
    float phase = 0;

    void ModifyMesh(Engine::UiMesh& mesh) override;
};

/// A pie chart: one sector per entry, in entry order from the top, clockwise, proportional to its value, in its
/// colour. It draws again when an entry's value variable changes.
class UiPieChart : public Engine::Graphic {
public:
    struct UiPieChartItem {
        static void Describe(Engine::TypeBuilder<UiPieChartItem>& type);
        DataType::FloatReference data{1.0f};
        DataType::ColorReference color{Engine::Colors::White};
    };

    static void Describe(Engine::TypeBuilder<UiPieChart>& type);

    std::vector<UiPieChartItem> chartEntry;
    int segments = 96;  ///< For the whole turn.

protected:
    void Populate(Engine::UiMesh& mesh) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override;

private:
    void Listen();
    std::vector<Engine::Subscription> listening;
};

}  // namespace Morvane
