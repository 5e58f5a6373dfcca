// The files of a network over a whole result table, track by track: network.csv and
// network.json (the chosen pairs with the export's columns, the reason and the
// component) and, per track, <track>_network.txt (the pairs' dates, earlier date
// first). A caller's drawer adds what more it writes for each track (Tarvel_network:
// the SVG plot).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tarvel/run/report.h"
#include "tarvel/figures/pair_figures.h"
#include "tarvel/network/pair_edits.h"
#include "tarvel/network/pair_lists.h"
#include "tarvel/network/selection.h"
#include "tarvel/text/output_set.h"
#include "tarvel/tracks/pair_export.h"
#include "tarvel/tracks/table_index.h"

namespace tarvel::network {

inline constexpr char k_network_csv[] = "network.csv";
inline constexpr char k_network_json[] = "network.json";

struct network_request {
    conditions cond;
    // Coherence parameters to model every pair's coherence anew from its figures.
    std::optional<coherence_model> model;
    // Pairs added or removed by hand, applied after the conditions (the page explorer's).
    pair_edits edits;
    // The pair lists of processing tools written per track (none by default).
    list_request lists;
};

// Called for each track after its files are written, with the track and its network.
using track_drawer = std::function<void(const tracks::track_model&, const track_network&)>;
// (A drawer writes through the same output set, so that its files appear with the rest.)

// The pair's coherence modelled anew from its figures: the spatial term from Bperp and
// the critical baseline, the temporal term from Btemp. Rows without figures are left.
void remodel(tracks::pair_row& row, const coherence_model& model);
void remodel(detail_row& row, const coherence_model& model);

// ---- The pieces of network.csv and the date lists, which write_network writes and the
// page explorer's module makes of the rows it holds. ----

// The header line of network.csv (with the figures' columns when `figures`).
std::string network_csv_header(bool figures);
// Appends the line of one chosen row of network.csv: the export's cells of the row,
// its reasons (reason_text) and the component of its pair. `cells` is the caller's, kept
// from row to row.
void append_network_csv_row(std::string& out, const tracks::pair_row& row, bool figures, unsigned reasons,
                            std::size_t component, std::vector<tracks::export_cell>& cells);

// A row of a chosen pair: its index among the track's rows, its line, the pair's reasons
// and component.
struct chosen_row {
    std::size_t row = 0, line = 0;
    unsigned reasons = 0;
    std::size_t component = 0;
};
// The rows of the chosen pairs of a track in table order (by line): the rows of pair k
// are of_pair's (indexes among the track's rows, whose lines `line_of` gives).
std::vector<chosen_row> chosen_rows(const tracks::track_model& track, const track_network& net,
                                    const tracks::pair_rows& of_pair, const std::vector<std::size_t>& line_of);

// The text of <track>_network.txt: each chosen pair's dates YYYYMMDD,YYYYMMDD, earlier
// date first, one a line, sorted.
std::string network_date_list(const tracks::track_model& track, const track_network& net);

// Refuses a request that cannot be met, before anything is said or written: the checks
// of table_check.h over the whole table (each track read once). Throws driver_error.
void check_request(const tracks::table_index& index, const network_request& request);

// Chooses the network of every track of the table (each track read, chosen and written
// on its own) and writes the files into `dir`, saying what was chosen and written on
// `out`. Throws driver_error.
// All of them are outputs of `outputs`, committed together at the end (an output that
// names an input is refused).
// `before_commit`, when given, is called once every track is written, before the set is
// committed (a caller's last writes of its own outputs).
void write_network(const tracks::table_index& index, const network_request& request, const std::filesystem::path& dir,
                   message_sink& out, const track_drawer& draw, output_set& outputs,
                   const std::function<void()>& before_commit = {});

}  // namespace tarvel::network
