#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/maths/vectors.h"

/// A small town around the residence, in one geometry from which the map tiles, the map's layers and the streets
/// that the sample routing service walks are all made, so that they always agree.
namespace Sample {

struct Place {
    std::uint64_t id = 0;
    Engine::Vec2 at{0};  ///< Metres east and north of the residence.
    std::vector<std::pair<std::string, std::string>> tags;
    std::string layer;
};

struct Street {
    std::string name;
    std::vector<Engine::Vec2> points;
    float width = 10;  ///< Metres.
    bool main = false;
};

struct Area {
    std::string name;
    std::string kind;                   ///< "park", "water" or "building".
    std::vector<Engine::Vec2> outline;  ///< Counter-clockwise, not closed.
};

struct Town {
    double latitude = 48.85;  ///< Of the residence.
    double longitude = 2.35;
    std::vector<Street> streets;
    std::vector<Area> areas;
    std::vector<Engine::Vec2> tram;  ///< The line.
    std::vector<Place> places;       ///< Named places, tram stops included.

    /// Degrees of a point given in metres.
    Engine::Vec2 LatLon(Engine::Vec2 metres) const;
};

/// Always the same town.
Town MakeTown();

/// The layers' data in the scene form of the map view, keyed by layer name.
std::string LayersJson(const Town& town);

/// Writes the tiles of levels `fromLevel`..`toLevel` covering `sizeInMetres` around the residence, as
/// folder/LEVEL/X/Y.png. Returns how many were written.
int WriteTiles(const Town& town, const std::filesystem::path& folder, int fromLevel, int toLevel, double sizeInMetres);

/// Writes the streets for the sample routing service: {"latitude", "longitude", "metresPerDegree", "streets"}, each
/// street a list of [east, north] points in metres.
void WriteStreets(const Town& town, const std::filesystem::path& file);

/// The town's open data, as lists of GeoJSON-like features: opendata/districts.geojson, whose features hold their
/// outlines as lists of rings, and opendata/cycle_paths.geojson, whose features are lines with a colour. One district
/// lies out of town, so that what is far from the map is seen to be left out.
void WriteOpenData(const Town& town, const std::filesystem::path& pack);

/// The three icons of the map's analysis switch, white on clear: all on, some on and none on. Written as
/// pictures/analyses_all.png, analyses_some.png and analyses_none.png.
void WriteAnalysisIcons(const std::filesystem::path& pack);

/// Fills the layers of the map view in a scene file: every layer of the first UiGpsMap gets its data by name.
void FillMapScene(const Town& town, const std::filesystem::path& sceneFile);

/// Copies the travel results that the preparation scene stored (the places' travel results by layer and id, and the
/// rings of its isochrones) into the map scene, whose own fields stay as written.
void MergeTravelResults(const std::filesystem::path& resultsScene, const std::filesystem::path& mapScene);

/// The minimap's floor pictures of the residence and its plot, seen from above: x from -40 to 40 m left to right,
/// z from -30 to 50 m bottom to top, 512 pixels square. Written as pictures/floor_0.png and pictures/floor_1.png.
void WriteFloorPictures(const std::filesystem::path& pack);

/// Copies the pack to `folder`, points its map services at the tiles and gives it a blank square target, so that the
/// preparation command can stitch the map picture there. The pack gets the same blank picture until then.
void PrepareMapPicture(const std::filesystem::path& pack, const std::filesystem::path& tiles,
                       const std::filesystem::path& folder);

}  // namespace Sample
