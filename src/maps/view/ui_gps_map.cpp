/*
 * Places map features on a picture. Init compares how far apart the two reference points are on
 * the picture and on the ground, which gives mapScale in units per kilometre, then starts either
 * Populate or PopulateRoutine. Both go through the layers and hand them the first reference point,
 * the scale and the map box; a layer clears its old objects, turns its data into a list of jobs
 * and runs them. Distance and bearing from origin1, multiplied by the scale, give a position, with
 * north along +y, so the picture must have north upwards. The remaining methods move layer data to
 * and from JSON and update coordinates or buttons without redrawing.
 */
#include "maps/view/ui_gps_map.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/loop/time.h"
#include "engine/text/numbers.h"
#include "foundation/helpers/helpers.h"
#include "maps/osm/layer_formats.h"
#include "maps/tiles/tile_system.h"
#include "maps/view/osm_layer.h"
#include "maps/view/scale_bar.h"

using namespace Engine;
using VornTools::GPS;
using namespace VornTools::OSM::OverPassApi;

namespace {

// Five significant digits with the invariant culture, so the text does not change with the user's
// locale. It feeds log lines alone; the rounding never reaches a position.
std::string G5(double value) {
    return FormatNumber(value, "G5", Culture::Invariant());
}

// Counted in seconds: PopulateRoutine adds 1 / frameRate to it to get the end of its time slice.
double RealNow() {
    return Time::Real();
}

}  // namespace

// ------------------------------------------------------------------------------------------------------------------

void UiGpsMap::UiGpsMapSetupPoint::Describe(TypeBuilder<UiGpsMapSetupPoint>& type) {
    type.Field("originRect", &UiGpsMapSetupPoint::originRect).Field("originCoord", &UiGpsMapSetupPoint::originCoord);
}

// A bearing runs clockwise from north, while sine and cosine count from the x axis, so sine gives
// x and cosine gives y. Distance 2 at bearing 90 becomes (2, 0), and at bearing 0 it becomes (0,
// 2). The result keeps the unit of the distance.
Vec2 UiGpsMap::UiGpsMapOverlay::GetPointFromDistanceAndBearing(float distance, float bearing) {
    const float radians = glm::radians(bearing);
    return {distance * std::sin(radians), distance * std::cos(radians)};
}

// The inverse of SetPositionFromCoord, but worked out through map pixels: the offset in units
// becomes metres, then pixels at level 23, which are added to the pixel of the reference point and
// turned back into degrees. The scale divides here, so it must not be zero.
void UiGpsMap::UiGpsMapOverlay::SaveCoordFromCurrentPosition(Vec2 originPosition, const UiGpsMapSetupPoint& originPoint,
                                                             float scaleMapUnitPerKMeter) {
    if (!rItem) return;
    // Units divided by units per kilometre, times 1000, gives metres. At 200 units per kilometre
    // an element 100 units to the right is 500 m east.
    const Vec2 diff = (rItem->LocalPosition() - originPosition) / scaleMapUnitPerKMeter * 1000.0f;
    const double latitude = originPoint.originCoord.latitude;
    const double longitude = originPoint.originCoord.longitude;
    const double mpp = MorvaneMap::TileSystem::GroundResolution(latitude, 23);
    std::int64_t p1x = 0, p1y = 0;
    MorvaneMap::TileSystem::LatLongToPixelXY(latitude, longitude, 23, p1x, p1y);
    // Metres divided by metres per pixel, cut to whole pixels. If mpp were 0.0125, 500 m would be
    // 40000 pixels. The ground resolution is taken at the reference point's latitude, so it fits
    // elements near that point best.
    const std::int64_t p2x = p1x + static_cast<std::int64_t>(diff.x / mpp);
    // Pixel rows count southwards while the picture's y grows northwards, hence the minus.
    const std::int64_t p2y = p1y - static_cast<std::int64_t>(diff.y / mpp);
    double lat = 0, lon = 0;
    MorvaneMap::TileSystem::PixelXYToLatLong(p2x, p2y, 23, lat, lon);
    originCoord = {static_cast<float>(lat), static_cast<float>(lon)};
    // The element's own scale is folded into the size, because SetPositionFromCoord puts the scale
    // back to 1. With 200 units per kilometre, 100 units at scale 2 are stored as 1000 m and later
    // restored as 200 units at scale 1. The x scale serves both axes, so the element should be
    // scaled evenly.
    overlaySizeInMeter = rItem->Size() / scaleMapUnitPerKMeter * rItem->Owner().LocalScale().x * 1000.0f;
    Log::Info("diffPosition : ({}, {})", G5(diff.x), G5(diff.y));
    Log::Info("scaleMapUnitPerKMeter : {}", G5(scaleMapUnitPerKMeter));
    Log::Info("meterPerMapPixels : {}", G5(mpp));
    Log::Info("p1x : {}", G5(static_cast<double>(p1x)));
    Log::Info("p1y : {}", G5(static_cast<double>(p1y)));
    Log::Info("p2x : {}", G5(static_cast<double>(p2x)));
    Log::Info("p2y : {}", G5(static_cast<double>(p2y)));
}

