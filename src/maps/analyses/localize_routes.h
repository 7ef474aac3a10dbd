#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets/assets.h"
#include "engine/ui/graphic.h"
#include "maps/analyses/localize_base.h"
#include "maps/osm/osm_data.h"
#include "maps/view/travel_display.h"

/// What the two route analyses share: a route drawn as a background line, a foreground line from its start to a
/// progress point that runs along it in a loop, and markers at its start, its end and the progress point. The
/// route's coordinates are (latitude, longitude); its path is straight between them.
class LocalizeRoute : public LocalizeBase {
public:
    static void Describe(Engine::TypeBuilder<LocalizeRoute>& type);

    /// Draws a route: the two lines, `coordsGPS` turned into the lines' space by `coordMapping`, and the progress
    /// point at the spline parameter `percent`.
    using DrawLineFunctionDelegate = std::function<void(
        Engine::Polyline* lineRendererBackground, Engine::Polyline* lineRendererForeground,
        const std::vector<Engine::Vec2>& coordsGPS, const MorvaneMap::CoordMapping& coordMapping, float percent)>;

    static constexpr int kRouteSamples = 50;

    Engine::Handle<Engine::Polyline> lineBackground;    ///< The whole route.
    Engine::Handle<Engine::Polyline> lineForeground;    ///< From the start to the progress point.
    std::vector<Engine::Vec2> coords;                   ///< The route shown.
    Engine::Handle<Engine::UiRect> startPathRectTr;     ///< Optional.
    Engine::Handle<Engine::UiRect> endPathRectTr;       ///< Optional.
    Engine::Handle<Engine::UiRect> progressPathRectTr;  ///< Without one the progress point stands still.
    float percent = 0;                                  ///< Spline parameter of the progress point, 0 to 1.
    Engine::Vec3 currentPos{0};                         ///< Unused.
    float time = 0;                                     ///< Seconds into the current run of the progress point.
    float length = 0;                           ///< Of the drawn route, in degrees of the latitude-longitude plane.
    float loopTime = 1;                         ///< Seconds that the progress point takes over the whole route.
    float ratio = 0;                            ///< time / loopTime.
    DrawLineFunctionDelegate drawLineFunction;  ///< Empty: SplinesDrawLineFunction, installed at the first drawing.
    Engine::Spline spline;                      ///< Of the route drawn last.

    /// The background through 50 points of the route, the foreground through 50 points up to `percent`, and the
    /// progress marker at the foreground's end. The spline is made again only for other coordinates.
    void SplinesDrawLineFunction(Engine::Polyline* lineRendererBackground, Engine::Polyline* lineRendererForeground,
                                 const std::vector<Engine::Vec2>& coordsGPS,
                                 const MorvaneMap::CoordMapping& coordMapping, float percent);
    /// One line through the first (n - 1) x percent coordinates. Nothing installs it.
    static void DefaultDrawLineFunction(Engine::Polyline* lineRenderer, const std::vector<Engine::Vec2>& coordsGPS,
                                        const MorvaneMap::CoordMapping& coordMapping, float percent);

protected:
    /// Draws `coords` with the drawing function, then places the start and end markers.
    void DrawRoute();
    /// Moves the loop on by a frame, and the progress point along the drawn route when there is a marker for it.
    /// Returns whether the progress point moved.
    bool AdvanceProgress(float seconds);
    MorvaneMap::CoordMapping Mapping() const;

private:
    std::vector<Engine::Vec2> splineCoords;
};

/// Shows the route from the project to one place of the map, as its marker asks: the route stored with the place's
/// travel results. Asking again for the same place, or for none, hides it. Its request routine asks the routing
/// service for a route; nothing in the application starts it: the preparation of a presentation does.
class LocalizeDirections : public LocalizeRoute, public TravelDisplay {
public:
    static void Describe(Engine::TypeBuilder<LocalizeDirections>& type);

    using Node = std::shared_ptr<VornTools::OSM::OverPassApi::OsmNode>;

    Engine::Handle<Engine::SceneObject> parentGo;  ///< Shown while a route is shown.
    Node currentNode;
    /// Follows the address: {0} the key, {1} and {2} the start's longitude and latitude, {3} and {4} the end's.
    std::string directionsSuffixUrlFormat = "?api_key={0}&start={1},{2}&end={3},{4}";
    std::function<void(const Engine::Json&)> pathsJsonCallback;  ///< Receives each successful answer.

    void Init();
    bool IsCurrentNode(const Node& osmNode) const override { return osmNode == currentNode; }
    void SetTravel(Node osmNode) override;
    void UpdateLine();
    void GetData() {}

    /// Asks for the route from the project to `target` (latitude, longitude). The route, (latitude, longitude)
    /// points, goes to `onResultCallback` with `id`; a failure's text to `onErrorCallback`. Either may be empty.
    Engine::Routine GetDirectionsRoutine(std::uint64_t id, Engine::Vec2 target,
                                         std::function<void(std::uint64_t, std::vector<Engine::Vec2>)> onResultCallback,
                                         std::function<void(std::string)> onErrorCallback);

    /// The request's address: with the key, or with the key left out for the log.
    std::string DirectionsUrl(Engine::Vec2 target, bool withKey) const;

private:
    void OnEnable() override;
    void OnUpdate() override;
};

/// Shows one stored route, read from a text asset that holds a directions answer, with a progress point running
/// along it. As a tool, its request routine asks the routing service for the travel times and distances from the
/// project to a set of places; nothing in the application starts it.
class LocalizeMatrix : public LocalizeRoute {
public:
    static void Describe(Engine::TypeBuilder<LocalizeMatrix>& type);

    using MatrixInfo = ::MatrixInfo;
    /// Place identifiers with their coordinates, sent in this order, each vector first component first: callers
    /// give (longitude, latitude).
    using Destinations = std::vector<std::pair<std::uint64_t, Engine::Vec2>>;
    /// By place identifier in decimal.
    using Results = std::map<std::string, MatrixInfo>;

    Engine::Asset<Engine::TextAsset> data;  ///< A directions answer: "features"[0]."geometry"."coordinates".
    std::function<void(const Engine::Json&)> matrixJsonCallback;  ///< Receives each successful answer.

    void Init();
    /// Reads the route from `data` and draws it. The text is parsed again only when it changed.
    void UpdateLine();

    Engine::Routine GetMatrixRoutine(Destinations destinations, std::function<void(Results)> onResultCallback,
                                     std::function<void(std::string)> onErrorCallback);

private:
    void OnUpdate() override;

    std::string parsedText;
    bool parsed = false;
};
