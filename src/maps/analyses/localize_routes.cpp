/*
 * Draws a route as two lines with markers, loops a progress point along it, and asks the routing
 * service for routes and travel matrices. In each frame OnUpdate of the derived classes calls
 * AdvanceProgress, which turns elapsed time into percent; when the point moved, UpdateLine leads
 * to DrawRoute, which hands coords and percent to the drawing function. AdvanceProgress measures
 * the spline that SplinesDrawLineFunction left behind, so the progress belongs to the route drawn
 * last. The request routines stand apart from the drawing: they pass their results to callbacks
 * and leave coords alone.
 */
#include "maps/analyses/localize_routes.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/cache/engine_webrequest_helper.h"
#include "engine/core/error.h"
#include "engine/core/loop/time.h"
#include "engine/io/http_client.h"
#include "engine/text/url.h"
#include "maps/view/ui_gps_map.h"

using namespace Engine;
using VornTools::OSM::OverPassApi::OsmNode;

void LocalizeRoute::Describe(TypeBuilder<LocalizeRoute>& type) {
    type.Base<LocalizeBase>()
        .Field("lineBackground", &LocalizeRoute::lineBackground)
        .Field("lineForeground", &LocalizeRoute::lineForeground)
        .Field("startPathRectTr", &LocalizeRoute::startPathRectTr)
        .Field("endPathRectTr", &LocalizeRoute::endPathRectTr)
        .Field("progressPathRectTr", &LocalizeRoute::progressPathRectTr)
        .Field("loopTime", &LocalizeRoute::loopTime)
        .Property("percent", [](const LocalizeRoute& route) { return route.percent; })
        .Property("length", [](const LocalizeRoute& route) { return route.length; })
        .Property("pointCount", [](const LocalizeRoute& route) { return static_cast<int>(route.coords.size()); });
}

// Made anew for each drawing from the map's present projection, so the next drawing follows a map
// that has moved or zoomed.
MorvaneMap::CoordMapping LocalizeRoute::Mapping() const {
    return MorvaneMap::MappingOf(MorvaneMap::ProjectionOf(map.Get()));
}

void LocalizeRoute::SplinesDrawLineFunction(Polyline* lineRendererBackground, Polyline* lineRendererForeground,
                                            const std::vector<Vec2>& coordsGPS,
                                            const MorvaneMap::CoordMapping& coordMapping, float at) {
    // Progress redraws the same route again and again, so the spline is kept while the coordinates
    // are equal. The count is compared too because spline is a public member and may no longer
    // belong to splineCoords.
    if (coordsGPS != splineCoords || spline.Points().size() != coordsGPS.size()) {
        splineCoords = coordsGPS;
        spline = MorvaneMap::RouteSpline(coordsGPS);
    }
    const std::vector<Vec2> foreground = MorvaneMap::SampleRoute(spline, kRouteSamples, at, coordMapping);
    MorvaneMap::SetLinePoints(lineRendererBackground, MorvaneMap::SampleRoute(spline, kRouteSamples, 1, coordMapping));
    // The marker takes the last foreground point, so it sits exactly where the foreground line
    // ends. back() needs a point, hence the test for an empty line.
    if (progressPathRectTr && !foreground.empty()) progressPathRectTr->SetAnchoredPosition(foreground.back());
    MorvaneMap::SetLinePoints(lineRendererForeground, foreground);
}

void LocalizeRoute::DefaultDrawLineFunction(Polyline* lineRenderer, const std::vector<Vec2>& coordsGPS,
                                            const MorvaneMap::CoordMapping& coordMapping, float at) {
    // Must come before the count: size() is unsigned, and size() - 1 of an empty route would wrap
    // to a huge number.
    if (coordsGPS.empty()) {
        MorvaneMap::SetLinePoints(lineRenderer, {});
        return;
    }
    // Rounded down to whole coordinates: with 5 of them and at = 0.5, 4 x 0.5 gives the first 2
    // points.
    const auto count = static_cast<std::size_t>(std::floor(static_cast<float>(coordsGPS.size() - 1) * at));
    std::vector<Vec2> points;
    for (std::size_t i = 0; i < std::min(count, coordsGPS.size()); ++i) points.push_back(coordMapping(coordsGPS[i]));
    MorvaneMap::SetLinePoints(lineRenderer, std::move(points));
}

