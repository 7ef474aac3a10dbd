#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "foundation/data/references.h"
#include "maps/analyses/localize_base.h"

/// Rings of equal travel time or distance around the project, each a line through its points with a translucent
/// fill, and a legend with a row a ring whose toggle shows or hides it. The rings are stored with the scene; the
/// request routine asks the routing service for new ones and replaces them, and only the preparation of a
/// presentation starts it. Time and distance are tied by 50 metres a minute wherever one is made from the other.
class LocalizeIsochrones : public LocalizeBase {
public:
    static void Describe(Engine::TypeBuilder<LocalizeIsochrones>& type);

    enum class RangeType { TIME = 0, DISTANCE = 1 };

    struct Isochrone {
        int time = 0;                      ///< Minutes.
        int distance = 0;                  ///< Metres.
        std::vector<Engine::Vec2> coords;  ///< The ring.
        Morvane::DataType::ColorReference color;

        Engine::Handle<Engine::SceneObject> instanceGo;  ///< The ring's instance of lineTemplate.
        Engine::Handle<Engine::SceneObject> instanceUi;  ///< Its legend row.
        Engine::Handle<Engine::Polyline> lineRenderer;
        Engine::Handle<UIIsochroneImage> image;

        static void Describe(Engine::TypeBuilder<Isochrone>& type);

    private:
        friend class LocalizeIsochrones;
        /// What the ring was last drawn for, so that an unchanged ring is not drawn again.
        std::optional<MorvaneMap::MapProjection> drawnFor;
        std::vector<Engine::Vec2> drawnCoords;
    };

    /// Draws a ring: its line and its fill, `coordsGPS` turned into their space by `coordMapping`.
    using DrawLineFunctionDelegate =
        std::function<void(UIIsochroneImage* image, Engine::Polyline* lineRenderer,
                           const std::vector<Engine::Vec2>& coordsGPS, const MorvaneMap::CoordMapping& coordMapping)>;

    std::vector<Isochrone> isochrones;
    Engine::Asset<Engine::Template> lineTemplate;    ///< A UI line and a UIIsochroneImage among its objects.
    Engine::Asset<Engine::Template> lineUiTemplate;  ///< A toggle, a ToggleSkinUiGraphics and a rich label.
    Engine::Handle<Engine::SceneObject> lineUiParent;
    Engine::Handle<Engine::SceneObject> UiParent;  ///< The legend as a whole.
    DrawLineFunctionDelegate drawLineFunction;     ///< Empty: SplinesDrawLineFunction, installed by Init.
    bool isInit = false;
    bool debugStatus = false;
    std::vector<int> timeOrDistanceValues;  ///< Seconds for TIME, metres for DISTANCE.
    RangeType rangeType = RangeType::DISTANCE;
    int interval = 30;
    int smoothing = 25;
    std::function<void(const Engine::Json&)> isochronesJsonCallback;  ///< Receives each successful answer.

    /// Builds the rings' objects and the legend, once for the component's life.
    void Init();
    void Toggle(bool value);
    void DebugToggle() { Toggle(!debugStatus); }
    void GetData() {}

    /// Asks for rings around the map's centre and replaces the stored ones. An answer that cannot be read keeps them.
    Engine::Routine GetIsochronesRoutine();
    /// The request's body.
    Engine::Json RequestBody() const;

    /// The line through the ring and the fill inside it, without the ring's closing point. A ring of fewer than
    /// two points draws neither.
    static void SplinesDrawLineFunction(UIIsochroneImage* image, Engine::Polyline* lineRenderer,
                                        const std::vector<Engine::Vec2>& coordsGPS,
                                        const MorvaneMap::CoordMapping& coordMapping);
    static void DefaultDrawLineFunction(UIIsochroneImage*, Engine::Polyline*, const std::vector<Engine::Vec2>&,
                                        const MorvaneMap::CoordMapping&) {}

private:
    void OnEnable() override;
    void OnUpdate() override;
    void RemoveRings();

    std::vector<Engine::Subscription> rowSubscriptions;
};
