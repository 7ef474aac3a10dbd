// Makes the sample town around the residence: its map tiles, the layers of the residence's map page, and the
// minimap's floor pictures, and the streets that the sample routing service walks.
//   morvane-sample-town <residence pack folder> <tile folder> <preparation folder> <streets file>
// and, once the travel results have been asked of the routing service, copies them into the map page:
//   morvane-sample-town merge-travel <residence pack folder>
// The preparation folder receives a copy of the pack whose map services point at the tiles, for the preparation
// command to stitch the map picture from.

#include <iostream>

#include "sample/town/town.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "merge-travel") {
        try {
            const std::filesystem::path scenes = std::filesystem::path(argv[2]) / "scenes";
            Sample::MergeTravelResults(scenes / "TravelResults.json", scenes / "ResidenceMap.json");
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
        Sample::FillMapScene(town, pack / "scenes" / "TravelResults.json");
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