void LocalizeRoute::DrawRoute() {
    // Installed only when nothing else was set, so a function assigned before the first drawing
    // stays in use. The lambda holds this, because the spline it reuses is a member.
    if (!drawLineFunction) {
        drawLineFunction = [this](Polyline* background, Polyline* foreground, const std::vector<Vec2>& route,
                                  const MorvaneMap::CoordMapping& mapping,
                                  float at) { SplinesDrawLineFunction(background, foreground, route, mapping, at); };
    }
    const MorvaneMap::CoordMapping mapping = Mapping();
    // Called for an empty route as well, so that the drawing function can react to it. The markers
    // below need a first and a last coordinate and otherwise stay where they were.
    drawLineFunction(lineBackground.Get(), lineForeground.Get(), coords, mapping, percent);
    if (coords.empty()) return;
    if (startPathRectTr) startPathRectTr->SetAnchoredPosition(mapping(coords.front()));
    if (endPathRectTr) endPathRectTr->SetAnchoredPosition(mapping(coords.back()));
}

bool LocalizeRoute::AdvanceProgress(float seconds) {
    // Passing the end starts again from 0 and drops the surplus: with loopTime 1, time 0.98 and a
    // frame of 0.03, the sum 1.01 becomes 0, not 0.01.
    time = time + seconds > loopTime ? 0 : time + seconds;
    // A loopTime of zero or less keeps the ratio at 0 instead of dividing by it.
    ratio = loopTime > 0 ? time / loopTime : 0;
    // The clock above runs even without a marker, but percent then keeps its value and the caller
    // is told not to redraw.
    if (!progressPathRectTr) return false;
    length = static_cast<float>(spline.Length());
    // Going by distance keeps the speed even where coordinates are unevenly spaced. With length
    // 0.2 and ratio 0.25 the point lies 0.05 along the spline, and percent becomes the parameter
    // found there, which need not be 0.25.
    percent = static_cast<float>(spline.Travel(length * ratio));
    return true;
}

// ------------------------------------------------------------------------------------------------------------------

void LocalizeDirections::Describe(TypeBuilder<LocalizeDirections>& type) {
    type.Base<LocalizeRoute>()
        .Field("parentGo", &LocalizeDirections::parentGo)
        .Field("directionsSuffixUrlFormat", &LocalizeDirections::directionsSuffixUrlFormat)
        .Property("hasRoute", [](const LocalizeDirections& directions) { return directions.currentNode != nullptr; })
        .Operation("Init", &LocalizeDirections::Init)
        .Operation("UpdateLine", &LocalizeDirections::UpdateLine)
        .Operation("GetData", &LocalizeDirections::GetData);
}

void LocalizeDirections::Init() {
    Log::Info("[LocalizeDirections][Init]{}", json ? json->dump() : std::string());
}

// SetTravel may have run before this component was enabled, so the parent's visibility is taken
// from currentNode again.
void LocalizeDirections::OnEnable() {
    if (parentGo) parentGo->SetActive(currentNode != nullptr);
}

void LocalizeDirections::SetTravel(Node osmNode) {
    // A second request for the same place, or an empty one while nothing is shown, ends here. The
    // lines are not redrawn; hiding parentGo below is what takes the route off the map.
    if (osmNode == currentNode) {
        currentNode = nullptr;
    } else {
        currentNode = std::move(osmNode);
        // An empty node given while a route is shown leaves coords as they are, since the parent
        // gets hidden anyway.
        if (currentNode) {
            Log::Info("[SetTravel] ID : {}", currentNode->id);
            if (const auto* name = currentNode->GetTag("name")) Log::Info("[SetTravel] Name : {}", name->value);
            if (currentNode->MatrixIsValid()) {
                const MatrixInfo& info = *currentNode->matrixInfo;
                Log::Info("[SetTravel] Coord ({}, {})", info.coord.x, info.coord.y);
                coords = info.coordPathArray;
            } else {
                // A place without travel results has no route to show.
                coords.clear();
            }
        }
        // A new route starts with its progress point at the beginning. Both must be reset before
        // UpdateLine, which draws the foreground up to percent.
        time = 0;
        percent = 0;
        UpdateLine();
    }
    if (parentGo) parentGo->SetActive(currentNode != nullptr);
}

