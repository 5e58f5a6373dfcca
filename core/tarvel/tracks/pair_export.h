// The clean export of a result table for scripts: CSV without padding and JSON,
// with every column of the table, the temporal baseline in days ("Btemp", master
// date minus slave date), the times in ISO 8601 and the track ("Track", the name of
// the track's plot). With a detail table the pair's figures follow: Slant_Range,
// Look_Angle, Incidence_Angle, Wavelength, Range_Bandwidth, Height_of_Ambiguity
// (empty in CSV and null in JSON for a zero Bperp), Critical_Baseline,
// Bperp_Critical_Ratio and Coherence, written as the detail table writes them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/run/report.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/output_set.h"
#include "tarvel/tracks/table_index.h"
#include "tarvel/tracks/track_model.h"

namespace tarvel::tracks {

inline constexpr char k_csv_name[] = "pairs.csv";
inline constexpr char k_json_name[] = "pairs.json";

// The export's column names, in order: the table's columns (the scene columns named
// Master_... and Slave_...), then Btemp and Track, then the figures when asked for.
std::vector<std::string> export_columns(bool with_figures = false);

// The values of one row in the order of export_columns(); numbers keep the decimals of
// the table. `is_string` tells which are texts (quoted in JSON); an empty number is
// written as null in JSON.
struct export_cell {
    std::string text;
    bool is_string = false;
};
void export_cells(const pair_row& row, bool with_figures, std::vector<export_cell>& cells);

// Streams the export: the header line (CSV) and the opening (JSON) come with the
// first row or finish().
class export_writer {
public:
    explicit export_writer(bool with_figures);
    // Appends the row to `csv` and `json`.
    void add(const pair_row& row, std::string& csv, std::string& json);
    // The CSV header line; append it before the first row.
    std::string csv_header() const;
    // Closes the JSON array.
    void finish(std::string& json) const;

private:
    bool figures_;
    std::vector<std::string> names_;
    std::vector<export_cell> cells_;
    std::size_t rows_ = 0;
    track_key last_key_;          // the track name of the last row, kept: rows come in runs
    std::string last_name_;
};

// A header line and one line per row.
std::string export_csv(const std::vector<pair_row>& rows);

// An array of one object per row, keyed by the export's column names.
std::string export_json(const std::vector<pair_row>& rows);

// The output directory `dir`, made when it is not there. Throws driver_error when it
// cannot be.
std::filesystem::path make_output_dir(const std::string& dir);

// The exports pairs.csv and pairs.json of the whole table into `dir`, streamed from the
// table (with the figures when the index has a detail table), as the last outputs of
// `outputs`: the set is committed, then each export said on `out`. Throws driver_error.
void write_pair_exports(const table_index& index, const std::filesystem::path& dir, message_sink& out,
                        output_set& outputs);

// Refuses (driver_error) an output that names one of the inputs of `outputs`.
void check_output(const output_set& outputs, const std::string& path);
// Writes a whole output of the set (it appears when the set is committed).
void write_output(output_set& outputs, const std::string& path, std::string_view text);
// Commits the set: every output appears, or (driver_error) none does.
void commit_outputs(output_set& outputs);

}  // namespace tarvel::tracks
