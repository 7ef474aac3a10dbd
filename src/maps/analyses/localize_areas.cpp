#include "maps/analyses/localize_areas.h"

#include <nlohmann/json.hpp>

#include "engine/core/maths/color.h"
#include "maps/analyses/localize_isochrones.h"
#include "maps/view/ui_gps_map.h"

using namespace Engine;
using VornTools::GPS;

bool MapRange::Contains(Vec2 coord) const {
    return GPS::HaversineDistance(centre, GPS::GpsCoord(coord)) <= kilometres;
}

MapRange RangeOf(const UiGpsMap* map) {
    if (!map) return {};
    const GPS::GpsCoord& a = map->origin1.originCoord;
    const GPS::GpsCoord& b = map->origin2.originCoord;
    return {GPS::GpsBox(a, b).Center(), GPS::HaversineDistance(a, b)};
}

namespace {

/// The parsed "PathCoords" payload of a record, or null when it has none or it is not a list.
Json PathCoordsOf(const OpenData& record) {
    const std::string* text = record.Payload("PathCoords");
    if (!text) return nullptr;
    Json parsed = Json::parse(*text, nullptr, false);
    return parsed.is_array() ? parsed : Json(nullptr);
}

void AddListed(std::vector<OpenData>& listed, const Asset<OpenDataSO>& set) {
    if (!set) return;
    for (const OpenData& record : set->datas) {
        // A record stored with the scene and again in the set is drawn once; records that only share a name are all
        // drawn.
        const bool known = std::ranges::any_of(listed, [&](const OpenData& other) { return other.SameAs(record); });
        if (!known) listed.push_back(record);
    }
}

}  // namespace

// ------------------------------------------------------------------------------------------------------------------

void LocalizeAreas::Describe(TypeBuilder<LocalizeAreas>& type) {
    type.Base<LocalizeOnMap>()
        .Field("openDataSO", &LocalizeAreas::openDataSO)
        .Field("color", &LocalizeAreas::color)
        .Field("sortOpenDatas", &LocalizeAreas::sortOpenDatas)
        .Field("parentTr", &LocalizeAreas::parentTr)
        .Field("areaTemplate", &LocalizeAreas::areaTemplate)
        .Property("areaCount", [](const LocalizeAreas& self) { return static_cast<int>(self.areas.size()); })
        .Operation("Init", &LocalizeAreas::Init)
        .Operation("CreateAreas", &LocalizeAreas::CreateAreas);
}

void LocalizeAreas::OnCreate() {
    Init();
}

void LocalizeAreas::Init() {
    AddListed(sortOpenDatas, openDataSO);
    CreateAreas();
}

void LocalizeAreas::CreateAreas() {
    if (!drawLineFunction) drawLineFunction = &LocalizeIsochrones::SplinesDrawLineFunction;
    for (const Area& area : areas) {
        if (area.instanceGo) DestroyNow(area.instanceGo.Get());
    }
    areas = {};
    if (!areaTemplate || !parentTr) {
        Log::Error("[LocalizeAreas] {} needs an areaTemplate and a parentTr", Owner().Path());
        return;
    }
    const MapRange range = RangeOf(map.Get());
    const MorvaneMap::MapProjection projection = MorvaneMap::ProjectionOf(map.Get());
    const MorvaneMap::CoordMapping mapping = MorvaneMap::MappingOf(projection);
    const Color lineColor = color.Value();
    for (const OpenData& record : sortOpenDatas) {
        const Json rings = PathCoordsOf(record);
        if (!rings.is_array()) continue;
        for (const Json& ringPairs : rings) {
            const std::vector<Vec2> points = MorvaneMap::CoordsOfPairs(ringPairs);
            Area area;
            for (const Vec2& p : points) {
                if (range.Contains(p)) area.coords.push_back(p);
            }
            if (area.coords.empty()) continue;
            area.name = record.name;
            area.data = record;
            SceneObject& made = Instantiate(*areaTemplate, parentTr.Get());
            area.instanceGo = made;
            area.label = made.FindInChildren<RichLabel>(Inactive::Include);
            area.lineRenderer = made.FindInChildren<Polyline>(Inactive::Include);
            area.image = made.FindInChildren<UIIsochroneImage>(Inactive::Include);
            if (area.lineRenderer) {
                MorvaneMap::StretchOverParent(area.lineRenderer->Owner());
                area.lineRenderer->SetColor(lineColor);
            }
            if (area.image) area.image->SetColor(lineColor.WithAlpha(0.25f));
            if (area.label) {
                area.label->SetText(area.name);
                Vec2 sum(0);
                for (const Vec2& p : area.coords) sum += p;
                const Vec2 middle = sum / static_cast<float>(area.coords.size());
                if (auto* rect = area.label->Owner().Get<UiRect>()) rect->SetAnchoredPosition(mapping(middle));
            }
            drawLineFunction(area.image.Get(), area.lineRenderer.Get(), area.coords, mapping);
            area.drawnFor = projection;
            areas.push_back(std::move(area));
        }
    }
}