// Uses the same distance and bearing rule as the markers of the layers, so an overlay and a marker
// with equal coordinates land on the same spot when given the same origin and scale. Position,
// size and scale are all overwritten; an overlay without an element is skipped.
void UiGpsMap::UiGpsMapOverlay::SetPositionFromCoord(Vec2 originPosition, const UiGpsMapSetupPoint& originPoint,
                                                     float scaleMapUnitPerKMeter) {
    if (!rItem) return;
    const Vec2 p = GetPointFromDistanceAndBearing(GPS::HaversineDistance(originPoint.originCoord, originCoord),
                                                  GPS::bearingTo(originPoint.originCoord, originCoord)) *
                   scaleMapUnitPerKMeter;
    Log::Info("p : ({}, {})", G5(p.x), G5(p.y));
    Log::Info("scaleMapUnitPerKMeter : {}", G5(scaleMapUnitPerKMeter));
    Log::Info("originPosition : ({}, {})", G5(originPosition.x), G5(originPosition.y));
    rItem->Owner().SetLocalPosition(Vec3(originPosition + p, 0));
    rItem->SetSizeDelta(overlaySizeInMeter * 0.001f * scaleMapUnitPerKMeter);
    rItem->Owner().SetLocalScale(Vec3(1));
}

void UiGpsMap::UiGpsMapOverlay::Describe(TypeBuilder<UiGpsMapOverlay>& type) {
    type.Field("rItem", &UiGpsMapOverlay::rItem)
        .Field("originCoord", &UiGpsMapOverlay::originCoord)
        .Field("overlaySizeInMeter", &UiGpsMapOverlay::overlaySizeInMeter);
}

// ------------------------------------------------------------------------------------------------------------------

/// The places of one population in the order they are made. Each job makes one marker or shape; the routine checks
/// its time after each job that may yield.
struct UiGpsMap::UiGpsMapLayer::Steps {
    struct Job {
        std::function<void()> make;
        // When false, the routine goes straight on to the next job without looking at the clock.
        bool mayYield = true;
    };

