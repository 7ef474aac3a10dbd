/*
 * Passes the arguments, without the program's name, to Run and returns its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "engine/author/author.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return Engine::Author::Run(arguments, std::cout, std::cerr);
}
