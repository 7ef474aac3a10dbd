// Makes the office sample's furniture:
//   morvane-sample-office <pack folder>

#include <iostream>

#include "sample/office/office_furniture.h"

// The exit code is 2 for a wrong number of arguments, 1 when writing the furniture throws, and 0
// once the summary line is out.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: morvane-sample-office <pack folder>\n";
        return 2;
    }
    try {
        std::cout << Sample::WriteOfficeFurniture(argv[1]) << "\n";
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    return 0;
}
