#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "maps/analyses/localize_isochrones.h"
#include "maps/analyses/localize_routes.h"

class UiGpsMap;

/// Prepares a map page's stored travel results at authoring time: `morvane-author apply` calls Make, which asks the
/// routing service, through the analyses' own request routines, for the time and distance from the project to every
/// named place of the chosen layers, the route to each, and the travel-time rings, and keeps them where the scene
/// stores them: the places' travel results, the rings of the isochrones, and the directions answer of one featured
/// place in a text asset. A failed request leaves everything as it was, and says why.
class TravelResultsMaker : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TravelResultsMaker>& type);

    Engine::Handle<UiGpsMap> map;
    Engine::Handle<LocalizeMatrix> matrix;
    Engine::Handle<LocalizeDirections> directions;
    Engine::Handle<LocalizeIsochrones> isochrones;   ///< Optional.
    std::vector<std::string> layers;                 ///< The layers whose named places get results; empty: all.
    std::vector<Engine::Color> ringColors;           ///< Given to the rings in turn; the service gives none.
    std::string featuredPlace;                       ///< The name of the place whose route is kept as it came.
    Engine::Asset<Engine::TextAsset> featuredRoute;  ///< Receives that route's directions answer, as JSON text.

    /// `serviceAddress` ends with "/": the analyses' addresses that are not absolute are taken relative to it for
    /// this run, so that a preparation can point them at a service of its own.
    Engine::Routine Make(std::string serviceAddress);
};
