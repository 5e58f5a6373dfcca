// Stage 5, pair runs: every pair of the plan through one engine client, each
// computed pair turned into one row of the result table.
#pragma once

#include <string>
#include <vector>

#include "driver/pairs/engine_client.h"
#include "driver/settings/settings.h"
#include "driver/selection/target_table.h"
#include "driver/support/paths.h"
#include "driver/support/run_context.h"

// What the run asks of the pairs beyond their baselines.
struct pair_options {
    look_geometry geometry = look_geometry::fixed_look;
    // The detail table written beside the result table; empty: none.
    std::string detail_file;
};

// The engine's option words for these options: "--geometry=zero_doppler" for
// that geometry, "--figures" for a detail table; none for the defaults.
std::vector<std::string> engine_option_words(const pair_options& options);

// Runs every pair of `table` with the engine at `engine` and writes the result
// table `result_file` (emptied first). Returns the number of rows written.
// Throws driver_error when a pair cannot be computed or its row cannot be
// made or written; the rows before it stay whole in the table, and the pair's
// log file holds what the engine printed for it. A stop asked for in `ctx`
// ends the pair runs with run_interrupted, once the rows of the pairs done are
// written whole, the engine stopped and the pair log files it made removed.
//
// With a detail file in `options`, the engine is asked for the figures of each
// pair and the detail table gets one row per result row, in the same order,
// written with the result rows: the two tables always hold the same pairs.
long long run_pairs(const target_table& table, const std::string& result_file, run_context& ctx,
                    const std::string& engine = COMPUTE_CMD, const pair_options& options = {});

// The pair runs of a selection made in memory (selection_request::in_memory),
// for callers that run the stages in process: every pair through `engine` (a
// client of the caller's, which finds the scene files in table.scene_files),
// the mode table read from `mode_table_path`, the result table (header row and
// rows, exactly as run_pairs writes them) appended to `rows`. Nothing is read
// from or written into the work directory: no pair log file is made. Errors and
// messages as run_pairs. Returns the number of rows.
long long run_pairs_in_memory(const target_table& table, engine_client& engine, const std::string& mode_table_path,
                              std::string& rows, run_context& ctx);
