/*
 * Places coordinates on a map page's rectangle, turns rings and routes into line points, and reads
 * the JSON that a routing service answers. ProjectionOf takes a snapshot of the map, MappingOf
 * wraps it as a function, and SampleRing and SampleRoute pass their spline samples through that
 * function to get points to draw. The answer readers check each level of the JSON before they step
 * into it, so a malformed answer reads as an empty result. The component bases keep no projection
 * and take a new one at each call.
 */
#include "maps/analyses/localize_base.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/geometry/triangulation.h"
#include "engine/io/http_client.h"
#include "maps/view/ui_gps_map.h"

using namespace Engine;

namespace MorvaneMap {

// Longitude gives the horizontal fraction and latitude the vertical one, flipped because the first
// point is at the top while fractions count from the bottom. With first (48, 2) and second (46,
// 6), the coordinate (47.5, 3) gives x = 1/4 = 0.25 and y = 1 - (-0.5/-2) = 0.75.
Vec2 MapProjection::Percent(Vec2 coord) const {
    const Vec2 ratio = second - first;
    return {(coord.y - first.y) / ratio.y, 1 - (coord.x - first.x) / ratio.x};
}

// Subtracting half the size moves the origin from the bottom-left corner to the centre: fractions
// (0.25, 0.75) on an 800 by 400 rectangle give (-200, 100).
Vec2 MapProjection::Position(Vec2 coord) const {
    const Vec2 f = Percent(coord);
    return {f.x * size.x - size.x * 0.5f, f.y * size.y - size.y * 0.5f};
}

CoordMapping MappingOf(const MapProjection& projection) {
    // The projection is captured by value, so the mapping outlives the caller's copy and keeps the
    // old place if the page moves later.
    return [projection](Vec2 coord) { return projection.Position(coord); };
}

MapProjection ProjectionOf(const UiGpsMap* map) {
    if (!map) return {};
    const UiRect* rect = map->Owner().Get<UiRect>();
    return {map->origin1.originCoord.ToVector2(), map->origin2.originCoord.ToVector2(), rect ? rect->Size() : Vec2(0)};
}

namespace {

std::vector<DVec2> Points(std::span<const Vec2> coords) {
    std::vector<DVec2> points;
    points.reserve(coords.size());
    for (const Vec2& c : coords) points.emplace_back(c);
    return points;
}

}  // namespace

std::vector<Vec2> SampleRing(std::span<const Vec2> coords, const CoordMapping& mapping) {
    if (coords.size() < 2) return {};
    const Spline ring(Spline::Kind::CatmullRom, Points(coords), 2);
    std::vector<Vec2> line;
    line.reserve(coords.size());
    for (const DVec2& p : ring.Sample(static_cast<int>(coords.size()))) line.push_back(mapping(Vec2(p)));
    return line;
}

Spline RouteSpline(std::span<const Vec2> coords) {
    return Spline(Spline::Kind::Linear, Points(coords), 2);
}

std::vector<Vec2> SampleRoute(const Spline& route, int count, float to, const CoordMapping& mapping) {
    if (route.Points().size() < 2) return {};
    std::vector<Vec2> line;
    // A negative count would become a huge size in the cast and make reserve throw, hence the
    // floor at zero.
    line.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (const DVec2& p : route.Sample(count, 0, to)) line.push_back(mapping(Vec2(p)));
    return line;
}

std::vector<Vec2> CoordsOfPairs(const Json& pairs) {
    std::vector<Vec2> coords;
    if (!pairs.is_array()) return coords;
    coords.reserve(pairs.size());
    // A float holds any coordinate; a number that it cannot hold is no coordinate.
    auto coordinate = [](const Json& number) {
        // The test runs on the double, before the conversion: casting a double beyond the float
        // range is undefined.
        return number.is_number() && std::abs(number.get<double>()) <= std::numeric_limits<float>::max();
    };
    for (const Json& p : pairs) {
        if (!p.is_array() || p.size() < 2 || !coordinate(p[0]) || !coordinate(p[1])) continue;
        // The pair is swapped here: [2.35, 48.85] becomes (48.85, 2.35). Further items of a pair
        // are ignored, and a skipped pair leaves no gap, so indices may differ from those of the
        // JSON list.
        coords.emplace_back(p[1].get<float>(), p[0].get<float>());
    }
    return coords;
}

std::optional<std::vector<RoutingRing>> RingsOfAnswer(const Json& answer) {
    // Reading a missing key of a const Json is undefined, so contains comes before each []. A text
    // that failed to parse is no object and ends here too, while an empty features list gives an
    // empty vector, not nullopt.
    if (!answer.is_object() || !answer.contains("features") || !answer["features"].is_array()) return std::nullopt;
    std::vector<RoutingRing> rings;
    for (const Json& feature : answer["features"]) {
        // The ring is added before its feature is checked, so ring i belongs to feature i; a
        // malformed feature leaves a ring with value 0 and no coordinates.
        RoutingRing& ring = rings.emplace_back();
        if (!feature.is_object()) continue;
        if (feature.contains("properties") && feature["properties"].is_object()) {
            const Json& properties = feature["properties"];
            if (properties.contains("value") && properties["value"].is_number()) {
                // A number past what an int holds is held at its limit rather than cast.
                constexpr double kMost = std::numeric_limits<int>::max();
                // Fractions are cut towards zero: 300.7 gives 300, and 1e12 gives 2147483647.
                ring.value = static_cast<int>(std::trunc(std::clamp(properties["value"].get<double>(), -kMost, kMost)));
            }
        }
        if (feature.contains("geometry") && feature["geometry"].is_object()) {
            const Json& geometry = feature["geometry"];
            if (geometry.contains("coordinates") && geometry["coordinates"].is_array() &&
                !geometry["coordinates"].empty()) {
                ring.coords = CoordsOfPairs(geometry["coordinates"][0]);
            }
        }
    }
    return rings;
}

std::vector<Vec2> RouteOfAnswer(const Json& answer) {
    if (!answer.is_object() || !answer.contains("features") || !answer["features"].is_array() ||
        answer["features"].empty()) {
        return {};
    }
    const Json& feature = answer["features"][0];
    if (!feature.is_object() || !feature.contains("geometry") || !feature["geometry"].is_object() ||
        !feature["geometry"].contains("coordinates")) {
        return {};
    }
    return CoordsOfPairs(feature["geometry"]["coordinates"]);
}

const Json* MatrixRowOfAnswer(const Json& answer, const char* name) {
    if (!answer.is_object() || !answer.contains(name)) return nullptr;
    const Json& rows = answer[name];
    // The pointer leads into the answer, so the caller must keep that Json alive and unchanged
    // while using the row.
    return rows.is_array() && !rows.empty() && rows[0].is_array() ? &rows[0] : nullptr;
}

std::string DecimalText(float value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

void SetLinePoints(Polyline* line, std::vector<Vec2> points) {
    if (!line || line->points == points) return;
    line->points = std::move(points);
    line->SetVerticesDirty();
}

void StretchOverParent(SceneObject& object) {
    UiRect& rect = object.GetOrAdd<UiRect>();
    rect.SetAnchors(Vec2(0), Vec2(1));
    rect.SetOffsetMin(Vec2(0));
    rect.SetOffsetMax(Vec2(0));
}

std::string FailureText(const WebRequest& request) {
    const HttpResponse& response = request.Response();
    // The transport's own message comes first, then a status line such as "HTTP 403 Forbidden",
    // and last the name of the way the exchange ended.
    if (!response.error.empty()) return response.error;
    if (response.HasAnswer()) return fmt::format("HTTP {} {}", response.status, response.statusMessage);
    return std::string(ToString(response.end));
}

}  // namespace MorvaneMap

// ------------------------------------------------------------------------------------------------------------------

void UIIsochroneImage::Describe(TypeBuilder<UIIsochroneImage>& type) {
    type.Base<Graphic>()
        .Field("vertices2D", &UIIsochroneImage::vertices2D)
        .Property("Vertices", &UIIsochroneImage::Vertices, &UIIsochroneImage::SetVertices);
}

void UIIsochroneImage::SetVertices(std::vector<Vec2> vertices) {
    if (vertices == vertices2D) return;
    vertices2D = std::move(vertices);
    SetVerticesDirty();
}

void UIIsochroneImage::Populate(UiMesh& mesh) {
    mesh.Clear();
    if (vertices2D.empty()) return;
    const std::vector<std::uint32_t> triangles = Triangulate(vertices2D);
    // Both corners start at the origin, so the box includes it: for vertices with x from 10 to 40
    // the box runs from 0 to 40, and the vertex at 10 gets 0.25.
    Vec2 low(0), high(0);
    for (const Vec2& v : vertices2D) low = glm::min(low, v), high = glm::max(high, v);
    auto fraction = [](float from, float to, float at) {
        return from == to ? 0.0f : std::clamp((at - from) / (to - from), 0.0f, 1.0f);
    };
    for (const Vec2& v : vertices2D) {
        mesh.Add(v, Colors::White, {fraction(low.x, high.x, v.x), fraction(low.y, high.y, v.y)});
    }
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        mesh.AddTriangle(triangles[i], triangles[i + 1], triangles[i + 2]);
    }
}

