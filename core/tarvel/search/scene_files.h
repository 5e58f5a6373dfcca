// The two files that the driver writes for every target scene: the scene
// summary file ("<id>_cmp.dat", twelve lines) and the scene state file
// ("<id>_prm.dat", seven lines), both made from the scene's inventory row.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tarvel/geo/orbit.h"
#include "tarvel/io/result_rows.h"
#include "tarvel/time/civil_time.h"

namespace tarvel::search {

// Field widths of the scene summary file (text right-aligned, never cut).
inline constexpr std::size_t k_width_clock = 2;    // hours, minutes, seconds
inline constexpr std::size_t k_width_fraction = 3; // fraction of the second
inline constexpr std::size_t k_width_clat = 7;
inline constexpr std::size_t k_width_clon = 8;
inline constexpr std::size_t k_width_pathno = 3;
inline constexpr std::size_t k_width_tblno = 3;
inline constexpr std::size_t k_width_obtdir = 1;
inline constexpr std::size_t k_width_scnid = 15;
inline constexpr std::size_t k_width_opemd = 3;
inline constexpr std::size_t k_width_offnadir = 4;
inline constexpr std::size_t k_width_cenflmno = 4;
inline constexpr std::size_t k_width_steering = 3;
// Field widths of the scene state file.
inline constexpr std::size_t k_width_position = 13;
inline constexpr std::size_t k_width_velocity = 10;

// The values of one inventory row that the two files carry, as texts.
struct scene_row {
    std::string_view cdate, ctime;
    std::string_view clat, clon;
    std::string_view pathno, tblno, obtdir, scnid, opemd;
    std::string_view orbitstat, offnadir, cenflmno, steering;
    std::string_view pos_x, pos_y, pos_z;
    std::string_view spd_x, spd_y, spd_z;
};

// The one-letter orbit status code: 'G' when the text starts with 'P';
// otherwise 'D' when its sixth character is 'D'; otherwise 'P'.
char orbit_status_code(std::string_view orbitstat);
// An ORBITSTAT text of each code, for catalogues written from codes: 'G' "Precision",
// 'D' "Fast Determined", any other "Unknown" (the importer's text, read as 'P').
const char* orbit_status_text(char code);

// The texts of the two files, line ends included: the writers of the files in ./work.
std::string scene_summary_text(long date, const tarvel::catalogue_clock& time, const scene_row& row);
std::string scene_state_text(const scene_row& row);

// What the readers of the two files find in them, made from the row's values without
// the texts (the search in process writes no files):
//  - the values of the scene summary file as read_scene_summary reads them
//    (parse_scene_summary of scene_summary_text);
//  - its lines 4, 6 and 11 joined, line ends included, as the scene comparison
//    compares them (each line read at most k_work_line_max characters);
//  - the state of the scene state file as the engine reads it (parse_scene_state of
//    scene_state_text): none when the engine would refuse the file.
scene_summary scene_summary_of(long date, const tarvel::catalogue_clock& time, const scene_row& row);
std::string scene_track_key(const scene_row& row);
std::optional<tarvel::orbit_state> scene_state_of(const scene_row& row);

}  // namespace tarvel::search
