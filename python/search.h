// The pair search in process: the driver's own stages (settings checks, inventory,
// selection, pair plan, pair runs, result rows) with the targets kept in memory, the
// engine served in process through engine_adapter.h and the result rows collected into
// a string. Nothing is read from or written into ./work, no process is started.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "python/engine_adapter.h"

namespace tarvel_python {

// The driver's comparison classes and orbit directions, as the module names them.
enum class search_class { all, m, automatic };
enum class search_direction { both, ascending, descending };

// The conditions of a search, as the run parameter file would give them (texts,
// compared as the driver compares them).
struct search_request {
    std::string directory;  // Inventry_Dir
    search_class cls = search_class::automatic;
    std::string scene_id, rsp, center_fram, opr_mode, tbl_no;
    search_direction direction = search_direction::both;
    std::string termcont_st, termcont_ed, termseasony, termseasond;
    geometry geo = geometry::fixed_look;
    std::string mode_table;    // the observation mode table
    std::string sensor_table;  // wavelength and range bandwidth per mode (figures)
};

// The figures of one pair (one result row): the engine's printed look figures and
// the pair figures of the master's mode; NaN where the sensor table has no entry
// for the mode (and height of ambiguity NaN for a zero Bperp).
struct search_figures {
    long btemp_days = 0;
    double slant_range_m = 0, look_deg = 0, incidence_deg = 0;
    double wavelength_m = 0, range_bandwidth_hz = 0;
    double height_of_ambiguity_m = 0, critical_baseline_m = 0, bperp_critical_ratio = 0, coherence = 0;
};

struct search_outcome {
    std::string messages;  // every MESSAGE and WARNING line of the run
    std::string table;     // the result table: header row and rows, as Tarvel writes it
    std::vector<search_figures> figures;  // one per row
};

// A search that cannot go on: the driver's message (whole lines, as the program
// prints it), its exit status, and the messages of the run before it.
struct search_failure : std::runtime_error {
    search_failure(const std::string& message, int exit_status, std::string before)
        : std::runtime_error(message), status(exit_status), messages(std::move(before)) {}
    int status;
    std::string messages;
};

// Runs the search. Throws search_failure.
search_outcome run_search(const search_request& request);

// The scenes of an inventory directory as the driver takes them (class AUTO's
// selection: every row with the values a target needs, each scene once), each as
// the texts of its two scene files; the messages (file list, row warnings) in
// `messages`. Throws search_failure.
struct catalogue_scene {
    std::string id;
    std::string summary;  // the scene summary file's text
    std::string state;    // the scene state file's text
};
std::vector<catalogue_scene> read_catalogue(const std::string& directory, std::string& messages);

}  // namespace tarvel_python
