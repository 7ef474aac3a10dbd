/*
 * Draws travel-range rings on a map page, with a legend row to show or hide each, and asks the
 * routing service for new ones. Init, run at the first enable, makes a drawing and a row for each
 * ring in isochrones and links the row's toggle to the drawing. OnUpdate redraws the rings whose
 * coordinates or map projection changed. GetIsochronesRoutine posts RequestBody, waits across
 * frames for the answer, and replaces the contents of isochrones only once that answer proves
 * readable.
 */
#include "maps/analyses/localize_isochrones.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/cache/engine_webrequest_helper.h"
#include "engine/io/http_client.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "engine/text/url.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "maps/view/ui_gps_map.h"
#include "ui/skins/toggle_skins.h"

using namespace Engine;

// Only the ring's data is declared; the objects that Init makes and the record of the last drawing
// are not.
void LocalizeIsochrones::Isochrone::Describe(TypeBuilder<Isochrone>& type) {
    type.Field("time", &Isochrone::time)
        .Field("distance", &Isochrone::distance)
        .Field("coords", &Isochrone::coords)
        .Field("color", &Isochrone::color);
}

void LocalizeIsochrones::Describe(TypeBuilder<LocalizeIsochrones>& type) {
    type.Base<LocalizeBase>()
        .Field("isochrones", &LocalizeIsochrones::isochrones)
        .Field("lineTemplate", &LocalizeIsochrones::lineTemplate)
        .Field("lineUiTemplate", &LocalizeIsochrones::lineUiTemplate)
        .Field("lineUiParent", &LocalizeIsochrones::lineUiParent)
        .Field("UiParent", &LocalizeIsochrones::UiParent)
        .Field("debugStatus", &LocalizeIsochrones::debugStatus)
        .Field("timeOrDistanceValues", &LocalizeIsochrones::timeOrDistanceValues)
        .Field("rangeType", &LocalizeIsochrones::rangeType)
        .Field("interval", &LocalizeIsochrones::interval)
        .Field("smoothing", &LocalizeIsochrones::smoothing)
        .Property("isInit", [](const LocalizeIsochrones& self) { return self.isInit; })
        .Property("ringCount", [](const LocalizeIsochrones& self) { return static_cast<int>(self.isochrones.size()); })
        .Property("shownCount",
                  [](const LocalizeIsochrones& self) {
                      return static_cast<int>(std::ranges::count_if(self.isochrones, [](const Isochrone& ring) {
                          return ring.instanceGo && ring.instanceGo->IsActive();
                      }));
                  })
        .Operation("Init", &LocalizeIsochrones::Init)
        .Operation("Toggle", &LocalizeIsochrones::Toggle)
        .Operation("DebugToggle", &LocalizeIsochrones::DebugToggle)
        .Operation("GetData", &LocalizeIsochrones::GetData)
        .Operation("GetIsochronesRoutine", &LocalizeIsochrones::GetIsochronesRoutine);
}

void LocalizeIsochrones::SplinesDrawLineFunction(UIIsochroneImage* image, Polyline* lineRenderer,
                                                 const std::vector<Vec2>& coordsGPS,
                                                 const MorvaneMap::CoordMapping& coordMapping) {
    std::vector<Vec2> line = MorvaneMap::SampleRing(coordsGPS, coordMapping);
    // A closed ring repeats its first coordinate at the end. The line needs that point to close,
    // but the polygon should not hold it twice: coordinates A B C D A give a line of 5 points and
    // a fill of 4. An empty line has no last point to drop, hence the test.
    std::vector<Vec2> fill(line.begin(), line.empty() ? line.end() : line.end() - 1);
    if (image) image->SetVertices(std::move(fill));
    MorvaneMap::SetLinePoints(lineRenderer, std::move(line));
}

void LocalizeIsochrones::OnEnable() {
    Init();
}

void LocalizeIsochrones::Init() {
    if (isInit) return;
    // Set before the checks, so that enabling again does not make a second set of objects; a call
    // that stops early counts as done too.
    isInit = true;
    if (isochrones.empty()) {
        if (UiParent) UiParent->SetActive(false);
        return;
    }
    if (UiParent) UiParent->SetActive(true);
    if (!drawLineFunction) drawLineFunction = &LocalizeIsochrones::SplinesDrawLineFunction;
    if (!lineTemplate || !lineUiTemplate || !lineUiParent) {
        Log::Error("[LocalizeIsochrones] {} needs a lineTemplate, a lineUiTemplate and a lineUiParent", Owner().Path());
        return;
    }
    for (Isochrone& ring : isochrones) {
        SceneObject& made = Instantiate(*lineTemplate, &Owner());
        SceneObject& row = Instantiate(*lineUiTemplate, lineUiParent.Get());
        if (RichLabel* label = row.FindInChildren<RichLabel>(Inactive::Include)) {
            label->SetText(std::to_string(ring.time) + "min - " + std::to_string(ring.distance) + "m");
        }
        if (Engine::Toggle* toggle = row.Get<Engine::Toggle>()) {
            // The handler holds a Handle instead of a reference, so that it can tell when the
            // drawing has been destroyed.
            const Handle<SceneObject> shown(made);
            rowSubscriptions.push_back(toggle->onValueChanged.Subscribe([shown](bool on) {
                if (shown) shown->SetActive(on);
            }));
            if (auto* skin = row.Get<Morvane::Skin::ToggleSkinUiGraphics>(); skin && !skin->graphicList.empty()) {
                skin->graphicList.front().On.ConstantValue = ring.color.Value();
                skin->OnChanged(toggle->IsOn(), 0);
            }
        }
        ring.instanceGo = made;
        ring.instanceUi = row;
        const Color lineColor = ring.color.IsValid() ? ring.color.Value() : Colors::Magenta;
        if (Polyline* line = made.FindInChildren<Polyline>(Inactive::Include)) {
            MorvaneMap::StretchOverParent(line->Owner());
            line->Owner().SetName(fmt::format("LineRenderer_{}m_{}min", ring.distance, ring.time));
            line->SetColor(lineColor);
            ring.lineRenderer = line;
        }
        if (UIIsochroneImage* image = made.FindInChildren<UIIsochroneImage>(Inactive::Include)) {
            image->SetColor(lineColor.WithAlpha(0.25f));
            ring.image = image;
        }
        // Drawings start hidden. OnUpdate does not look at this, so a hidden ring is kept up to
        // date as well.
        made.SetActive(false);
    }
}

