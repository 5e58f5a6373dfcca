// One run of the pair search driver, stage after stage:
//   settings (command line, run parameter file, term)  settings/
//   -> inventory rows                                   inventory/
//   -> target table returned by selection               selection/
//   -> pair enumeration -> pair runs (engine client)    pairs/
//   -> result rows through one writer                   result/
// and at the end the clean-up of the work directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver/pairs/pair_runs.h"
#include "driver/selection/target_table.h"
#include "driver/support/run_context.h"

// The stage that runs the pairs of a target table into the result file.
using pair_stage = std::function<long long(const target_table&, const std::string& result_file, run_context&,
                                           const pair_options&)>;

// The pair runs of the product.
long long run_pairs_with_engine(const target_table& table, const std::string& result_file, run_context& ctx,
                                const pair_options& options);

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
               const volatile std::sig_atomic_t* stop_signal = nullptr,
               const pair_stage& pairs = run_pairs_with_engine);

// Removes the scene files of every target (summary, then state) and the
// inventory list file: the clean-up of a finished run.
void remove_run_files(const target_table& table);
