// One pair: reads the master's and the slave's scene state files and computes the
// parallel and perpendicular baseline (km).
#pragma once

#include <cstddef>
#include <cstdio>

// Off-nadir angles (degrees) of the beam table numbers 0..34.
inline constexpr double data_ondrel_off[35] = {
    9.9,  14.0, 18.0, 21.5, 25.8, 28.8, 30.8, 34.3, 36.9, 38.9, 41.5, 43.4,
    45.2, 46.6, 47.5, 49.0, 50.0, 50.8, 20.1, 26.1, 30.6, 34.1, 36.5, 9.7,
    13.8, 16.2, 17.3, 18.1, 19.3, 20.5, 21.5, 23.1, 24.2, 25.2, 26.2};
// The look angle of every pair is this entry of the table.
inline constexpr int k_look_angle_entry = 7;
inline constexpr double k_deg_to_rad = 0.0174532925199433;

// Reads a scene state file: line 1 (any length, ignored), then six numbers
// (position x, y, z in km, Earth-fixed velocity x, y, z in km/s), each skipping
// white space before it. Returns false unless six finite numbers were read.
bool read_scene_state(std::FILE* fp, double values[6]);

// Reads a scene state file; stops the engine with a message and status 1 when it
// cannot be opened or does not hold six finite numbers after line 1.
void read_state_file(const char* path, double values[6]);

// File names are held in buffers of 200 characters, terminator included: stops
// the engine with a message for a longer name.
inline constexpr std::size_t k_file_name_max = 199;
void check_file_name(const char* name);

// The baselines of a pair from the two states. `master_name` names the master in
// the messages of a geometry that has no baselines (engine stops, status 1).
void compute_pair(const double master[6], const double slave[6], const char* master_name,
                  double* para, double* perp);

// Reads both files (master first) and computes the pair; stops the engine with a
// message and status 1 when a file cannot be opened or read, or the pair has no
// baselines.
void Tarvel1(const char* master_path, const char* slave_path, double* para, double* perp);
