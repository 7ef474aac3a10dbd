#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/json.h"
#include "engine/geometry/spline.h"
#include "engine/io/http_types.h"
#include "engine/ui/graphic.h"
#include "foundation/data/variables.h"

class UiGpsMap;

namespace Engine {
class WebRequest;
}

/// What the location analyses share: where a coordinate stands on the map page, the drawing of rings and routes
/// through coordinates, and the exchanges with the routing service. Coordinates are (latitude, longitude) vectors in
/// degrees; the service and open data write them [longitude, latitude].
namespace MorvaneMap {

/// A coordinate's place on the map's rectangle, linear in latitude and longitude between the map's two reference
/// points: the first lands on the rectangle's top-left corner and the second on its bottom-right one. Plain values,
/// so that a drawing can tell whether the map moved since it was made.
struct MapProjection {
    Engine::Vec2 first{0};   ///< The first reference point, (latitude, longitude).
    Engine::Vec2 second{0};  ///< The second one.
    Engine::Vec2 size{0};    ///< The rectangle's width and height, in UI units.

    /// The place as fractions of the rectangle, from its left and from its bottom. Reference points that share a
    /// latitude or a longitude give no finite answer.
    Engine::Vec2 Percent(Engine::Vec2 coord) const;
    /// The place relative to the rectangle's centre, in UI units.
    Engine::Vec2 Position(Engine::Vec2 coord) const;

    bool operator==(const MapProjection&) const = default;
};

/// The projection of a map page as it stands now; an empty one without a map.
MapProjection ProjectionOf(const UiGpsMap* map);

/// Turns a coordinate into a point of the drawing.
using CoordMapping = std::function<Engine::Vec2(Engine::Vec2)>;

/// A projection's Position, as a mapping for the drawing operations.
CoordMapping MappingOf(const MapProjection& projection);

/// The line of a ring: as many points as coordinates, evenly spaced in the parameter of a smooth path through them,
/// so that the line passes through each coordinate. None for fewer than two coordinates.
std::vector<Engine::Vec2> SampleRing(std::span<const Engine::Vec2> coords, const CoordMapping& mapping);

/// The straight path of a route through its coordinates, measured with two samples a segment.
Engine::Spline RouteSpline(std::span<const Engine::Vec2> coords);

/// `count` points of a route evenly spaced in its parameter from 0 to `to`; none for a route of fewer than two points.
std::vector<Engine::Vec2> SampleRoute(const Engine::Spline& route, int count, float to, const CoordMapping& mapping);

/// The coordinates of a list of [longitude, latitude] pairs, as (latitude, longitude). Items that are not pairs of
/// numbers that a float holds are skipped.
std::vector<Engine::Vec2> CoordsOfPairs(const Engine::Json& pairs);

/// What a routing service answers, read from its JSON. Anything that is not of the expected shape reads as nothing.
struct RoutingRing {
    /// The ring's range in whole seconds or metres, as asked, held within an int; 0 when it gives none.
    int value = 0;
    std::vector<Engine::Vec2> coords;  ///< Its outer line, as (latitude, longitude).
};
/// The rings of an isochrones answer ({"features": [{"properties": {"value"}, "geometry": {"coordinates": [[...]]}}]}),
/// or nothing when it has no "features" list.
std::optional<std::vector<RoutingRing>> RingsOfAnswer(const Engine::Json& answer);
/// The route of a directions answer, its first feature's coordinates: empty when it holds none.
std::vector<Engine::Vec2> RouteOfAnswer(const Engine::Json& answer);
/// The first row of a matrix answer's `name` list ("durations", "distances"), or null when it has none.
const Engine::Json* MatrixRowOfAnswer(const Engine::Json& answer, const char* name);

/// A float as the shortest decimal text that reads back the same, with a full stop whatever the culture.
std::string DecimalText(float value);

/// Gives a line other points, and asks for its mesh again only when they differ. A missing line is skipped.
void SetLinePoints(Engine::Polyline* line, std::vector<Engine::Vec2> points);

/// Lays a UI object over the whole of its parent.
void StretchOverParent(Engine::SceneObject& object);

/// Why an exchange failed, for the log: the transport's reason or the answer's status. It never quotes the query.
std::string FailureText(const Engine::WebRequest& request);

}  // namespace MorvaneMap

/// The translucent fill of a ring or an area: a polygon through `Vertices`, in the graphic's own space, cut into
/// triangles only when the vertices change. Its texture coordinates span the box of the vertices and the origin.
class UIIsochroneImage : public Engine::Graphic {
public:
    static void Describe(Engine::TypeBuilder<UIIsochroneImage>& type);

    const std::vector<Engine::Vec2>& Vertices() const { return vertices2D; }
    /// The same vertices again change nothing.
    void SetVertices(std::vector<Engine::Vec2> vertices);

    std::vector<Engine::Vec2> vertices2D;

protected:
    void Populate(Engine::UiMesh& mesh) override;
};

/// What every drawing over a map page shares: the page and where a coordinate stands on it, by the page's
/// projection as it stands at the call. Without a map every answer is zero.
class LocalizeOnMap : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LocalizeOnMap>& type);

    Engine::Handle<UiGpsMap> map;

    /// Latitude and longitude of the second reference point less those of the first.
    float RatioLat() const;
    float RatioLon() const;
    /// The map rectangle's width and height, in UI units.
    Engine::Vec2 MapSize() const;

    /// The place as fractions of the map's rectangle, from its left and from its bottom.
    Engine::Vec2 PercentScreenPosition(Engine::Vec2 coordGPS) const;
    /// Relative to the centre of the map's rectangle, in UI units.
    Engine::Vec2 CoordPositionOnMap(Engine::Vec2 coordGPS) const;
};

/// The base of the analyses that ask the routing service: its address and key, besides the map page they draw on.
/// The key lives in a string variable and never reaches the log.
class LocalizeBase : public LocalizeOnMap {
public:
    static void Describe(Engine::TypeBuilder<LocalizeBase>& type);

    Engine::Asset<Morvane::DataType::StringVariable> authOpenRouteService;  ///< The access key; may be empty.
    Engine::Asset<Morvane::DataType::StringVariable> urlOpenRouteService;   ///< The service operation's address.
    std::shared_ptr<const Engine::Json> json;  ///< The last answer of the service; none before one.

    /// The pivot of the map's rectangle; its centre without a map.
    Engine::Vec2 MapPivot() const;

    /// The request with "Authorization" set to the key, unless it is empty, and a JSON content type.
    static Engine::HttpRequest AddHeadersToRequest(Engine::HttpRequest www, const std::string& userToken);

protected:
    std::string ServiceUrl() const;
    std::string ServiceKey() const;
    /// Where the travels start: the map's centre when the project stands there, else the project's own
    /// coordinate; (latitude, longitude).
    Engine::Vec2 ProjectCoord() const;
};