// ------------------------------------------------------------------------------------------------------------------

void LocalizeOnMap::Describe(TypeBuilder<LocalizeOnMap>& type) {
    type.Field("map", &LocalizeOnMap::map)
        .Property("RatioLat", &LocalizeOnMap::RatioLat)
        .Property("RatioLon", &LocalizeOnMap::RatioLon)
        .Property("MapSize", &LocalizeOnMap::MapSize);
}

float LocalizeOnMap::RatioLat() const {
    const MorvaneMap::MapProjection projection = MorvaneMap::ProjectionOf(map.Get());
    return projection.second.x - projection.first.x;
}

float LocalizeOnMap::RatioLon() const {
    const MorvaneMap::MapProjection projection = MorvaneMap::ProjectionOf(map.Get());
    return projection.second.y - projection.first.y;
}

Vec2 LocalizeOnMap::MapSize() const {
    return MorvaneMap::ProjectionOf(map.Get()).size;
}

Vec2 LocalizeOnMap::PercentScreenPosition(Vec2 coordGPS) const {
    // The map is tested here because an empty projection would divide zero by zero.
    return map ? MorvaneMap::ProjectionOf(map.Get()).Percent(coordGPS) : Vec2(0);
}

Vec2 LocalizeOnMap::CoordPositionOnMap(Vec2 coordGPS) const {
    return map ? MorvaneMap::ProjectionOf(map.Get()).Position(coordGPS) : Vec2(0);
}

