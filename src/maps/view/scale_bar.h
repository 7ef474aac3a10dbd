#pragma once

#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"

namespace Morvane {
class UiZoomRect;
}
class UiGpsMap;

/// A scale bar: a rectangle whose length it keeps at a tidy distance (a simple number times a power of ten) close to
/// the length that the designer prefers, with a label such as "250 m" or "2.5 Km", measured again at every zoom.
class MapScaleDisplay : public Engine::Behaviour, public Engine::LayoutController {
public:
    static void Describe(Engine::TypeBuilder<MapScaleDisplay>& type);

    enum class axis { Horizontal = 0, Vertical = 1 };

    struct MapUnit {
        float multiplier = 1;    ///< Metres per step.
        float displayScale = 1;  ///< Divides the metres for the label.
        std::string unit;
        static void Describe(Engine::TypeBuilder<MapUnit>& type);
    };

    /// The bar that a target fits best: its metres and label.
    struct Choice {
        float metres = 0;
        std::string label;
    };
    /// The first pair of multiplier and unit whose metres are strictly nearest to `targetMetres`.
    static Choice Choose(float targetMetres, const std::vector<float>& multipliers, const std::vector<MapUnit>& units);

    axis scaleAxis = axis::Horizontal;
    float desiredScaleSize = 200;  ///< Canvas units.
    Engine::Handle<Morvane::UiZoomRect> zoomBehaviour;
    Engine::Handle<UiGpsMap> map;
    Engine::Handle<Engine::Label> mText;
    Engine::Handle<Engine::RichLabel> mRichText;
    std::vector<float> multipliers{1, 1.5f, 2.5f, 3, 5, 7.5f, 8, 9};
    std::vector<MapUnit> units{{1, 1, "m"},        {10, 1, "m"},        {100, 1, "m"},
                               {1000, 1000, "Km"}, {10000, 1000, "Km"}, {100000, 1000, "Km"}};

    void ZoomBehaviour_onZoomChanged(float zoomScale);
    /// Metres per canvas unit at the current zoom; 0 when the reference points coincide.
    float MapSizeInCanvasInMeterPerPixel() const;
    void Init();
    void OnValidateFunction();
    void SetLayout(int axisIndex) override;

private:
    void OnEnable() override;
    void OnDisable() override;

    bool isInit = false;
    Engine::Handle<Engine::Canvas> mCanvas;
};

/// A filled polygon inside its rectangle, for the areas of a map such as parks. Points run round the outline
/// without repeating the first; with relativeSize they are fractions of the rectangle.
class UiTriangulator : public Engine::Graphic {
public:
    static void Describe(Engine::TypeBuilder<UiTriangulator>& type);

    std::vector<Engine::Vec2> m_points;
    bool relativeSize = false;

    const std::vector<Engine::Vec2>& Points() const { return m_points; }
    void SetPoints(std::vector<Engine::Vec2> points);

protected:
    void Populate(Engine::UiMesh& mesh) override;
};
