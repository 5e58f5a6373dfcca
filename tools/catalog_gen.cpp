// catalog_gen: writes inventory CSV files of simulated scenes (see catalog.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/catalog.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return catgen::run(args, std::cout, std::cerr);
}
