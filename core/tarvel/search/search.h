// The pair search, one entry for every caller: the run settings and term in (as the
// program's settings stage gives them), the targets selected from the catalogue,
// every pair of them computed, each handed on as a typed record (master and slave,
// baselines, and the detail figures when asked for). The caller chooses where the
// scene files are kept (scene_store.h), how the engine is reached (engine_client.h)
// and where the pairs go (pair_sink.h): the program keeps files in ./work, runs the
// engine as a process and writes the result and detail tables; the Python module
// keeps everything in memory, serves the engine in process and collects columns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tarvel/run/settings.h"
#include "tarvel/run/term.h"
#include "tarvel/run/run_context.h"
#include "tarvel/search/engine_client.h"
#include "tarvel/search/pair_runs.h"
#include "tarvel/search/pair_sink.h"
#include "tarvel/search/scene_store.h"
#include "tarvel/search/selection.h"

namespace tarvel::search {

struct request {
    // The settings as the program's settings stage completes them, and the term of
    // classes ALL and M as it sets it up (left as it is: every date passes).
    run_settings settings;
    term_conditions term;
    // Lines printed after the settings report of classes ALL and M; may be empty.
    std::string options_report;
    // Geometry, figures, mode and sensor table of the pairs.
    pair_options pairs;
};

// Starts the engine with its option words, once the targets are selected.
using engine_start = std::function<std::unique_ptr<engine_client>(const std::vector<std::string>& option_words)>;

// The pair runs in place of the search's own (a reference implementation that
// the search is compared with); empty: the search's own.
using pair_stage = std::function<void(const target_table& table)>;

struct parts {
    scene_store& store;
    engine_start engine;
    pair_sink& sink;
    pair_progress* progress = nullptr;
    pair_stage replace_pairs = {};
    // Called once the targets are selected (when there are any), before the pairs run.
    std::function<void(const target_table& table)> targets_selected = {};
};

struct outcome {
    long long pairs = 0;
    std::size_t targets = 0;
};

// Runs the search: selection, pair runs, the clean-up of the store, the closing
// message. Throws driver_error when the run cannot go on and run_interrupted when
// `ctx` is asked to stop (the targets' scene files then removed from the store).
outcome run(const request& r, const parts& p, run_context& ctx);

// One scene of a catalogue as the search takes it: the values its two scene files
// show (each line without its blanks; the orbit status code of line 9).
struct catalogue_scene {
    std::string id;
    std::int64_t time_ms = 0;  // k_no_time (pair_columns.h) when it is no valid time
    double lat = 0, lon = 0;   // NaN when the text is no number
    std::string path, tbl, direction, mode, orbit, nadir, frame, steering;
    // Position (km), velocity (km/s) as the engine reads them; all six NaN when the
    // engine would refuse the scene's state file.
    double state[6] = {};
    std::string footprint;     // the FOOTPRINT text; empty: none
};

// The scenes of a catalogue directory as the search takes them (class AUTO's
// selection: every row with the values a target needs, each scene once), kept in
// memory. Throws driver_error as the search does.
std::vector<catalogue_scene> read_catalogue(const std::string& directory, run_context& ctx);

}  // namespace tarvel::search
