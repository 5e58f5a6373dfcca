// Entry of the network selection program:
//   Tarvel_network [conditions] [--connect] [--detail FILE] [--hide-unselected] [--out DIR] [result-file]
// (the conditions and outputs are listed in its --help). Tracks are read and chosen one
// at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarvel/run/report.h"
#include "tarvel/figures/pair_figures.h"
#include "tarvel/network/pair_lists.h"
#include "tarvel/network/selection.h"

namespace network {

using tarvel::network::conditions;
using tarvel::season_window;
using tarvel::driver_error;
using tarvel::fail_run;
using tarvel::file_sink;
using tarvel::message_sink;

// The map of --geojson in the output directory.
inline constexpr char k_map_name[] = "network.geojson";

struct options {
    conditions cond;
    std::optional<std::string> detail_path;
    // Coherence parameters to model every pair's coherence anew from its figures.
    std::optional<tarvel::coherence_model> model;
    bool hide_unselected = false;
    // The pair lists of processing tools to write (--lists, --stem).
    tarvel::network::list_request lists;
    std::string out_dir = ".";
    // --geojson: the map of the network's scenes, DIR/network.geojson, with the footprints
    // of --footprints FILE (the run's footprint table).
    bool map = false;
    std::optional<std::string> footprints_path;
    std::string result_path = "./result.txt";
};

enum class args_status { run, help, version, error };

// Reads the arguments after the program name; on error `problem` holds the one line
// to print.
args_status parse_args(const std::vector<std::string>& args, options& opt, std::string& problem);

// The network of the table `opt` names, its files and plots written, what is done said
// on `out`. Throws driver_error.
void run(const options& opt, message_sink& out);

}  // namespace network

int network_main(int argc, char** argv);
