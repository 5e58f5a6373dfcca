// The process engine clients: how the program's pair runs reach the baseline engine
// (the interface is tarvel/search/engine_client.h). The
// driver and the engine meet only through files and a process: the engine reads
// the two scene state files of a pair and prints the pair's two baselines.
//
// An engine that greets as a batch engine computes every pair of a run in one
// process: requests go to its standard input (the option field, then both scene
// state file paths, each of the three ended by a NUL byte), each reply is a frame
// "<status> <length>\n<text>" holding exactly what a single-pair run with those
// options prints. An engine that does not greet is run one process per pair, the
// options first on its command line, its standard output in the pair's log file.
#pragma once

#include <csignal>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tarvel/run/run_context.h"
#include "tarvel/search/engine_client.h"

// Starts the engine at `engine`: in batch mode when it greets as a batch engine
// within a few seconds, else one process per pair. The pair log files that an
// engine process makes are the run's files in `ctx` while they exist. A wait
// for the engine ends with run_interrupted when `ctx` is asked to stop; the
// engine is stopped when the client goes.
// `options` are the engine's option words for every pair (none: the engine's
// default geometry and output): the option field of each batch request, the
// first arguments of each engine process.
std::unique_ptr<engine_client> start_engine(const std::string& engine, run_context& ctx,
                                            const std::vector<std::string>& options = {});

// The engine command as a shell would read it, for messages:
// "./lib/Tarvel_core [<options>] <master state> <slave state> > <pair log>".
std::string engine_command_text(const std::string& master_state, const std::string& slave_state,
                                const std::string& log_path, const std::vector<std::string>& options = {});

// Runs the engine `engine` once with the two state file paths as its arguments
// and its standard output sent to `log_path` (created, or emptied), and waits
// for it. True only when it was started and exited with status 0.
bool run_engine(const std::string& engine, const std::string& master_state, const std::string& slave_state,
                const std::string& log_path, const std::vector<std::string>& options = {});

// Lines of the engine's output for one pair at most: the two baselines and, with
// --figures, the slant range, the look angle and the incidence angle.
inline constexpr int k_engine_output_lines = 5;
