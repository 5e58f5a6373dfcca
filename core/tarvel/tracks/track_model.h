// The pairs of a result table grouped by track, and every scene of a track placed
// on the perpendicular baseline axis relative to the track's reference scene.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tarvel/io/detail_table.h"
#include "tarvel/io/result_table.h"
#include "tarvel/time/civil_time.h"

namespace tarvel::tracks {

// A row of the result table with its figures, when a detail table is read with it.
struct pair_row : result_row {
    std::optional<detail_row> detail;
};

// A track: the master's path number, orbit direction and centre frame.
struct track_key {
    int rsp = 0;
    std::string direction;
    int frame = 0;

    friend auto operator<=>(const track_key&, const track_key&) = default;
};

track_key key_of(const pair_row& row);

// The track's name, used for its plot file and in the export: "track_<RSP>_<A/D>_<Frame>".
// Characters of the direction other than letters and digits are written as '-' and
// two hexadecimal digits, so distinct tracks always get distinct names.
std::string track_name(const track_key& key);

// Temporal baseline of a pair: master date minus slave date, in calendar days.
long temporal_baseline_days(const result_row& row);

struct scene_node {
    std::string id;
    obs_time time;
    bool placed = false;      // joined to the reference scene through pairs
    double bperp_m = 0;       // perpendicular baseline relative to the reference (m)
};

// Two different scenes of the track and the rows that pair them (both orders of a
// same-day pair are one pair here).
struct track_pair {
    std::size_t master = 0, slave = 0;  // scene indices, from the pair's first row
    std::vector<const pair_row*> rows;  // in table order (none in a model of packed rows)
    long days = 0;                      // |temporal baseline| (days)
    double bperp_m = 0;                 // |perpendicular baseline| of the first row (m)
    // Of the first row: its line in the table and its figures (null when it has none),
    // what the choice of a network reads.
    std::size_t first_line = 0;
    const detail_row* detail = nullptr;
};

struct track_model {
    track_key key;
    std::string name;
    std::vector<scene_node> scenes;     // by acquisition time, then scene id
    std::size_t reference = 0;          // index into scenes
    std::vector<track_pair> pairs;      // in order of their first row
    std::size_t row_count = 0;          // rows of the table on this track
    std::size_t unplaced = 0;           // scenes not joined to the reference
};

// Groups the rows by track (tracks in key order) and places the scenes.
//
// Reference scene: when every row of the table has the same master (a table of one
// fixed master), that master; otherwise the track's earliest scene. Each row says
// pos(slave) - pos(master) = -Bperp; with the reference at 0 the positions of the
// scenes joined to it, directly or through other scenes, are the least-squares
// solution of all these equations. Scenes that no chain of pairs joins to the
// reference are not placed. A row that pairs a scene with itself carries no
// information and is left out of the pairs.
std::vector<track_model> build_tracks(const std::vector<pair_row>& rows);

// One track from its rows (in table order). `fixed_master` names the master of a table
// whose rows all have that master (the track's reference then); null otherwise.
track_model build_track(const track_key& key, const std::vector<const pair_row*>& rows,
                        const std::string* fixed_master);

// A row as a track's model reads it: its two scenes (indexes into the scenes given to
// build_track), Bperp, temporal baseline (master date minus slave date), line and
// figures (null without).
struct model_row {
    std::size_t master = 0, slave = 0;
    double bperp_m = 0;
    long days = 0;
    std::size_t line = 0;
    const detail_row* detail = nullptr;
};

// The rows of each pair of a model: those of pair k are rows[start[k]] to
// rows[start[k + 1] - 1], indexes into the rows given, in table order.
struct pair_rows {
    std::vector<std::size_t> start, rows;
};

// One track from its scenes (each id once, in any order; placed and bperp_m are set
// here) and its rows (in table order), as build_track above models them; the model's
// pairs hold no row pointers, their rows are in `rows_of_pairs` when given. `reference`
// names the reference scene (null: the earliest).
track_model build_track(const track_key& key, std::vector<scene_node> scenes, std::vector<model_row> rows,
                        const std::string* reference, pair_rows* rows_of_pairs);

// Limits on the pairs drawn: a pair longer than a limit is hidden.
struct plot_limits {
    std::optional<double> max_days;
    std::optional<double> max_bperp_m;
};

bool pair_shown(const track_pair& pair, const plot_limits& limits);

}  // namespace tarvel::tracks
