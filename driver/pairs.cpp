#include "pairs.h"
#include "settings.h"
// Placeholder until the pair runs are built.
void run_pairs(const std::string&) { driver_exit(0); }
