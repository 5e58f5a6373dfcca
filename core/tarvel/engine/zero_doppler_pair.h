// The zero-Doppler geometry of a pair: the master's ground point in the plane
// normal to the master's Earth-fixed velocity, and the slave moved along its own
// orbit to the time at which it sees that ground point at zero Doppler, as an
// interferometric processor takes both acquisitions. The engine's use of the
// library's look geometry (tarvel/geo/look_angles.h) and zero-Doppler solver
// (tarvel/geo/zero_doppler.h), with its limits and messages.
#pragma once

#include <string>
#include <string_view>

#include "tarvel/geo/orbit.h"
#include "tarvel/geo/vec3.h"

namespace tarvel::engine {

// Longest move of the slave along its orbit, s.
inline constexpr double k_max_orbit_move = 60.0;

// Zero-Doppler time tolerance, s: Newton's method stops once its step is at most
// this (some 1e-6 m along the orbit), without taking that step.
inline constexpr double k_zero_doppler_tolerance = 1e-10;

// Newton passes; three or four suffice on real orbits.
inline constexpr int k_zero_doppler_max_passes = 20;

// The master's ground point G on the engine's ellipsoid (axes k_search_a_km,
// k_search_b_km): in the plane through the master that is normal to its Earth-fixed
// velocity, right of the track, on the ray at off-nadir angle `look` (rad) from
// the direction to the Earth's centre projected into that plane; the nearer of
// the ray's two points on the ellipsoid. Throws an engine_error naming
// `master_name` when the plane or the right side is undefined (a velocity of zero
// or along the position) or when the ray does not meet the ellipsoid.
vec3 zero_doppler_ground_point(const orbit_state& master, double look, std::string_view master_name);

// The slave moved along its orbit (propagate, step by step from its catalogued
// state) to the time dt (s) at which its Earth-fixed velocity is normal to the line
// from the ground point G to it: the bounded search of find_zero_doppler from 0
// within [-k_max_orbit_move, k_max_orbit_move].
struct zero_doppler_fix {
    orbit_state state;
    double dt;
};
// Throws an engine_error naming `master_name` when that time is more than
// k_max_orbit_move from the slave's state (checked at every step) or is not found.
zero_doppler_fix slave_at_zero_doppler(const orbit_state& slave, vec3 G, std::string_view master_name);

}  // namespace tarvel::engine
