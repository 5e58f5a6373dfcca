// One pair: the scene state file, its reader, and the pair's geometry from the master's
// and the slave's states: parallel and perpendicular baseline (km) and the figures of
// the master's look at its ground point.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tarvel/engine/look_geometry.h"
#include "tarvel/geo/beam_angles.h"
#include "tarvel/geo/orbit.h"

namespace tarvel::engine {

// Off-nadir angles (degrees) of the beam table numbers 0..34.
inline constexpr const auto& data_ondrel_off = k_beam_off_nadir_deg;
// The look angle of every pair is this entry of the table, turned into radians by the
// engine's stored factor (fifteen digits; every baseline the engine prints depends on it).
inline constexpr int k_look_angle_entry = 7;
inline constexpr double k_engine_deg_to_rad = 0.0174532925199433;

// ---- the scene state file -------------------------------------------------------
// Line 1 (any length) is not read; then six numbers, each read as a "%lf" conversion
// reads it, skipping any white space before it: position x, y, z (km) and Earth-fixed
// velocity x, y, z (km/s). So the six may be split over lines in any way.

// The state in a scene state file's text; none unless six finite numbers are read.
std::optional<orbit_state> parse_scene_state(std::string_view text);
// The state held by the texts of lines 2 to 7 of a scene state file (the catalogue
// cells that the file carries), each ended by a line end: the same numbers as
// parse_scene_state reads from the file made of them.
std::optional<orbit_state> scene_state_of_lines(std::span<const std::string_view> lines);

// The state in the scene state file `path`; an engine_error when it cannot be opened
// (“can't open”) or does not hold a state (“invalid scene state file”: also a file that
// is no regular file or is larger than k_state_file_max bytes).
orbit_state read_state_file(const std::string& path);
inline constexpr std::size_t k_state_file_max = std::size_t{1} << 20;

// File names are held in buffers of 200 characters, terminator included: a
// longer name is an engine_error.
inline constexpr std::size_t k_file_name_max = 199;
void check_file_name(std::string_view name);

// ---- the pair -----------------------------------------------------------------------

// What the engine finds for a pair: the baselines (km); the figures of the master's
// look at its ground point: slant range (km), look angle from the direction to the
// Earth's centre and incidence angle on the ellipsoid (degrees); and the slave's
// Earth-fixed state at the master's time (as catalogued, or moved along its orbit to
// zero Doppler).
struct pair_result {
    double para_km = 0, perp_km = 0;
    double slant_range_km = 0, look_deg = 0, incidence_deg = 0;
    orbit_state slave_at_master_time;
};

// The pair from the two Earth-fixed states (km, km/s). Throws an engine_error when the
// pair has no baselines; `master_name` names the master in its message.
pair_result compute_pair(const orbit_state& master, const orbit_state& slave, look_geometry g,
                         std::string_view master_name);

// Reads both files (master first) and computes the pair; throws an engine_error
// when a file cannot be opened or read, or the pair has no baselines.
pair_result Tarvel1(const std::string& master_path, const std::string& slave_path, look_geometry g);
void Tarvel1(const char* master_path, const char* slave_path, double* para, double* perp);

}  // namespace tarvel::engine
