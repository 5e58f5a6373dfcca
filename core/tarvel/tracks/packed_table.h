// A result table and its detail table held whole and compactly, for a reader that keeps
// every row (the page explorer's module): a row's numbers in arrays by column, its two
// scene blocks and its track by number, each distinct scene block (id, time and the rest
// of its columns) and track once; the detail rows' figures without their ids (which are
// the result row's). Filled by the tables' own readers (result_reader, detail_match) as
// the texts come, in pieces of any size, and modelled a track at a time as build_track
// models it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tarvel/io/detail_table.h"
#include "tarvel/io/result_table.h"
#include "tarvel/tracks/detail_match.h"
#include "tarvel/tracks/track_model.h"

namespace tarvel::tracks {

// A scene's block of the result table's columns, with its acquisition time.
struct packed_scene {
    result_scene block;
    obs_time time;
    long day = 0;  // day_number(time)
};

struct packed_table {
    std::vector<packed_scene> scenes;
    std::vector<track_key> tracks;  // in order of their first row
    // Per row, in table order: its line, pair number, track and scenes (indexes into
    // tracks and scenes), its baselines.
    std::vector<std::uint32_t> line, track, master, slave;
    std::vector<std::int32_t> no;
    std::vector<double> bpara_m, bperp_m;
    // With a detail table, per row its figures (master_id and slave_id left empty).
    bool with_detail = false;
    std::vector<detail_row> detail;
    // The master's id when every row has that master (the reference of every track).
    std::optional<std::string> fixed_master;

    std::size_t rows() const { return no.size(); }

    // Row i as the tables' readers give it, with its detail, into `row` (whose texts keep
    // their storage).
    void row(std::size_t i, pair_row& row) const;
};

// Reads the tables into a packed_table: the result table's text in pieces, then (with a
// detail table) the detail table's. Throws driver_error with the programs' lines.
class packed_reader {
public:
    // `result_path` and `detail_path` name the tables in the messages; no detail_path:
    // the result table alone.
    packed_reader(packed_table& table, std::string result_path, std::optional<std::string> detail_path);

    // The size of the result table's text, when known: the rows' room is made once,
    // from the first rows' length.
    void expect_result_bytes(std::uint64_t bytes) { expected_bytes_ = bytes; }
    // The next piece of the result table's text (a line may run over pieces).
    void add_result(std::string_view piece);
    // The result table's text has ended.
    void end_result();
    // The next piece of the detail table's text, after end_result().
    void add_detail(std::string_view piece);
    void end_detail();

private:
    void result_line(std::string_view line);
    void detail_line(std::string_view line);
    std::uint32_t scene_of(const result_scene& block, const obs_time& time);
    std::uint32_t track_of(const result_row& row);
    // The result row `i` as far as the detail match reads it (its pair number, line,
    // ids and baselines).
    const result_row* expected(std::size_t i);

    packed_table& table_;
    std::string result_path_;
    std::optional<detail_match> match_;
    result_reader reader_;
    std::string carry_;  // a line begun in one piece and not yet ended
    result_row row_;
    detail_row detail_;
    std::size_t next_detail_ = 0;
    std::uint64_t expected_bytes_ = 0, bytes_read_ = 0;
    // The first scene block of each id (the others of that id follow by next_same_).
    std::unordered_map<std::string, std::uint32_t> by_id_;
    std::vector<std::uint32_t> next_same_;
    std::string key_;
};

// One track of a packed table modelled as build_track models it: the model, the track's
// rows (indexes into the table, in table order) and the rows of each pair (indexes
// into `rows`).
struct packed_track {
    track_model model;
    std::vector<std::uint32_t> rows;
    pair_rows rows_of_pairs;
};

// The track of `rows` (the table's rows of one track, in table order), with the scene
// `reference` as its reference (null: the programs' rule, the fixed master or the
// earliest scene).
packed_track model_packed_track(const packed_table& table, std::vector<std::uint32_t> rows,
                                const std::string* reference);

}  // namespace tarvel::tracks