// ------------------------------------------------------------------------------------------------------------------

void LocalizeBase::Describe(TypeBuilder<LocalizeBase>& type) {
    type.Base<LocalizeOnMap>()
        .Field("authOpenRouteService", &LocalizeBase::authOpenRouteService)
        .Field("urlOpenRouteService", &LocalizeBase::urlOpenRouteService);
}

Vec2 LocalizeBase::MapPivot() const {
    const UiRect* rect = map ? map->Owner().Get<UiRect>() : nullptr;
    // A map whose object has no UiRect gets the centre as well.
    return rect ? rect->Pivot() : Vec2(0.5f);
}

HttpRequest LocalizeBase::AddHeadersToRequest(HttpRequest www, const std::string& userToken) {
    // The key is sent as it stands, with no scheme word before it. Both headers are appended to
    // those the request already has.
    if (!userToken.empty()) www.headers.emplace_back("Authorization", userToken);
    www.headers.emplace_back("Content-Type", "application/json");
    return www;
}

std::string LocalizeBase::ServiceUrl() const {
    return urlOpenRouteService ? urlOpenRouteService->Value() : std::string();
}

std::string LocalizeBase::ServiceKey() const {
    return authOpenRouteService ? authOpenRouteService->Value() : std::string();
}

Vec2 LocalizeBase::ProjectCoord() const {
    if (!map) return Vec2(0);
    if (map->projectIsCenteredOnTheMap) {
        return {static_cast<float>(map->mapLatitude), static_cast<float>(map->mapLongitude)};
    }
    return map->customProjectGpsCoord;
}

ENGINE_REGISTER(UIIsochroneImage, LocalizeOnMap, LocalizeBase);