    // Decides what is drawn without creating anything: extra JSON points, then the CSV list,
    // nodes, ways and relations. The caller must have checked osmData and run InitRefs. The jobs
    // hold the layer by reference, so it must stay at its address until the last one has run;
    // origin and scale are copied, and shared pointers keep the places alive meanwhile.
    static std::vector<Job> Plan(UiGpsMapLayer& layer, Vec2 originPosition, const SetupPoint& origin, float scale,
                                 const GPS::GpsBox& box, bool routine) {
        std::vector<Job> jobs;
        Osm& data = *layer.osmData;
        auto marker = [&layer, originPosition, origin, scale](GPS::GpsCoord at, std::shared_ptr<OsmResponseObject> obj,
                                                              float z) {
            return [&layer, originPosition, origin, scale, at, obj, z] {
                layer.InstanciateOsmItem(originPosition, origin, scale, at, obj, z);
            };
        };
        auto shape = [&layer, originPosition, origin, scale](std::shared_ptr<OsmWay> way, Color color) {
            return [&layer, originPosition, origin, scale, way, color] {
                float lat = 0, lon = 0;
                way->GetCoordBoundsCenter(lat, lon);
                layer.InstanciateOsmWay(originPosition, origin, scale, {lat, lon}, *way, color);
            };
        };

        // Points from the two text lists must lie in the box, but hidePoiWithoutName does not
        // apply to them. A list that throws while being read is logged, and planning goes on with
        // the next source.
        if (layer.customGpsNodeText) {
            Log::Info("[Populate] JSON : " + layer.customGpsNodeText->text);
            try {
                for (const auto& point : VornTools::OSM::ReadJsonPoints(layer.customGpsNodeText->text)) {
                    const GPS::GpsCoord at(point.coord);
                    if (!box.Contains(at)) continue;
                    jobs.push_back({marker(at, CreateNode(point.coord, point.tags), 0)});
                }
            } catch (const std::exception& error) {
                Log::Error("[Populate] extra points of layer {}: {}", layer.name, error.what());
            }
        } else {
            Log::Info("[Populate] customGpsNodeText is NULL");
        }

        if (layer.customCsvData) {
            Log::Info("[Populate] JSON : " + layer.customCsvData->text);
            try {
                for (const auto& point : VornTools::OSM::ReadCsvPoints(layer.customCsvData->text, !routine)) {
                    const GPS::GpsCoord at(point.coord);
                    if (!box.Contains(at)) continue;
                    // Marked as not yielding, so a long CSV list is made in one go within a single
                    // frame, until a later job that may yield finds the time used up.
                    jobs.push_back({marker(at, CreateNode(point.coord, point.tags), 0), false});
                }
            } catch (const std::exception& error) {
                Log::Error("[Populate] point list of layer {}: {}", layer.name, error.what());
            }
        } else {
            Log::Info("[Populate] customCsvData is NULL");
        }

        for (const auto& node : data.nodes) {
            if (layer.hidePoiWithoutName && !node->HasTag("name")) continue;
            if (!box.Contains(node->Coord())) continue;
            jobs.push_back({marker(node->Coord(), node, 0)});
        }

        for (const auto& way : data.ways) {
            if (layer.hidePoiWithoutName && !way->HasTag("name")) continue;
            // A way without nodes has no bounds to place it by. Overlap is enough here, so a way
            // that crosses the edge of the map is drawn whole, not cut.
            if (way->nodes.empty() || !way->GetBox().Overlaps(box)) continue;
            float lat = 0, lon = 0;
            way->GetCoordBoundsCenter(lat, lon);
            // With displayWayAsPoint a way becomes a marker at the centre of its bounds and
            // createCenterPoiForWay is not consulted. Otherwise it becomes a shape, plus a centre
            // marker when that flag is set.
            if (layer.displayWayAsPoint) {
                jobs.push_back({marker({lat, lon}, way, 0)});
            } else {
                jobs.push_back({shape(way, layer.ShapeColor(*way))});
                if (layer.createCenterPoiForWay) jobs.push_back({marker({lat, lon}, way, 0)});
            }
        }

        for (const auto& relation : data.relations) {
            // The member ways take the colour of the relation, not their own "colour" tag, so a
            // route drawn from many ways has one colour.
            const Color color = layer.ShapeColor(*relation);
            for (const OsmMember& member : relation->members) {
                // A hidden role drops the member's marker or shape. The relation's own marker
                // below is still made.
                if (std::ranges::find(layer.hideRelationsWithRoles, member.role) !=
                    layer.hideRelationsWithRoles.end()) {
                    continue;
                }
                if (member.memberType == OsmMember::OsmMemberType::node) {
                    // The cast gives null when the member has no object or one of another type,
                    // and such a member is passed over.
                    auto node = std::dynamic_pointer_cast<OsmNode>(member.refObj);
                    if (node && box.Contains(node->Coord())) jobs.push_back({marker(node->Coord(), node, 0)});
                } else if (member.memberType == OsmMember::OsmMemberType::way) {
                    auto way = std::dynamic_pointer_cast<OsmWay>(member.refObj);
                    if (way && !way->nodes.empty() && way->GetBox().Overlaps(box)) {
                        jobs.push_back({shape(way, color)});
                    }
                }
            }
            float minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
            if (!relation->GetCoordBounds(minLat, maxLat, minLon, maxLon)) continue;  // no place to stand
            GPS::GpsCoord center;
            // The routine takes the centre of the part of the relation that lies inside the map,
            // so a long route that leaves the map keeps its marker on the picture. The direct
            // population takes the middle of the full bounds, so the two modes can place the same
            // relation differently.
            if (routine) {
                center = GPS::GpsBox::Intersect(GPS::GpsBox(maxLat, minLon, minLat, maxLon), box).Center();
            } else {
                center = {(minLat + maxLat) * 0.5f, (minLon + maxLon) * 0.5f};
            }
            // The offset of 1 becomes local z -1 in InstanciateOsmItem, which sets relation
            // markers apart in depth from the others at 0.
            jobs.push_back({marker(center, relation, 1)});
        }
        return jobs;
    }
};

Vec2 UiGpsMap::UiGpsMapLayer::GetPointFromDistanceAndBearing(float distance, float bearing) {
    return UiGpsMapOverlay::GetPointFromDistanceAndBearing(distance, bearing);
}

