// One run of the pair search driver:
//   settings (command line, run parameter file, term)  settings/
//   -> the search (tarvel/search/search.h): selection, pair plan, pair runs,
//      with the program's parts: the scene files in ./work (run/work_store.h),
//      the engine as a process (pairs/engine_client.h), the result and detail
//      tables through one writer (run/table_sink.h), the progress line
// and the lock on ./work, the signals and the exit status around it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tarvel/run/paths.h"
#include "tarvel/run/run_context.h"
#include "tarvel/search/pair_runs.h"
#include "tarvel/search/target_table.h"

namespace tarvel::driver {

// Pair runs in place of the search's own, into the result file (a reference
// implementation that the driver's pair runs are compared with).
using program_pair_stage = std::function<long long(const search::target_table&, const std::string& result_file, run_context&,
                                           const search::pair_options&)>;

// Runs the driver with the command-line arguments `args` (program name left
// out), its messages going to `out`. Returns the exit status: 0 when the run
// finished (also without a target, and for --help and --version), otherwise
// the status of the error that ended it, whose message comes last but for the
// closing warning that the run's files are kept in ./work.
//
// When `*stop_signal` becomes a signal number (set by the caller's signal
// handler), the run stops at the next row or pair: the engine is stopped, the
// files the run made in ./work are removed, the rows written stay whole, one
// line says so, and the status is 128 + the signal number.
int run_tarvel(const std::vector<std::string>& args, message_sink& out,
               const volatile std::sig_atomic_t* stop_signal = nullptr, const program_pair_stage& pairs = {});

// Removes the scene files of every target (summary, then state) and the
// inventory list file: the clean-up of a finished run.
void remove_run_files(const search::target_table& table);

}  // namespace tarvel::driver
