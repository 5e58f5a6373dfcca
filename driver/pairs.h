// Pair runs: forms the pairs of the comparison class, runs the engine for each and
// writes the result table.
#pragma once

#include <string>

// Runs every pair of the targets and ends the driver (status 0 when finished).
[[noreturn]] void run_pairs(const std::string& result_file);