Color UiGpsMap::UiGpsMapLayer::ShapeColor(const OsmResponseObject& obj) const {
    if (!obj.HasTag("colour")) return lineColor;
    return ParseHtmlColor(obj.GetTagValue("colour")).value_or(lineColor);
}

// Returns null and makes nothing when the template or the container is not set. The position is
// the distance in kilometres times the scale, turned to the bearing: 0.5 km due east at 200 units
// per kilometre lies 100 units to the right of the origin.
SceneObject* UiGpsMap::UiGpsMapLayer::InstanciateOsmItem(Vec2 originPosition, const SetupPoint& originPoint,
                                                         float scale, GPS::GpsCoord itemCoord,
                                                         std::shared_ptr<OsmResponseObject> obj, float zOffset) {
    if (!layerItemTemplates || !layerParent) return nullptr;
    const Vec2 p = GetPointFromDistanceAndBearing(GPS::HaversineDistance(originPoint.originCoord, itemCoord),
                                                  GPS::bearingTo(originPoint.originCoord, itemCoord)) *
                   scale;
    SceneObject& made = Instantiate(*layerItemTemplates, &layerParent->Owner());
    // Recorded at once, since ClearGo destroys just what is in mapGo.
    mapGo.emplace_back(made);
    // A template without this component still gives a placed object, but it carries no place data
    // and is not added to the container.
    if (auto* item = made.Get<UiGpsMapOsmLayerItem>()) {
        item->Init(std::move(obj), layerParent.Get(), tGroup.Get());
        layerParent->AddItem(*item);
    }
    made.SetLocalScale(Vec3(1));
    made.SetLocalPosition(Vec3(originPosition + p, -zOffset));
    return &made;
}

// Makes a closed way a filled area and an open one a line. itemCoord must be the centre of the
// way's bounds: the rectangle has a centred pivot and takes its size from those bounds, so another
// coordinate would shift the shape.
SceneObject* UiGpsMap::UiGpsMapLayer::InstanciateOsmWay(Vec2 originPosition, const SetupPoint& originPoint, float scale,
                                                        GPS::GpsCoord itemCoord, const OsmWay& way, Color c1) {
    if (!layerParent) return nullptr;
    const Vec2 p = GetPointFromDistanceAndBearing(GPS::HaversineDistance(originPoint.originCoord, itemCoord),
                                                  GPS::bearingTo(originPoint.originCoord, itemCoord)) *
                   scale;
    std::vector<Vec2> points = way.GetNormalisedPointList(true);
    float minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    way.GetCoordBounds(minLat, maxLat, minLon, maxLon);
    // Width is measured along the southern edge and height along the western one. Both are
    // kilometres times units per kilometre, which gives units.
    const float width = GPS::HaversineDistance({minLat, minLon}, {minLat, maxLon}) * scale;
    const float height = GPS::HaversineDistance({maxLat, minLon}, {minLat, minLon}) * scale;

    const bool loop = way.IsLooping();
    SceneObject& made = SceneObject::Create(loop ? "WayLoop" : "WayLine", &layerParent->Owner());
    mapGo.emplace_back(made);
    made.SetLocalScale(Vec3(1));
    auto& rect = made.Add<UiRect>();
    rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    rect.SetPivot(Vec2(0.5f));
    rect.SetSizeDelta({width, height});
    made.SetLocalPosition(Vec3(originPosition + p, 0));
    if (loop) {
        if (!points.empty()) points.pop_back();  // the closing repetition of the first point
        made.Add<UiTriangulator>([&](UiTriangulator& fill) {
            fill.raycastTarget = false;
            fill.SetColor(c1);
            // The fill keeps its points as fractions of the rectangle and is given them as they
            // are. The line in the other branch has no such switch here, so its points are
            // converted first: in a rectangle of 100 by 40, the fraction (1, 0) becomes (50, -20).
            fill.relativeSize = true;
            fill.SetPoints(std::move(points));
        });
    } else {
        made.Add<Polyline>([&](Polyline& line) {
            line.raycastTarget = false;
            line.SetColor(c1);
            line.thickness = lineWidth;
            // Relative points, in the rectangle's own space around its centred pivot.
            for (Vec2 point : points) line.points.push_back((point - Vec2(0.5f)) * Vec2(width, height));
        });
    }
    return &made;
}

