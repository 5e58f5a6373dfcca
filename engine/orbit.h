// Orbit propagation for the zero-Doppler geometry: the satellite moved along its
// own orbit from a catalogued state. The force model is the Earth's central
// attraction plus its J2 flattening term, integrated in a non-rotating frame
// that coincides with the Earth-fixed frame at the start; the result is turned
// back into the Earth-fixed frame, which has rotated by omega * dt meanwhile.
//
// Constants (GRS80, the ellipsoid the engine works on; H. Moritz, "Geodetic
// Reference System 1980", Bulletin Geodesique 54 (1980) 395-405, reprinted in
// Journal of Geodesy 74 (2000) 128-133):
//   GM = 3986005e8 m³/s², J2 = 108263e-8, a = 6378137 m (the J2 reference radius).
// The rotation rate is the engine's k_earth_rotation, 7.292115854896798e-05 rad/s
// (GRS80 states 7292115e-11 rad/s; the difference moves a point by 0.06 mm in
// 10 s). GM of GRS80 differs from the IERS 2010 value 3.986004418e14 m³/s² by
// 1.5e-7 of itself: 0.06 mm after 10 s of orbit.
#pragma once

#include "engine/vec3.h"

inline constexpr double k_gm = 398600.5;       // km³/s²
inline constexpr double k_j2 = 1.08263e-3;     // dynamical form factor
inline constexpr double k_j2_radius = 6378.137;  // km

// Integration step bound, s. Fourth-order Runge-Kutta with steps of 1 s errs by
// some 1e-11 km per step on a low orbit: far below a millimetre over a minute.
inline constexpr double k_max_step = 1.0;

// A satellite state in the Earth-fixed frame: position (km), velocity (km/s).
struct orbit_state {
    vec3 r, v;
};

// Acceleration (km/s²) of central attraction plus J2 at position r, in the
// non-rotating frame (the J2 axis is the rotation axis z in both frames).
vec3 gravity(vec3 r);

// Acceleration (km/s²) of a satellite in the Earth-fixed frame: gravity plus the
// Coriolis and centrifugal terms of the frame's rotation.
vec3 earth_fixed_acceleration(const orbit_state& s);

// The Earth-fixed state dt seconds after s (before it for negative dt): fourth-
// order Runge-Kutta in the non-rotating frame with ceil(|dt| / k_max_step) equal
// steps. A dt of more than 1e6 steps, or not a number, gives a state that is not
// a number.
orbit_state propagate(const orbit_state& s, double dt);
