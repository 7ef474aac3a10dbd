/*
 * Gathers travel times, routes and rings for the named places of a map, one awaited request after
 * another, and holds times and routes in local variables until the last request has ended. The
 * places found in the chosen layers set the order: `routes[i]` belongs to `places[i]`, and the
 * times are looked up by the place's id. Failure callbacks only raise a flag, which is tested
 * after each wait and ends the run before the places are written.
 */
#include "maps/analyses/travel_results_maker.h"

#include <nlohmann/json.hpp>

#include "maps/view/ui_gps_map.h"

using namespace Engine;
using VornTools::OSM::OverPassApi::OsmNode;

void TravelResultsMaker::Describe(TypeBuilder<TravelResultsMaker>& type) {
    type.Field("map", &TravelResultsMaker::map)
        .Field("matrix", &TravelResultsMaker::matrix)
        .Field("directions", &TravelResultsMaker::directions)
        .Field("isochrones", &TravelResultsMaker::isochrones)
        .Field("layers", &TravelResultsMaker::layers)
        .Field("ringColors", &TravelResultsMaker::ringColors)
        .Field("featuredPlace", &TravelResultsMaker::featuredPlace)
        .Field("featuredRoute", &TravelResultsMaker::featuredRoute)
        .Operation("Make", &TravelResultsMaker::Make);
}

namespace {

/// Points an address variable that is not absolute at the service for this run.
void Resolve(const Asset<Morvane::DataType::StringVariable>& address, const std::string& service) {
    // A service address with a scheme makes this safe to repeat: after the first run the value
    // contains "://" and is not prefixed again.
    if (!address || address->Value().find("://") != std::string::npos) return;
    address->SetValue(service + address->Value());
}

}  // namespace

Routine TravelResultsMaker::Make(std::string serviceAddress) {
    if (!map || !matrix || !directions) {
        Log::Error("[TravelResultsMaker] {} needs a map, a matrix and directions", Owner().Path());
        co_return;
    }
    if (!serviceAddress.empty()) {
        Resolve(matrix->urlOpenRouteService, serviceAddress);
        Resolve(directions->urlOpenRouteService, serviceAddress);
        if (isochrones) Resolve(isochrones->urlOpenRouteService, serviceAddress);
    }
    std::vector<std::shared_ptr<OsmNode>> places;
    for (const UiGpsMap::UiGpsMapLayer& layer : map->layers) {
        if (!layer.osmData) continue;
        // `layer.name` has to match an entry exactly; an empty list lets each layer with data
        // through.
        if (!layers.empty() && std::ranges::find(layers, layer.name) == layers.end()) continue;
        for (const auto& node : layer.osmData->nodes) {
            if (node->HasTag("name")) places.push_back(node);
        }
    }
    if (places.empty()) {
        Log::Error("[TravelResultsMaker] The chosen layers of {} have no named place", map->Owner().Path());
        co_return;
    }

    bool failed = false;
    auto failure = [&failed](const std::string&) { failed = true; };
    LocalizeMatrix::Destinations destinations;
    // The matrix takes longitude as x and latitude as y, while the directions request below takes
    // latitude first; swapping either sends the wrong point.
    for (const auto& place : places) destinations.emplace_back(place->id, Vec2(place->longitude, place->latitude));
    LocalizeMatrix::Results times;
    co_await matrix->GetMatrixRoutine(
        destinations, [&times](LocalizeMatrix::Results results) { times = std::move(results); }, failure);
    if (failed) co_return;

    // Sized before the requests so that each callback can move its route into the slot of its own
    // place.
    std::vector<std::vector<Vec2>> routes(places.size());
    std::string featured;
    for (std::size_t i = 0; i < places.size(); ++i) {
        co_await directions->GetDirectionsRoutine(
            places[i]->id, Vec2(places[i]->latitude, places[i]->longitude),
            [&routes, i](std::uint64_t, std::vector<Vec2> route) { routes[i] = std::move(route); }, failure);
        if (failed) co_return;
        // `directions->json` is read here, before the next request can replace it, which is why
        // the routes are asked for one at a time. If two places share the featured name, the later
        // one wins.
        if (places[i]->GetTagValue("name") == featuredPlace && directions->json) featured = directions->json->dump();
    }

    if (isochrones) {
        // This routine takes no failure callback, so an unchanged `json` is the sign that no new
        // answer came.
        const auto before = isochrones->json;
        co_await isochrones->GetIsochronesRoutine();
        if (isochrones->json == before) co_return;  // it failed, and said why
        for (std::size_t i = 0; i < isochrones->isochrones.size() && !ringColors.empty(); ++i) {
            // Colours repeat when there are more rings: with two colours, rings 0, 1 and 2 get
            // colours 0, 1 and 0.
            isochrones->isochrones[i].color = ringColors[i % ringColors.size()];
        }
    }

    // Every request succeeded: only now is anything stored.
    for (std::size_t i = 0; i < places.size(); ++i) {
        MatrixInfo info = times[std::to_string(places[i]->id)];
        info.coord = places[i]->Coord().ToVector2();
        info.coordPathArray = std::move(routes[i]);
        places[i]->matrixInfo = std::make_unique<MatrixInfo>(std::move(info));
    }
    if (!featuredPlace.empty()) {
        if (featured.empty()) {
            Log::Error("[TravelResultsMaker] No named place is called \"{}\"", featuredPlace);
        } else if (featuredRoute) {
            featuredRoute->text = featured;
        }
    }
    Log::Info("[TravelResultsMaker] {} places and {} rings", places.size(),
              isochrones ? isochrones->isochrones.size() : 0);
}

ENGINE_REGISTER(TravelResultsMaker);