void LocalizeIsochrones::Toggle(bool value) {
    for (const Isochrone& ring : isochrones) {
        if (ring.instanceGo) ring.instanceGo->SetActive(value);
    }
}

void LocalizeIsochrones::OnUpdate() {
    if (!drawLineFunction) return;
    const MorvaneMap::MapProjection projection = MorvaneMap::ProjectionOf(map.Get());
    const MorvaneMap::CoordMapping mapping = MorvaneMap::MappingOf(projection);
    for (Isochrone& ring : isochrones) {
        if (!ring.lineRenderer || !ring.image) continue;
        // A map resized from 800 to 900 wide changes the projection and so redraws each ring; a
        // ring given other coordinates is redrawn alone.
        if (ring.drawnFor == projection && ring.drawnCoords == ring.coords) continue;
        drawLineFunction(ring.image.Get(), ring.lineRenderer.Get(), ring.coords, mapping);
        ring.drawnFor = projection;
        ring.drawnCoords = ring.coords;
    }
}

void LocalizeIsochrones::RemoveRings() {
    // The order matters: the toggles' handlers go first, then the objects, and the list last,
    // since its handles are what the loop reaches them by.
    rowSubscriptions.clear();
    for (Isochrone& ring : isochrones) {
        if (ring.instanceGo) DestroyNow(ring.instanceGo.Get());
        // The legend row goes with its ring: its toggle would act on a destroyed object.
        if (ring.instanceUi) DestroyNow(ring.instanceUi.Get());
    }
    isochrones.clear();
}

Json LocalizeIsochrones::RequestBody() const {
    // Starting from an array makes an empty list of values read [] in the body; a default Json
    // would read null.
    Json range = Json::array();
    for (const int value : timeOrDistanceValues) range.push_back(value);
    const double longitude = map ? map->mapLongitude : 0;
    const double latitude = map ? map->mapLatitude : 0;
    // Longitude comes first here, the reverse of the (latitude, longitude) vectors. With values
    // 300 and 600 in TIME the body holds "range":[300,600] and "range_type":"time"; without a map
    // the location is [0, 0].
    return {{"locations", Json::array({Json::array({longitude, latitude})})},
            {"range", range},
            {"range_type", rangeType == RangeType::TIME ? "time" : "distance"},
            {"interval", interval},
            {"smoothing", smoothing}};
}

Routine LocalizeIsochrones::GetIsochronesRoutine() {
    const std::string body = RequestBody().dump();
    Log::Info("<b>[GetIsochronesRoutine]</b> URL : {}", UrlWithoutSecrets(ServiceUrl()));
    Log::Info("<b>[GetIsochronesRoutine]</b> JSON : {}", body);
    co_await NextFrame();

    WebRequest request(AddHeadersToRequest(
        VornTools::WebTools::EngineWebrequestHelper::CreateRawPost(ServiceUrl(), body), ServiceKey()));
    request.Send();
    co_await Until([&request] { return request.IsDone(); });
    if (!request.Succeeded()) {
        Log::Error("<b>[GetIsochronesRoutine]</b> {}", MorvaneMap::FailureText(request));
        co_return;
    }
    const std::string text = request.Text();
    Log::Info("<b>[GetIsochronesRoutine]</b> Result : {}", text);
    // With exceptions turned off, a malformed text gives a discarded value, which RingsOfAnswer
    // turns into nullopt.
    auto answer = std::make_shared<Json>(Json::parse(text, nullptr, false));
    std::optional<std::vector<MorvaneMap::RoutingRing>> rings = MorvaneMap::RingsOfAnswer(*answer);
    if (!rings) {
        Log::Error("<b>[GetIsochronesRoutine]</b> The answer holds no \"features\" list; the rings stay as they were");
        co_return;
    }
    // Stored only now that the answer is known to have a features list, so an earlier answer
    // survives a failed exchange.
    json = answer;
    // The callback runs before the rings are replaced, so isochrones still holds the old ones at
    // this point.
    if (isochronesJsonCallback) isochronesJsonCallback(*answer);

    RemoveRings();
    for (MorvaneMap::RoutingRing& answered : *rings) {
        Isochrone ring;
        const int value = answered.value;
        if (rangeType == RangeType::TIME) {
            // The other measure is worked out at 50 metres a minute, in whole numbers: 600 s gives
            // 10 min and 500 m, and 90 s gives 1 min and 50 m.
            ring.time = value / 60;
            ring.distance = ring.time * 50;
        } else {
            ring.distance = value;
            ring.time = value / 50;
        }
        ring.coords = std::move(answered.coords);
        isochrones.push_back(std::move(ring));
    }
}

ENGINE_REGISTER(LocalizeIsochrones);
