// Pair runs: forms the pairs of the comparison class, runs the engine for each and
// writes the result table.
#pragma once

#include <string>

namespace pairs_msg {
inline constexpr char pairs_count[] = "MESSAGE : target scene count = %d\n";
inline constexpr char pairs_cmd[] = "MESSAGE : cmd=%s\n";
inline constexpr char pairs_calc[] = "MESSAGE : Calc distance : %s - %s\n";
inline constexpr char pairs_exec_fail[] = "ERROR : execution '%s' is failed\n";
inline constexpr char pairs_finished[] = "MESSAGE : finished\n";
}  // namespace pairs_msg

// The pair log file of a pair: the work directory, "/", master id, "-", slave id, ".log".
std::string pair_log_path(const std::string& master_id, const std::string& slave_id);

// Removes the scene files of every target (summary, then state) and the inventory
// list file: the clean-up of a finished run.
void remove_run_files();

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
