// Makes the residence sample's model, lightmaps, probes and colliders:
//   sample-residence <pack folder>

#include <iostream>

#include "sample/residence/residence.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: morvane-sample-residence <pack folder>\n";
        return 2;
    }
    try {
        std::cout << Sample::WriteResidence(argv[1], 3) << "\n";
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    return 0;
}
