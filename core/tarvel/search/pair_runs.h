// The search's pair runs: every pair of the plan through one engine client, each
// computed pair handed to the pair sink as one typed record.
#pragma once

#include <string>
#include <vector>

#include "tarvel/run/settings.h"
#include "tarvel/run/paths.h"
#include "tarvel/run/run_context.h"
#include "tarvel/io/sensor_table.h"
#include "tarvel/search/engine_client.h"
#include "tarvel/search/pair_sink.h"
#include "tarvel/search/scene_store.h"
#include "tarvel/search/target_table.h"

namespace tarvel::search {

// What the run asks of the pairs beyond their baselines.
struct pair_options {
    tarvel::look_geometry geometry = tarvel::look_geometry::fixed_look;
    // The detail figures of every pair (the engine's look figures and the pair
    // figures of the master's mode).
    bool figures = false;
    // The observation mode table and, for the figures, the sensor table.
    std::string mode_table = ONDREL_TABLE_FILE;
    std::string sensor_table = tarvel::k_sensor_table_file;
};

// The engine's option words for these options: "--geometry=zero_doppler" for
// that geometry, "--figures" for the figures; none for the defaults.
std::vector<std::string> engine_option_words(const pair_options& options);

// Shows how far the pair runs are; the program's progress line.
class pair_progress {
public:
    virtual ~pair_progress() = default;
    // Called before the first pair, with the number of pairs planned.
    virtual void start(long long planned) = 0;
    virtual void step() = 0;
    virtual void clear() = 0;
};

// Runs every pair of `table` through `engine` (whose scene state files are in
// `store`) and hands each to `sink`. Returns the number of pairs handed on.
// Throws driver_error when a pair cannot be computed or taken; the pairs before
// it stay committed in the sink, and the pair's log file (in the store) holds
// what the engine printed for it. A stop asked for in `ctx` ends the pair runs
// with run_interrupted, once the pairs done are committed whole.
long long run_pairs(const target_table& table, scene_store& store, engine_client& engine, pair_sink& sink,
                    run_context& ctx, const pair_options& options, pair_progress* progress = nullptr);

}  // namespace tarvel::search
