// Makes the sample town around the residence: its map tiles, the layers of the residence's map page, and the
// minimap's floor pictures.
//   morvane-sample-town <residence pack folder> <tile folder> <preparation folder>
// The preparation folder receives a copy of the pack whose map services point at the tiles, for the preparation
// command to stitch the map picture from.

#include <iostream>

#include "sample/town/town.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: morvane-sample-town <residence pack folder> <tile folder> <preparation folder>\n";
        return 2;
    }
    try {
        const Sample::Town town = Sample::MakeTown();
        const std::filesystem::path pack = argv[1];
        Sample::FillMapScene(town, pack / "scenes" / "ResidenceMap.json");
        const int tiles = Sample::WriteTiles(town, argv[2], 15, 17, 1800);
        Sample::WriteFloorPictures(pack);
        Sample::PrepareMapPicture(pack, argv[2], argv[3]);
        std::cout << town.places.size() << " places, " << tiles << " tiles\n";
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    return 0;
}
