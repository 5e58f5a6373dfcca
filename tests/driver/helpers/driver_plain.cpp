// The driver with the pair runs taken the straightforward way (one engine
// process per pair, every scene file read anew for every pair): the reference
// that the driver's own pair runs are compared with.
#include <cstdio>
#include <string>
#include <vector>

#include "driver/driver_run.h"
#include "tests/driver/reference/plain_pairs.h"

int main(int argc, char** argv) {
    file_sink out(stdout);
    return run_tarvel(std::vector<std::string>(argv + 1, argv + argc), out, nullptr, run_pairs_plain);
}
