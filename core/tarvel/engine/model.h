// Layout of a pair's state matrices and model parameter vector.
#pragma once

// The Earth's rotation rate and the axes of the search ellipsoid (entries
// FM_SEARCH_A, FM_SEARCH_B) are the library's: tarvel/geo/ellipsoid.h.

// State matrix dmatrix(0, 6, 0, 3): column 0 holds the scene's state vector.
enum : int { ST_X = 0, ST_Y, ST_Z, ST_VX, ST_VY, ST_VZ };
inline constexpr int k_state_rows = 6;  // highest row index
inline constexpr int k_state_cols = 3;  // highest column index

// Model parameter vector dvector(0, 1000): entries the geometry reads.
inline constexpr int k_model_size = 1000;  // highest index; entries 0..999 are cleared
enum : int {
    FM_YAW = 9,          // yaw angle, rad
    FM_MODEL = 30,       // model selector (4: scan point search)
    FM_ELLIPSOID = 66,   // ellipsoid choice of the scan point search
    FM_LOOK_SIDE = 90,   // +1 looks right of the flight direction, -1 left
    FM_ROLL = 94,        // roll angle, rad
    FM_PITCH = 95,       // pitch angle, rad
    FM_SEARCH_A = 137,   // semi-major axis of the search ellipsoid, km
    FM_SEARCH_B = 138,   // semi-minor axis of the search ellipsoid, km
};

// Scan point record dvector(0, 10): entries 2..4 hold the ground point.
enum : int { FDM_GX = 2, FDM_GY, FDM_GZ };
inline constexpr int k_fdm_size = 10;  // highest index

// Fills the model parameter vector with the engine's fixed settings: entries
// 0..999 cleared, then the model selector, ellipsoid, look side and search axes.
void set_model_parameters(double* facter_m);

// Fills column 0, rows 0..5, of a state matrix from a scene's Earth-fixed
// position (km) and velocity (km/s): the velocity rows get the inertial velocity
// (Earth-fixed velocity plus the Earth's rotation crossed with the position).
// Rows 0..5 of columns 0..2 are cleared first.
void set_state(double** data, const double values[6]);
