// The result table's columns: the thirty titles of its header row and the width
// each title is right-aligned in. The driver writes the table, the plot program
// reads it.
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

}  // namespace tarvel
