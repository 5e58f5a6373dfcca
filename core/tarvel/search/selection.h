// The search's target selection: lists the inventory, starts the comparison class
// (class M: looks up the master scene), scans every inventory row and keeps the
// two scene files of every target in the scene store.
#pragma once

#include <functional>
#include <string>

#include "tarvel/search/scene_store.h"
#include "tarvel/search/target_table.h"
#include "tarvel/run/settings.h"
#include "tarvel/run/term.h"
#include "tarvel/run/run_context.h"

namespace tarvel::search {

struct selection_request {
    std::string inventry_dir;
    int com_class = CLASS_ALL;
    std::string scene_id;          // the Scene_ID setting (class M: the master)
    row_conditions conditions;     // class ALL
    // The date test of classes ALL and M; empty: every date passes.
    std::function<bool(long)> in_term;
    // Lines printed after the settings report of classes ALL and M (the run
    // options: geometry, detail table); may be empty.
    std::string options_report;
};

// The selection of a run with these settings: its inventory directory, class,
// master scene, row conditions and term (as set up for the run).
selection_request selection_request_of(const run_settings& s, const term_conditions& term);

// Class M: the master scene as its inventory row gives it.
struct master_row {
    std::string id;
    row_conditions conditions;
};

// Selects the targets of a run and keeps their scene files in `store`. The table
// is empty when no row passes. Throws driver_error when the run cannot go on; a
// stop asked for in `ctx` removes the scene files kept so far from the store.
target_table select_targets(const selection_request& request, scene_store& store, run_context& ctx);

}  // namespace tarvel::search
