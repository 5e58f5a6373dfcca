// The result table: a header row of thirty titles, each right-aligned in its width,
// then one row per pair, fields separated by ", " and padded with blanks. The pair
// search writes it (these pieces, the one writer of its bytes); the reader below takes
// it back as typed rows for the plot and network programs and the Python module. Both
// use the one list of columns, k_result_columns.
//
// A data row, made of the pieces below:
//   "%8d, %3d, %5d, %3s, %2s/%2s/%4s_%2s:%2s:%2s.%3s, %2s/%2s/%4s_%2s:%2s:%2s.%3s,
//    %10.2f, %10.2f, %15s, %7.3f, %8.3f, %3s, %3d, %4s, %5s, %5.1f, %4s, %7s, %3s, %15s,
//    %7.3f, %8.3f, %3s, %3d, %4s, %5s, %5.1f, %4s, %7s, %3s\n"
// the pair number, the master's track (path, frame, direction), the master's and the
// slave's time (day/month/year_hours:minutes:seconds.milliseconds, as the scene
// summaries write them), Bpara and Bperp in metres, and a block for each scene (id,
// latitude, longitude, orbit code, beam table number, mode, polarisation, off-nadir
// angle, scan, data rate, yaw steering).
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tarvel/time/civil_time.h"

namespace tarvel {

struct result_column {
    const char* title;
    int width;
};

inline constexpr std::size_t k_result_column_count = 30;

inline constexpr std::array<result_column, k_result_column_count> k_result_columns{{
    {"No", 8},       {"RSP", 3},   {"Frame", 5}, {"A/D", 3},
    {"Master_Observation_Time", 23},             {"Slave_Observation_Time", 23},
    {"Bpara", 10},   {"Bperp", 10}, {"Master_SceneID", 15},
    {"Lat", 7},      {"Lon", 8},   {"Orb", 3},   {"TBL", 3},   {"Mode", 4},
    {"Pol", 5},      {"Nadir", 5}, {"Scan", 4},  {"Burst", 7}, {"Yaw", 3},
    {"Slave_SceneID", 15},
    {"Lat", 7},      {"Lon", 8},   {"Orb", 3},   {"TBL", 3},   {"Mode", 4},
    {"Pol", 5},      {"Nadir", 5}, {"Scan", 4},  {"Burst", 7}, {"Yaw", 3},
}};

// Column numbers (from 1) of the fields outside the scene blocks, and the offsets of
// the fields inside a scene block (scene id to yaw): positions in k_result_columns.
enum result_column_number : std::size_t {
    k_col_no = 1, k_col_rsp, k_col_frame, k_col_direction, k_col_master_time, k_col_slave_time,
    k_col_bpara, k_col_bperp, k_col_master_block
};
enum scene_block_offset : std::size_t {
    k_sb_id = 0, k_sb_lat, k_sb_lon, k_sb_orbit, k_sb_tblno, k_sb_mode, k_sb_pol, k_sb_nadir,
    k_sb_scan, k_sb_rate, k_sb_yaw, k_scene_block_size
};
inline constexpr std::size_t k_col_slave_block = std::size_t{k_col_master_block} + std::size_t{k_scene_block_size};
static_assert(k_col_slave_block + k_scene_block_size - 1 == k_result_column_count);

// The header row: every title right-aligned in its width, ", " between them,
// newline included.
std::string result_header_row();

// ---- The pieces of a data row, each with the separator that follows it. ----

// The master's path, frame and direction.
std::string result_track_text(int rsp, int frame, const std::string& direction);

// A scene's acquisition time, its parts as written.
struct result_time {
    std::string year, month, day, hours, minutes, seconds, millis;
};
std::string result_time_text(const result_time& time);

// A scene's block from its id to its yaw steering (no separator after it).
struct result_scene {
    std::string id;
    double lat_deg = 0, lon_deg = 0;
    std::string orbit;
    int tblno = 0;
    std::string mode, pol;
    double nadir_deg = 0;
    std::string scan, rate, yaw;
};
std::string result_scene_text(const result_scene& scene);

// Appends the data row of one pair, made of those pieces, to `out`.
void append_result_row(std::string& out, int no, double bpara_m, double bperp_m, const std::string& master_track,
                       const std::string& master_time, const std::string& slave_time,
                       const std::string& master_scene, const std::string& slave_scene);

// ---- Reading the table back. ----

// Longest line the reader accepts; a row of the table is some 300 characters.
inline constexpr std::size_t k_result_line_max = 4096;

// One data row read back: the pair, the two acquisition times (columns 5 and 6) and
// the two scene blocks as the writer takes them.
struct result_row {
    std::size_t line = 0;       // line number in the file, from 1
    int no = 0;                 // pair number
    int rsp = 0;                // master path number
    int frame = 0;              // master centre frame number
    std::string direction;      // master orbit direction
    obs_time master_time, slave_time;
    double bpara_m = 0;         // parallel baseline (m)
    double bperp_m = 0;         // perpendicular baseline, master relative to slave (m)
    result_scene master, slave;
};

// A fault of a result table: the file, the line (from 1) and what is wrong with it.
// what() is the whole message line as the programs print it, newline included:
//   ERROR : '<path>' line <n>: not a result table: <detail>
class result_table_error : public std::runtime_error {
public:
    result_table_error(const std::string& path, std::size_t line, const std::string& detail);
    const std::string& path() const { return path_; }
    std::size_t line() const { return line_; }
    const std::string& detail() const { return detail_; }

private:
    std::string path_;
    std::size_t line_;
    std::string detail_;
};

// Reads one data line (without its newline) as line `line_no`. Empty on success,
// otherwise what is wrong; the check of scene times across rows is result_reader's.
// The row's texts keep their storage: one row read over and over allocates nothing.
std::string parse_result_row(std::string_view line, std::size_t line_no, result_row& row);

// Reads a result table line by line: the header row first (blank lines skipped), then
// data rows; a scene must keep its time on every row. An empty text (the search leaves
// the result file empty when it forms no pair) and a header row alone are tables
// without pairs.
class result_reader {
public:
    // `path` names the file in the errors.
    explicit result_reader(std::string path) : path_(std::move(path)) {}

    // The next line of the file, without its newline: true when it is a data row, then
    // read into `row`; false for a blank line or the header. Throws result_table_error.
    bool next(std::string_view line, result_row& row);
    std::size_t line_number() const { return line_no_; }

private:
    std::string path_;
    bool header_seen_ = false;
    std::size_t line_no_ = 0;
    // Scene id -> (time, line where it was first seen).
    std::unordered_map<std::string, std::pair<obs_time, std::size_t>> times_;
};

// Every data row of a whole table's text. Throws result_table_error naming `path`.
std::vector<result_row> read_result_table(std::string_view text, const std::string& path);

}  // namespace tarvel