void LocalizeDirections::UpdateLine() {
    DrawRoute();
}

void LocalizeDirections::OnUpdate() {
    if (!currentNode) return;
    if (AdvanceProgress(Time::Delta())) UpdateLine();
}

// Coordinates are (latitude, longitude) while the format takes longitude first, so y goes before x
// for both ends. The key is escaped so that a character such as & cannot end its parameter. The
// format is a field, known only at run time: a malformed one throws fmt::format_error, which
// GetDirectionsRoutine catches.
std::string LocalizeDirections::DirectionsUrl(Vec2 target, bool withKey) const {
    const Vec2 start = ProjectCoord();
    const std::string key = withKey ? EscapeUrlComponent(ServiceKey()) : std::string();
    using MorvaneMap::DecimalText;
    return ServiceUrl() + fmt::format(fmt::runtime(directionsSuffixUrlFormat), key, DecimalText(start.y),
                                      DecimalText(start.x), DecimalText(target.y), DecimalText(target.x));
}

Routine LocalizeDirections::GetDirectionsRoutine(std::uint64_t id, Vec2 target,
                                                 std::function<void(std::uint64_t, std::vector<Vec2>)> onResultCallback,
                                                 std::function<void(std::string)> onErrorCallback) {
    // Holding the callback by reference works across the waits below, because a coroutine keeps
    // its by-value parameters in its own frame.
    auto fail = [&onErrorCallback](const std::string& text) {
        Log::Error("<b>[GetDirectionsRoutine]</b> {}", text);
        if (onErrorCallback) onErrorCallback(text);
    };
    std::string url;
    try {
        url = DirectionsUrl(target, true);
        // The logged address is built a second time with an empty key, so the key stays out of the
        // log.
        Log::Info("<b>[GetDirectionsRoutine]</b> URL : {}", DirectionsUrl(target, false));
    } catch (const fmt::format_error& failure) {
        fail(fmt::format("The directions query \"{}\" is not a valid format: {}", directionsSuffixUrlFormat,
                         failure.what()));
        co_return;
    }
    co_await NextFrame();

    WebRequest request(HttpGet(std::move(url)));
    request.Send();
    co_await Until([&request] { return request.IsDone(); });
    if (!request.Succeeded()) {
        fail(MorvaneMap::FailureText(request));
        co_return;
    }
    const std::string text = request.Text();
    Log::Info("<b>[GetDirectionsRoutine]</b> Result : {}", text);
    // With exceptions turned off, unreadable text gives a discarded value instead of throwing out
    // of the coroutine. Success is judged by whether any points come out.
    auto answer = std::make_shared<Json>(Json::parse(text, nullptr, false));
    std::vector<Vec2> points = MorvaneMap::RouteOfAnswer(*answer);
    if (points.empty()) {
        fail(
            "The answer holds no route: \"features\"[0].\"geometry\".\"coordinates\" should list [longitude, "
            "latitude] pairs");
        co_return;
    }
    // Stored only once a route was found, so a failed request leaves the previous answer in json.
    // The callback for the raw answer runs before the one that receives the points.
    json = answer;
    if (pathsJsonCallback) pathsJsonCallback(*answer);
    if (onResultCallback) onResultCallback(id, std::move(points));
}

// ------------------------------------------------------------------------------------------------------------------

void LocalizeMatrix::Describe(TypeBuilder<LocalizeMatrix>& type) {
    type.Base<LocalizeRoute>()
        .Field("data", &LocalizeMatrix::data)
        .Operation("Init", &LocalizeMatrix::Init)
        .Operation("UpdateLine", &LocalizeMatrix::UpdateLine);
}

void LocalizeMatrix::Init() {
    Log::Info("[LocalizeMatrix][Init]{}", json ? json->dump() : std::string());
}

void LocalizeMatrix::OnUpdate() {
    if (AdvanceProgress(Time::Delta())) UpdateLine();
}