// The container is cleared while its items still exist, and the objects are destroyed afterwards.
// The check on each handle passes over objects that something else has already destroyed. The
// layer's data is untouched.
void UiGpsMap::UiGpsMapLayer::ClearGo() {
    if (layerParent) layerParent->Clear();
    for (const auto& made : mapGo) {
        if (made) Engine::DestroyNow(made);
    }
    mapGo.clear();
}

// Puts an empty set in place instead of null, so a later population draws no data places and logs
// no error. Whoever shares the old set keeps it unchanged, and objects already drawn stay until
// ClearGo.
void UiGpsMap::UiGpsMapLayer::ClearOsmData() {
    osmData = std::make_shared<Osm>();
}

// Does the whole layer within the call. An inactive layer returns before ClearGo and so keeps what
// it drew earlier, while an active one without data ends up empty.
void UiGpsMap::UiGpsMapLayer::Populate(Vec2 originPosition, const SetupPoint& originPoint, float scale,
                                       const GPS::GpsBox& box) {
    if (!isActive) return;
    ClearGo();
    if (!osmData) {
        Log::Error("Error de deserialisation");
        return;
    }
    osmData->InitRefs();
    for (auto& job : Steps::Plan(*this, originPosition, originPoint, scale, box, false)) job.make();
}

// Spreads the jobs of Populate over several frames. Origin and box are taken by value because the
// coroutine outlives the call that started it, and references to the caller's values could dangle
// after the first wait. The layer itself must stay in place until the end.
Routine UiGpsMap::UiGpsMapLayer::PopulateRoutine(Vec2 originPosition, SetupPoint originPoint, float scale,
                                                 GPS::GpsBox box, float frameRate) {
    const double start = RealNow();
    populateDone = false;
    ClearGo();
    if (!osmData) {
        Log::Error("Error de deserialisation");
        // The map's routine waits for this flag, so the exit without data has to set it too, or
        // that wait would not end.
        populateDone = true;
        co_return;
    }
    osmData->InitRefs();
    co_await NextFrame();
    // The time slice per frame: 30 gives about 33 ms. Zero or a negative rate falls back to 30,
    // which avoids a division by zero.
    const double increment = 1.0 / (frameRate > 0 ? frameRate : 30);
    double breakTime = RealNow() + increment;
    for (auto& job : Steps::Plan(*this, originPosition, originPoint, scale, box, true)) {
        job.make();
        // The clock is read after the job, so at least one job runs per frame even if it takes
        // longer than the slice. The new slice is counted from the frame in which the routine
        // resumes.
        if (job.mayYield && RealNow() > breakTime) {
            co_await NextFrame();
            breakTime = RealNow() + increment;
        }
    }
    populateDone = true;
    Log::Info("[Layer : {}] Populate done in {} -- Instanciated objects : {}", name, G5(RealNow() - start),
              mapGo.size());
}

// Without data this gives the text of an empty object, matching GetPoiJson.
std::string UiGpsMap::UiGpsMapLayer::SerializedJson() const {
    return osmData ? osmData->GetJson().dump() : std::string("{}");
}

Json UiGpsMap::UiGpsMapLayer::GetPoiJson() const {
    return osmData ? osmData->GetJson() : Json::object();
}

// Fills the existing set in place, so others that share it see the new places. Nothing is redrawn
// until the next population.
void UiGpsMap::UiGpsMapLayer::SetPoiJson(const Json& json) {
    if (!osmData) osmData = std::make_shared<Osm>();
    osmData->SetJson(json);
}

// Without data the result is an empty array, not the empty object that SerializedJson gives. The
// CSV export gives empty text in that case.
std::string UiGpsMap::UiGpsMapLayer::ExportOsmData2Json(const GPS::GpsBox& box) const {
    return osmData ? VornTools::OSM::ExportOsmData2Json(*osmData, box, name) : "[]";
}

std::string UiGpsMap::UiGpsMapLayer::ExportOsmData2Csv(const GPS::GpsBox& box, std::string_view delimiter,
                                                       std::string_view newline) const {
    return osmData ? VornTools::OSM::ExportOsmData2Csv(*osmData, box, name, delimiter, newline) : "";
}

