// A result table (and its detail table, when one is given) read without holding it:
// a first pass checks every row and records, for each track, the byte ranges of its
// rows in the file; a track's rows are then read back on their own, and the whole
// table can be streamed again row by row. Memory grows with the largest track and the
// number of row runs (stretches of consecutive rows of one track), not with the table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tarvel/run/report.h"
#include "tarvel/tracks/track_model.h"

// A fault of an input file, or of a file that cannot be written, ends the run with one
// driver_error (status 1) carrying the message line(s) as the programs print them.
namespace tarvel::tracks {

// Consecutive rows of one track.
struct row_run {
    std::uint64_t offset = 0, bytes = 0;                // in the result table
    std::uint64_t detail_offset = 0, detail_bytes = 0;  // in the detail table
    std::size_t first_line = 0;                         // line number of the first row
    std::size_t rows = 0;
};

struct track_entry {
    track_key key;
    std::vector<row_run> runs;
    std::size_t rows = 0;
};

struct table_index {
    std::string path;
    std::optional<std::string> detail_path;
    std::vector<track_entry> tracks;          // in key order
    std::size_t rows = 0;
    std::optional<std::string> fixed_master;  // set when every row has this master
};

// First pass over the result table and, when `detail_path` is given, its detail table:
// every check of the result table reader, and the detail table must hold the header
// and one matching row per result row. Throws driver_error.
table_index index_table(const std::string& path, const std::optional<std::string>& detail_path);

// The count of pairs read (or that the table is empty) said on `out` as the programs say it.
void say_table_read(const table_index& index, message_sink& out);

// index_table, then say_table_read.
table_index open_table(const std::string& path, const std::optional<std::string>& detail_path, message_sink& out);

// The rows of one track, in table order, with their figures when the index has a
// detail table. Throws driver_error when the files cannot be read back.
std::vector<pair_row> load_track(const table_index& index, const track_entry& track);

// Every row in table order. Throws driver_error when the files cannot be read again.
void for_each_row(const table_index& index, const std::function<void(const pair_row&)>& visit);

// The track model of loaded rows, with the reference rule of the whole table.
track_model model_of(const table_index& index, const track_entry& track, const std::vector<pair_row>& rows);

}  // namespace tarvel::tracks
