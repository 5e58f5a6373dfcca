// The result table: a header row of thirty titles, each right-aligned in its width,
// then one row per pair, fields separated by ", " and padded with blanks. The pair
// search writes it (these pieces, the one writer of its bytes); the plot and network
// programs read it.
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
#include <string>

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

}  // namespace tarvel