void UiGpsMap::UiGpsMapLayer::Describe(TypeBuilder<UiGpsMapLayer>& type) {
    type.Field("name", &UiGpsMapLayer::name)
        .Field("isActive", &UiGpsMapLayer::isActive)
        .Field("request", &UiGpsMapLayer::request)
        .Field("layerParent", &UiGpsMapLayer::layerParent)
        .Field("tGroup", &UiGpsMapLayer::tGroup)
        .Field("commandBtn", &UiGpsMapLayer::commandBtn)
        .Field("layerItemTemplates", &UiGpsMapLayer::layerItemTemplates)
        .Field("displayWayAsPoint", &UiGpsMapLayer::displayWayAsPoint)
        .Field("createCenterPoiForWay", &UiGpsMapLayer::createCenterPoiForWay)
        .Field("lineWidth", &UiGpsMapLayer::lineWidth)
        .Field("lineColor", &UiGpsMapLayer::lineColor)
        .Field("hidePoiWithoutName", &UiGpsMapLayer::hidePoiWithoutName)
        .Field("hideRelationsWithRoles", &UiGpsMapLayer::hideRelationsWithRoles)
        .Field("customGpsNodeText", &UiGpsMapLayer::customGpsNodeText)
        .Field("customCsvData", &UiGpsMapLayer::customCsvData)
        .Field("osmData", &UiGpsMapLayer::osmData)
        .Property("populateDone", [](const UiGpsMapLayer& layer) { return layer.populateDone; })
        .Property("instanciatedObjects", &UiGpsMapLayer::GetInstanciatedObjectCount);
}

// ------------------------------------------------------------------------------------------------------------------

void UiGpsMap::Describe(TypeBuilder<UiGpsMap>& type) {
    // The names in quotes are separate from the C++ names, so renaming a member leaves its entry
    // as it was. PrintPoiJson goes through a lambda because the method just returns the text, and
    // the operation has to log it.
    type.Field("targetPopulateFramerate", &UiGpsMap::targetPopulateFramerate)
        .Field("projectIsCenteredOnTheMap", &UiGpsMap::projectIsCenteredOnTheMap)
        .Field("customProjectGpsCoord", &UiGpsMap::customProjectGpsCoord)
        .Field("rTransform", &UiGpsMap::rTransform)
        .Field("origin1", &UiGpsMap::origin1)
        .Field("origin2", &UiGpsMap::origin2)
        .Field("usePopulateRoutine", &UiGpsMap::usePopulateRoutine)
        .Field("layers", &UiGpsMap::layers)
        .Field("overlays", &UiGpsMap::overlays)
        .Field("mapLatitude", &UiGpsMap::mapLatitude)
        .Field("mapLongitude", &UiGpsMap::mapLongitude)
        .Field("levelOfDetail", &UiGpsMap::levelOfDetail)
        .Field("sizeInMeter", &UiGpsMap::sizeInMeter)
        .Field("onPopulated", &UiGpsMap::onPopulated)
        .Property("isInit", [](const UiGpsMap& map) { return map.isInit; })
        .Property("mapScale", [](const UiGpsMap& map) { return map.mapScale; })
        .Operation("Init", &UiGpsMap::Init)
        .Operation("Populate", &UiGpsMap::Populate)
        .Operation("PopulateRoutine", &UiGpsMap::PopulateRoutine)
        .Operation("SetCommandButtons", &UiGpsMap::SetCommandButtons)
        .Operation("PrintPoiJson", [](UiGpsMap& map) { Log::Info(map.PrintPoiJson()); })
        .Operation("ParsePoiJson", &UiGpsMap::ParsePoiJson)
        .Operation("ResetInitialization", &UiGpsMap::ResetInitialization)
        .Operation("UpdateLayerBox", &UiGpsMap::UpdateLayerBox)
        .Operation("UpdateGpsBounds", &UiGpsMap::UpdateGpsBounds)
        .Operation("ClearLayerData", &UiGpsMap::ClearLayerData)
        .Operation("ExportLayerData2Json", &UiGpsMap::ExportLayerData2Json)
        .Operation("ExportLayerData2Csv", &UiGpsMap::ExportLayerData2Csv);
}

void UiGpsMap::OnEnable() {
    // Init is handed to a routine, so mapScale may not be set yet when OnEnable returns.
    // SetCommandButtons can run right away because it counts data and needs no scale.
    if (!isInit) StartRoutine(VornTools::Helpers::InvokeWaitEndFrame([this] { Init(); }, 1));
    SetCommandButtons();
}

GPS::GpsBox UiGpsMap::MapBox() const {
    return GPS::GpsBox(origin1.originCoord, origin2.originCoord);
}

// Worked out per container because layers may have containers placed differently. Distances are
// still multiplied by a scale measured in rTransform, so a container needs the same scale and
// rotation as rTransform for its places to fit the picture. Without a rectangle the result is (0,
// 0).
Vec2 UiGpsMap::OriginIn(const SceneObject& container) const {
    if (!origin1.originRect) return Vec2(0);
    return Vec2(container.PointToLocal(origin1.originRect->Owner().Position()));
}

