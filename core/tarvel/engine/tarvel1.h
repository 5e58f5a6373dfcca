// One pair: reads the master's and the slave's scene state files and computes the
// parallel and perpendicular baseline (km).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "tarvel/geo/beam_angles.h"

// Off-nadir angles (degrees) of the beam table numbers 0..34.
inline constexpr const auto& data_ondrel_off = tarvel::k_beam_off_nadir_deg;
// The look angle of every pair is this entry of the table.
inline constexpr int k_look_angle_entry = 7;
inline constexpr double k_deg_to_rad = 0.0174532925199433;

// Reads a scene state file: line 1 (any length, ignored), then six numbers
// (position x, y, z in km, Earth-fixed velocity x, y, z in km/s), each skipping
// white space before it. Returns false unless six finite numbers were read.
bool read_scene_state(std::FILE* fp, double values[6]);

// Reads a scene state file; throws an engine_error (status 1) when it cannot be
// opened or does not hold six finite numbers after line 1.
void read_state_file(const char* path, double values[6]);

// As read_state_file, from the file's text held in memory by the caller: `text` is
// the whole file, or null when there is no such file; `path` names it in the message.
void read_state_text(const std::string* text, const char* path, double values[6]);

// File names are held in buffers of 200 characters, terminator included: a
// longer name is an engine_error.
inline constexpr std::size_t k_file_name_max = 199;
void check_file_name(const char* name);

// How a pair's look geometry is taken.
enum class geometry {
    // The master's ground point at the fixed look angle in the plane of its radial
    // direction and orbit normal; both states as catalogued. The default.
    fixed_look,
    // The master's ground point at the same look angle in its zero-Doppler plane;
    // the slave moved along its orbit to zero Doppler with respect to that point.
    zero_doppler,
};

// A pair's baselines (km) and the figures of the master's look at its ground
// point: slant range (km), look angle from the direction to the Earth's centre
// and incidence angle on the ellipsoid (degrees).
struct pair_result {
    double para_km, perp_km, slant_range_km, look_deg, incidence_deg;
};

// The pair from the two states (Earth-fixed position km, velocity km/s). Throws an
// engine_error when the pair has no baselines; `master_name` names the master in
// its message.
pair_result compute_pair(const double master[6], const double slave[6], geometry g,
                         const char* master_name);

// Reads both files (master first) and computes the pair; throws an engine_error
// when a file cannot be opened or read, or the pair has no baselines.
pair_result Tarvel1(const char* master_path, const char* slave_path, geometry g);
void Tarvel1(const char* master_path, const char* slave_path, double* para, double* perp);