void LocalizeMatrix::UpdateLine() {
    // Clearing parsed makes an asset assigned later be read again, even if its text equals the
    // last one.
    if (!data) {
        coords.clear();
        parsed = false;
        return;
    }
    // OnUpdate comes through here whenever the point moves, so comparing the text saves a parse a
    // frame. parsed is set even if no route is found, so the warning appears once for a text and
    // not in every frame.
    if (!parsed || data->text != parsedText) {
        parsedText = data->text;
        parsed = true;
        coords.clear();
        coords = MorvaneMap::RouteOfAnswer(Json::parse(parsedText, nullptr, false));
        if (coords.empty()) Log::Warning("[LocalizeMatrix] {} holds no route to draw", data->Path());
    }
    if (coords.empty()) return;
    DrawRoute();
}

Routine LocalizeMatrix::GetMatrixRoutine(Destinations destinations, std::function<void(Results)> onResultCallback,
                                         std::function<void(std::string)> onErrorCallback) {
    auto fail = [&onErrorCallback](const std::string& text) {
        Log::Error("<b>[GetMatrixRoutine]</b> {}", text);
        if (onErrorCallback) onErrorCallback(text);
    };
    // With no places to ask about, the callback is told at once and no request is sent.
    if (destinations.empty()) {
        if (onErrorCallback) onErrorCallback("No Coords");
        co_return;
    }
    const Vec2 project = ProjectCoord();
    // Widening a float straight to double would bring its binary error into the body: 2.35f would
    // be written as 2.3499999046325684. Going through text sends the digits of DecimalText
    // instead.
    auto number = [](float value) { return std::stod(MorvaneMap::DecimalText(value)); };
    // Location 0 is the project, turned to longitude first; the places follow from 1 and are sent
    // as given, already longitude first. Two places make three locations, destinations [1, 2] and
    // sources [0], so the answer has a single row with a column for each place.
    Json body = {{"locations", Json::array({Json::array({number(project.y), number(project.x)})})},
                 {"destinations", Json::array()}};
    int i = 1;
    for (const auto& [id, coord] : destinations) {
        body["locations"].push_back(Json::array({number(coord.x), number(coord.y)}));
        body["destinations"].push_back(i++);
    }
    body["metrics"] = Json::array({"distance", "duration"});
    body["sources"] = Json::array({0});

    Log::Info("<b>[GetMatrixRoutine]</b> URL : {}", UrlWithoutSecrets(ServiceUrl()));
    co_await NextFrame();

    WebRequest request(AddHeadersToRequest(
        VornTools::WebTools::EngineWebrequestHelper::CreateRawPost(ServiceUrl(), body), ServiceKey()));
    request.Send();
    co_await Until([&request] { return request.IsDone(); });
    if (!request.Succeeded()) {
        fail(MorvaneMap::FailureText(request));
        co_return;
    }
    const std::string text = request.Text();
    Log::Info("<b>[GetMatrixRoutine]</b> Result : {}", text);
    const Json answer = Json::parse(text, nullptr, false);
    const Json* durations = MorvaneMap::MatrixRowOfAnswer(answer, "durations");
    const Json* distances = MorvaneMap::MatrixRowOfAnswer(answer, "distances");
    if (!durations || !distances) {
        fail("The answer holds no matrix: \"durations\" and \"distances\" should each hold a row of numbers");
        co_return;
    }
    if (matrixJsonCallback) matrixJsonCallback(answer);

    // A column that is missing or not a number, such as null, reads as 0, so one unreachable place
    // does not fail the whole request.
    auto value = [](const Json& list, std::size_t at) {
        return at < list.size() && list[at].is_number() ? list[at].get<float>() : 0.0f;
    };
    Results results;
    // Columns come in the order the places were sent, so the same index serves both lists. If an
    // identifier occurs twice, the later entry replaces the earlier one.
    for (std::size_t at = 0; at < destinations.size(); ++at) {
        const auto& [id, coord] = destinations[at];
        MatrixInfo info;
        info.coord = coord;
        info.duration = value(*durations, at);
        info.distance = value(*distances, at);
        Log::Info("{} -> Durations {} / Distances {}", at, info.duration, info.distance);
        results[std::to_string(id)] = std::move(info);
    }
    if (onResultCallback) onResultCallback(std::move(results));
}

ENGINE_REGISTER(LocalizeRoute, LocalizeDirections, LocalizeMatrix);