// Needs both reference rectangles and two distinct points. On failure it logs and leaves isInit
// false, so it can be called again once the scene is corrected. isInit is not set here but at the
// end of a population.
void UiGpsMap::Init() {
    if (isInit) return;
    if (!rTransform) rTransform = Get<UiRect>();
    if (!origin1.originRect || !origin2.originRect) {
        Log::Error("[UiGPS] {}: both reference points need a rectangle on the picture", Owner().Path());
        return;
    }
    // The scale is measured in the space of rTransform, the map's own rectangle unless the scene names another.
    const SceneObject& space = rTransform ? rTransform->Owner() : Owner();
    const Vec2 m1(space.PointToLocal(origin1.originRect->Owner().Position()));
    const Vec2 m2(space.PointToLocal(origin2.originRect->Owner().Position()));
    const float kilometres = GPS::HaversineDistance(origin1.originCoord, origin2.originCoord);
    // Zero kilometres would divide by zero, and zero units would give a scale of 0 that puts every
    // place on the origin.
    if (kilometres <= 0 || glm::distance(m1, m2) <= 0) {
        Log::Error("[UiGPS] {}: the two reference points coincide, so the map has no scale", Owner().Path());
        return;
    }
    // Points 600 units apart on the picture and 1.5 km apart on the ground give 400 units per
    // kilometre. One scale serves both axes.
    mapScale = glm::distance(m1, m2) / kilometres;
    if (usePopulateRoutine) {
        RestartRoutine(populating, PopulateRoutine());
    } else {
        Populate();
    }
}

// Expects mapScale from Init. Layers that are inactive or have no container are passed over and
// keep their old objects. isInit is set before the event, so listeners see a finished map.
void UiGpsMap::Populate() {
    const GPS::GpsBox box = MapBox();
    for (UiGpsMapLayer& layer : layers) {
        if (!layer.isActive || !layer.layerParent) continue;
        layer.Populate(OriginIn(layer.layerParent->Owner()), origin1, mapScale, box);
    }
    isInit = true;
    onPopulated.Raise();
}

// Works through the layers one after another, waiting for populateDone before it starts the next.
// isInit stays false until the last layer is done, and then onPopulated is raised once for the
// whole map. The list of layers must not be changed meanwhile, since the running layer routine
// uses its element in place.
Routine UiGpsMap::PopulateRoutine() {
    const double start = RealNow();
    std::size_t count = 0;
    const GPS::GpsBox box = MapBox();
    co_await NextFrame();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i].isActive || !layers[i].layerParent) continue;
        const Vec2 origin = OriginIn(layers[i].layerParent->Owner());
        StartRoutine(layers[i].PopulateRoutine(origin, origin1, mapScale, box, targetPopulateFramerate));
        while (!layers[i].populateDone) co_await NextFrame();
        count += layers[i].mapGo.size();
    }
    isInit = true;
    Log::Info("[UiGPS] TOTAL Populate done in {} -- Instanciated objects : {}", G5(RealNow() - start), count);
    onPopulated.Raise();
}

// Several layers may share a button, so their counts are added up: layers with 0 and 3 places
// leave it shown. A button is hidden when its layers are inactive or hold no places. Points from
// the custom text lists are not counted.
void UiGpsMap::SetCommandButtons() {
    std::vector<std::pair<SceneObject*, std::size_t>> counts;
    auto entry = [&](SceneObject* button) -> std::size_t& {
        for (auto& [known, count] : counts) {
            if (known == button) return count;
        }
        // Adding an entry may move the vector's contents, so a returned reference is good only
        // until the next call. The loop below finishes with one before it asks for another.
        return counts.emplace_back(button, 0).second;
    };
    for (const UiGpsMapLayer& layer : layers) {
        if (!layer.commandBtn) continue;
        std::size_t& count = entry(layer.commandBtn.Get());
        if (layer.isActive && layer.osmData) {
            count += layer.osmData->nodes.size() + layer.osmData->ways.size() + layer.osmData->relations.size();
        }
    }
    for (auto& [button, count] : counts) button->SetActive(count > 0);
}

// Entries are keyed by layer name, so names must be unique: of two layers with the same name, the
// later one overwrites the earlier.
Json UiGpsMap::GetPoiJson() const {
    Json json = Json::object();
    for (const UiGpsMapLayer& layer : layers) json[layer.name] = layer.GetPoiJson();
    return json;
}

