// Orbit model of the catalogue generator: a circular, sun-synchronous repeat orbit
// with the secular drift of the node and of the argument of latitude caused by J2,
// turned into Earth-fixed states, and the ground point the radar sees from them.
//
// Units: km, km/s, rad, s. Frames: inertial (non-rotating, z along the Earth's axis)
// and Earth-fixed (rotating with the Earth about z).
#pragma once

#include <cmath>

namespace catgen {

struct vec3 {
    double x = 0, y = 0, z = 0;
};
inline vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline vec3 operator*(double s, vec3 v) { return {s * v.x, s * v.y, s * v.z}; }
inline double dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline vec3 cross(vec3 a, vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm(vec3 v) { return std::hypot(v.x, v.y, v.z); }
inline vec3 unit(vec3 v) { return (1.0 / norm(v)) * v; }

inline constexpr double k_pi = 3.14159265358979323846;
inline constexpr double k_deg = k_pi / 180.0;  // rad per degree

// Earth constants: GRS80 ellipsoid and gravity field; the rotation rate is the one
// the baseline engine uses to turn Earth-fixed velocities into inertial ones.
namespace earth {
inline constexpr double a_km = 6378.137;           // semi-major axis
inline constexpr double b_km = 6356.7523141;       // semi-minor axis
inline constexpr double gm_km3_s2 = 398600.5;      // gravitational parameter
inline constexpr double j2 = 1.08263e-3;           // second zonal harmonic
inline constexpr double omega_rad_s = 7.292115854896798e-05;
inline constexpr double e2 = 1.0 - (b_km * b_km) / (a_km * a_km);  // first eccentricity squared
}  // namespace earth

// Rate of the mean Sun in right ascension: one turn per tropical year.
inline constexpr double k_sun_rate_rad_s = 2.0 * k_pi / (365.2421897 * 86400.0);

// A circular repeat orbit: `revolutions` nodal periods last exactly `days` nodal days
// (a nodal day is one turn of the Earth relative to the orbit plane, 2π/(ω − Ω̇)),
// and the node drifts with the mean Sun.
struct repeat_orbit {
    int revolutions = 0;
    int days = 0;
    double a_km = 0;           // semi-major axis
    double incl_rad = 0;       // inclination
    double u_rate_rad_s = 0;   // rate of the argument of latitude (mean motion with J2)
    double node_rate_rad_s = 0;  // secular drift of the ascending node
    double nodal_period_s = 0;   // 2π / u_rate
    double cycle_s = 0;          // revolutions · nodal period = days nodal days
};

struct design_limits {
    double tol_km = 1e-9;
    int max_iter = 100;
};
struct design_result {
    repeat_orbit orbit;
    int iterations = 0;
    bool converged = false;  // false also when no sun-synchronous inclination exists
};

// Semi-major axis and inclination of the sun-synchronous orbit that repeats its
// ground track after `revolutions` revolutions in `days` nodal days.
design_result design_repeat_orbit(int revolutions, int days, const design_limits& lim = {});

// Greenwich mean sidereal angle (rad, 0..2π) at `days_j2000` days of UT after
// 2000-01-01 12:00 UT, advancing at the Earth's rotation rate.
double greenwich_angle_rad(double days_j2000);

struct state {
    vec3 r_km;
    vec3 v_km_s;
};

// Inertial state on the orbit at argument of latitude u (rad) with ascending node
// at right ascension raan (rad); the velocity includes the drift of the node.
state inertial_state(const repeat_orbit& orb, double raan_rad, double u_rad);

// Earth-fixed state of an inertial one when the Greenwich angle is theta:
// r_ef = R3(θ)·r,  v_ef = R3(θ)·v − ω × r_ef.
state earth_fixed(const state& inertial, double theta_rad);

struct geodetic {
    double lat_rad = 0;
    double lon_rad = 0;  // -π..π
    double h_km = 0;
};

// Geodetic latitude, longitude and ellipsoid height of an Earth-fixed point
// (GRS80; Bowring's iteration, converged to well below a millimetre).
geodetic to_geodetic(vec3 p_km);

// Where the radar's beam centre meets the ellipsoid: the ray from the satellite,
// turned from nadir by the off-nadir angle to the right of the Earth-fixed flight
// direction. Returns false when the ray misses the Earth.
bool look_point(const state& earth_fixed_state, double off_nadir_rad, vec3& ground_km);

}  // namespace catgen
