// Entry of the baseline plot and export program:
//   Tarvel_plot [--max-days N] [--max-bperp M] [--detail FILE] [--out DIR] [result-file]
// reads the result table (by default ./result.txt), and its detail table when given,
// and writes into DIR (by default the current directory) one SVG plot per track,
// <track>.svg, and the export pairs.csv and pairs.json. The table is read track by
// track, never held whole. With --html FILE it writes only the page explorer's page of
// the table (explorer/page_writer.h), with --geojson FILE only the map of its scenes
// (tarvel/map/scene_map.h), their footprints from --footprints FILE.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarvel/run/report.h"
#include "tarvel/tracks/track_model.h"

namespace plot {

using tarvel::fail_run;
using tarvel::file_sink;
using tarvel::message_sink;
using tarvel::run_reporting_faults;
using tarvel::say;

inline constexpr char k_default_result[] = "./result.txt";
inline constexpr char k_default_out[] = ".";

struct options {
    tarvel::tracks::plot_limits limits;
    std::string out_dir = k_default_out;
    std::string result_path = k_default_result;
    std::optional<std::string> detail_path;
    // --html FILE: the page explorer's page of the table instead of the plots and exports.
    std::optional<std::string> html_path;
    // --geojson FILE: the scene map of the table instead of the plots and exports, with
    // the footprints of --footprints FILE (the run's footprint table).
    std::optional<std::string> geojson_path;
    std::optional<std::string> footprints_path;
};

enum class args_status { run, help, version, error };

// Reads the arguments after the program name; on error `problem` holds the message
// line to print before the usage text.
args_status parse_args(const std::vector<std::string>& args, options& opt, std::string& problem);

// The plots and the exports of the table `opt` names, what is done said on `out`.
// Throws driver_error.
void run(const options& opt, message_sink& out);

}  // namespace plot

int plot_main(int argc, char** argv);