std::string UiGpsMap::PrintPoiJson() const {
    return GetPoiJson().dump();
}

void UiGpsMap::SetPoiJson(const Json& json) {
    for (UiGpsMapLayer& layer : layers) {
        if (json.is_object() && json.contains(layer.name)) {
            layer.SetPoiJson(json.at(layer.name));
        } else {
            Log::Warning("no json poi info for layer : " + layer.name);
            // A layer that the JSON does not mention is emptied, so no places of an earlier set
            // remain. JSON that is not an object therefore empties every layer.
            layer.osmData = std::make_shared<Osm>();
        }
    }
}

void UiGpsMap::ParsePoiJson(const std::string& ajson) {
    // With false as the last argument the parser returns a discarded value instead of throwing.
    // Broken text thus leaves the layers as they were, unlike valid JSON without their names.
    const Json json = Json::parse(ajson, nullptr, false);
    if (json.is_discarded()) {
        Log::Error("Cannot parse json :\n" + ajson);
        return;
    }
    SetPoiJson(json);
}

// Lets the next Init measure the scale again and repopulate. The drawn objects go, but the data of
// the layers stays.
void UiGpsMap::ResetInitialization() {
    isInit = false;
    for (UiGpsMapLayer& layer : layers) layer.ClearGo();
}

// Relies on origin1 being the north-west corner and origin2 the south-east one. Swapped points
// would give a request whose maxLat is below its minLat.
void UiGpsMap::UpdateLayerBox() {
    for (UiGpsMapLayer& layer : layers) {
        layer.request.maxLat = origin1.originCoord.latitude;
        layer.request.minLon = origin1.originCoord.longitude;
        layer.request.minLat = origin2.originCoord.latitude;
        layer.request.maxLon = origin2.originCoord.longitude;
    }
}

// Derives both reference coordinates from a pixel rectangle for the given position, size and
// level. Pixel rows count southwards, so the corner with the smallest x and y is north-west and
// goes to origin1. Neither mapScale nor the requests follow by themselves: call UpdateLayerBox for
// the requests, and ResetInitialization then Init for the scale.
void UiGpsMap::UpdateGpsBounds() {
    using MorvaneMap::TileSystem;
    const MorvaneMap::PixelRect rect = TileSystem::GetPixelRect(mapLatitude, mapLongitude, sizeInMeter, levelOfDetail);
    double lat = 0, lon = 0;
    TileSystem::PixelXYToLatLong(static_cast<std::int64_t>(rect.x), static_cast<std::int64_t>(rect.y), levelOfDetail,
                                 lat, lon);
    origin1.originCoord = {static_cast<float>(lat), static_cast<float>(lon)};
    TileSystem::PixelXYToLatLong(static_cast<std::int64_t>(rect.XMax()), static_cast<std::int64_t>(rect.YMax()),
                                 levelOfDetail, lat, lon);
    origin2.originCoord = {static_cast<float>(lat), static_cast<float>(lon)};
}

// Expects latitude in x and longitude in y. Wraps a point from a text list as a node, so it can
// take the same path as downloaded places. Tags keep their order, and repeated keys are kept.
std::shared_ptr<OsmNode> UiGpsMap::CreateNode(Vec2 gpsCoord,
                                              const std::vector<std::pair<std::string, std::string>>& tags) {
    auto node = std::make_shared<OsmNode>();
    node->latitude = gpsCoord.x;
    node->longitude = gpsCoord.y;
    for (const auto& [key, value] : tags) node->tags.push_back({key, value});
    return node;
}

// Empties the sets in place, including the held nodes and ways, so others that share a set see it
// emptied; ClearOsmData swaps in a new set instead. Drawn objects stay until ClearGo.
void UiGpsMap::ClearLayerData() {
    for (UiGpsMapLayer& layer : layers) {
        if (!layer.osmData) continue;
        layer.osmData->nodes.clear();
        layer.osmData->ways.clear();
        layer.osmData->relations.clear();
        layer.osmData->heldNodes.clear();
        layer.osmData->heldWays.clear();
    }
}

void UiGpsMap::ExportLayerData2Json() {
    for (UiGpsMapLayer& layer : layers) {
        if (layer.osmData) layer.osmData->InitRefs();
    }
}

void UiGpsMap::ExportLayerData2Csv() {
    ExportLayerData2Json();
}

ENGINE_REGISTER(UiGpsMap);
