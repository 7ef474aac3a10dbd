// Makes the sample town around the residence: its map tiles, the layers of the residence's map page, and the
// minimap's floor pictures, and the streets that the sample routing service walks.
//   morvane-sample-town <residence pack folder> <tile folder> <preparation folder> <streets file>
// For the travel results, it fills the map of a working copy of the TravelResults scene with the town's layers:
//   morvane-sample-town fill-map <scene file>
// and, once the results have been asked of the routing service in that copy, copies them into the pack's map page:
//   morvane-sample-town merge-travel <results scene file> <residence pack folder>
// The preparation folder receives a copy of the pack whose map services point at the tiles, for the preparation
// command to stitch the map picture from.

#include <iostream>

#include "sample/town/town.h"

int main(int argc, char** argv) {
    if ((argc == 3 && std::string_view(argv[1]) == "fill-map") ||
        (argc == 4 && std::string_view(argv[1]) == "merge-travel")) {
        try {
            if (argc == 3) {
                Sample::FillMapScene(Sample::MakeTown(), argv[2]);
            } else {
                Sample::MergeTravelResults(argv[2], std::filesystem::path(argv[3]) / "scenes" / "ResidenceMap.json");
            }
        } catch (const std::exception& failure) {
            std::cerr << failure.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (argc != 5) {
        std::cerr << "usage: morvane-sample-town <residence pack folder> <tile folder> <preparation folder> "
                     "<streets file>\n";
        return 2;
    }
    try {
        const Sample::Town town = Sample::MakeTown();
        const std::filesystem::path pack = argv[1];
        Sample::FillMapScene(town, pack / "scenes" / "ResidenceMap.json");
        const int tiles = Sample::WriteTiles(town, argv[2], 15, 17, 1800);
        Sample::WriteFloorPictures(pack);
        Sample::WriteOpenData(town, pack);
        Sample::WriteAnalysisIcons(pack);
        Sample::PrepareMapPicture(pack, argv[2], argv[3]);
        Sample::WriteStreets(town, argv[4]);
        std::cout << town.places.size() << " places, " << tiles << " tiles\n";
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    return 0;
}
