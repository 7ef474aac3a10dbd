#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/ui/label.h"
#include "foundation/data/references.h"
#include "maps/analyses/localize_base.h"
#include "maps/analyses/open_data.h"
#include "maps/geo/gps.h"

/// Which coordinates are near enough to a map page to be drawn: those whose great-circle distance from the centre
/// of the box between the map's reference points is at most that box's diagonal.
struct MapRange {
    VornTools::GPS::GpsCoord centre;
    float kilometres = 0;

    bool Contains(Engine::Vec2 coord) const;
};
MapRange RangeOf(const UiGpsMap* map);

/// Named areas of an open-data set drawn on the map page, each a filled ring with its name. A record's "PathCoords"
/// payload holds its rings as JSON lists of [longitude, latitude] pairs; a record with several rings near the map
/// gives several areas of its name. Areas follow the map's rectangle; their labels are placed once. It asks no
/// routing service, so it shares only the map page with the analyses that do.
class LocalizeAreas : public LocalizeOnMap {
public:
    static void Describe(Engine::TypeBuilder<LocalizeAreas>& type);

    struct Area {
        std::string name;
        OpenData data;
        std::vector<Engine::Vec2> coords;  ///< The ring's points near the map, in order.
        Engine::Handle<Engine::SceneObject> instanceGo;
        Engine::Handle<Engine::Polyline> lineRenderer;
        Engine::Handle<UIIsochroneImage> image;
        Engine::Handle<Engine::RichLabel> label;

    private:
        friend class LocalizeAreas;
        std::optional<MorvaneMap::MapProjection> drawnFor;
    };

    using DrawLineFunctionDelegate =
        std::function<void(UIIsochroneImage* image, Engine::Polyline* lineRenderer,
                           const std::vector<Engine::Vec2>& coordsGPS, const MorvaneMap::CoordMapping& coordMapping)>;

    Engine::Asset<OpenDataSO> openDataSO;
    DrawLineFunctionDelegate drawLineFunction;  ///< Empty: the rings' drawing, installed by CreateAreas.
    Morvane::DataType::ColorReference color;    ///< The line of every area; fills take it at a quarter.
    std::vector<Area> areas;
    std::vector<OpenData> sortOpenDatas;  ///< Records to draw, stored with the scene; the set's records are added.
    Engine::Handle<Engine::SceneObject> parentTr;
    Engine::Asset<Engine::Template> areaTemplate;  ///< A label, a UI line and a UIIsochroneImage among its objects.

    /// Adds the set's records that are not listed yet, then makes the areas.
    void Init();
    void CreateAreas();

private:
    void OnCreate() override;
    void OnUpdate() override;
};

/// Coloured paths of an open-data set drawn on the map page, such as cycle paths. A record's "PathCoords" payload
/// holds its points as a JSON list of [longitude, latitude] pairs, and its "Color" payload an HTML colour without
/// its "#". Paths are drawn once, when the component is made, through their points near the map.
class LocalizePaths : public LocalizeOnMap {
public:
    static void Describe(Engine::TypeBuilder<LocalizePaths>& type);

    struct DebugData {
        OpenData data;
        std::vector<Engine::Vec2> coords;
        Engine::Color color = Engine::Colors::Magenta;
        Engine::Handle<Engine::Polyline> lineRenderer;
    };

    using DrawLineFunctionDelegate =
        std::function<void(Engine::Polyline* lineRendererBackground, const std::vector<Engine::Vec2>& coordsGPS,
                           const MorvaneMap::CoordMapping& coordMapping)>;

    Engine::Asset<OpenDataSO> openDataSO;
    std::vector<DebugData> debugDatas;
    std::vector<OpenData> sortOpenDatas;
    Engine::Handle<Engine::SceneObject> parentTr;
    Engine::Asset<Engine::Template> lineRendererTemplate;  ///< A UI line.
    DrawLineFunctionDelegate drawLineFunction;  ///< Empty: SplinesDrawLineFunction, installed by CreateLines.
    Engine::Spline spline;                      ///< The last path's.

    void Init();
    void CreateLines();
    /// The line through 50 points of the straight path through the coordinates.
    void SplinesDrawLineFunction(Engine::Polyline* lineRendererBackground, const std::vector<Engine::Vec2>& coordsGPS,
                                 const MorvaneMap::CoordMapping& coordMapping);

private:
    void OnCreate() override;
};