void LocalizeAreas::OnUpdate() {
    if (!drawLineFunction) return;
    const MorvaneMap::MapProjection projection = MorvaneMap::ProjectionOf(map.Get());
    const MorvaneMap::CoordMapping mapping = MorvaneMap::MappingOf(projection);
    for (Area& area : areas) {
        if (!area.lineRenderer || !area.image || area.drawnFor == projection) continue;
        drawLineFunction(area.image.Get(), area.lineRenderer.Get(), area.coords, mapping);
        area.drawnFor = projection;
    }
}

// ------------------------------------------------------------------------------------------------------------------

void LocalizePaths::Describe(TypeBuilder<LocalizePaths>& type) {
    type.Base<LocalizeOnMap>()
        .Field("openDataSO", &LocalizePaths::openDataSO)
        .Field("sortOpenDatas", &LocalizePaths::sortOpenDatas)
        .Field("parentTr", &LocalizePaths::parentTr)
        .Field("lineRendererTemplate", &LocalizePaths::lineRendererTemplate)
        .Property("pathCount", [](const LocalizePaths& self) { return static_cast<int>(self.debugDatas.size()); })
        .Operation("Init", &LocalizePaths::Init)
        .Operation("CreateLines", &LocalizePaths::CreateLines);
}

void LocalizePaths::OnCreate() {
    Init();
}

void LocalizePaths::Init() {
    AddListed(sortOpenDatas, openDataSO);
    CreateLines();
}

void LocalizePaths::SplinesDrawLineFunction(Polyline* lineRendererBackground, const std::vector<Vec2>& coordsGPS,
                                            const MorvaneMap::CoordMapping& coordMapping) {
    spline = MorvaneMap::RouteSpline(coordsGPS);
    MorvaneMap::SetLinePoints(lineRendererBackground, MorvaneMap::SampleRoute(spline, 50, 1, coordMapping));
}

void LocalizePaths::CreateLines() {
    if (!drawLineFunction) {
        drawLineFunction = [this](Polyline* line, const std::vector<Vec2>& coordsGPS,
                                  const MorvaneMap::CoordMapping& mapping) {
            SplinesDrawLineFunction(line, coordsGPS, mapping);
        };
    }
    for (const DebugData& path : debugDatas) {
        if (path.lineRenderer) DestroyNow(&path.lineRenderer->Owner());
    }
    debugDatas = {};
    if (!lineRendererTemplate || !parentTr) {
        Log::Error("[LocalizePaths] {} needs a lineRendererTemplate and a parentTr", Owner().Path());
        return;
    }
    const MapRange range = RangeOf(map.Get());
    const MorvaneMap::MapProjection projection = MorvaneMap::ProjectionOf(map.Get());
    const MorvaneMap::CoordMapping mapping = MorvaneMap::MappingOf(projection);
    for (const OpenData& record : sortOpenDatas) {
        const Json pairs = PathCoordsOf(record);
        if (!pairs.is_array()) continue;
        DebugData path;
        for (const Vec2& p : MorvaneMap::CoordsOfPairs(pairs)) {
            if (range.Contains(p)) path.coords.push_back(p);
        }
        if (path.coords.empty()) continue;
        path.data = record;
        SceneObject& made = Instantiate(*lineRendererTemplate, parentTr.Get());
        path.lineRenderer = made.FindInChildren<Polyline>(Inactive::Include);
        if (!path.lineRenderer) {
            Log::Error("[LocalizePaths] {} has no UI line", lineRendererTemplate->Path());
            DestroyNow(&made);
            continue;
        }
        MorvaneMap::StretchOverParent(path.lineRenderer->Owner());
        Color colour = Colors::Magenta;
        if (const std::string* text = record.Payload("Color")) {
            if (const auto parsed = ParseHtmlColor("#" + *text)) colour = *parsed;
        }
        path.color = colour.WithAlpha(0.4f);
        path.lineRenderer->SetColor(path.color);
        drawLineFunction(path.lineRenderer.Get(), path.coords, mapping);
        debugDatas.push_back(std::move(path));
    }
}

ENGINE_REGISTER(LocalizeAreas, LocalizePaths);
