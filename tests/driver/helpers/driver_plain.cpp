// The driver with the pair runs taken one engine process per pair, every scene
// file read anew for every pair.
#include "driver_main.h"
#include "pairs.h"

int main(int argc, char** argv) {
    plain_pair_runs = true;
    return driver_main(argc, argv);
}
