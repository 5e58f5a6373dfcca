// Pair runs: forms the pairs of the comparison class, runs the engine for each and
// writes the result table.
#pragma once

#include <string>

// Runs every pair of the targets and ends the driver (status 0 when finished).
// The pairs are formed from the targets kept in memory and computed by one engine
// process in batch mode; standard output, the result table and the files left in
// the work directory are exactly those of run_pairs_plain().
[[noreturn]] void run_pairs(const std::string& result_file);

// The same run, one engine process per pair, with the scene files read anew for
// every pair. run_pairs() falls back to it when a target is not in memory.
[[noreturn]] void run_pairs_plain(const std::string& result_file);

// When true, run_pairs() always takes the one-process-per-pair way (the reference
// build of the tests compares both ways).
extern bool plain_pair_runs;
