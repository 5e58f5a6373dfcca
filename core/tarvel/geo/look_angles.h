// Look geometry of a radar above the Earth: the beam direction in the zero-Doppler
// plane, where a ray meets the ellipsoid, and the look and incidence angles of a
// ground point.
#pragma once

#include <optional>

#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/vec3.h"

namespace tarvel {

// Angle between two vectors, degrees; atan2 keeps small and near-straight angles exact.
double angle_deg(vec3 a, vec3 b);

// The unit beam direction from a satellite at M with Earth-fixed velocity V: in the
// plane normal to V, turned by `look` (rad) from the direction to the Earth's centre
// (projected into that plane) towards the right of the track (V × M). None when the
// plane or the right side is undefined (V zero, not finite or along M).
std::optional<vec3> zero_doppler_look_direction(vec3 M, vec3 V, double look_rad);

// The distance t >= 0 along the unit direction u from p to the nearer point where
// p + t u meets the ellipsoid `el` (about the origin of p), (x² + y²)/a² + z²/b² = 1. None when p is not outside
// the ellipsoid, the ray heads away from it or misses it.
std::optional<double> ray_ellipsoid_distance(vec3 p, vec3 u, const ellipsoid& el);

// Look angle (degrees) at the satellite M of ground point G: between the line of
// sight G − M and the direction −M to the Earth's centre (the off-nadir angle).
double look_angle_deg(vec3 M, vec3 G);

// Incidence angle (degrees) at G: between the outward normal of the ellipsoid `el` at
// G and the direction M − G to the satellite.
double incidence_deg(vec3 M, vec3 G, const ellipsoid& el);

struct look_figures {
    double slant_range;    // |G − M|, in the unit of the points
    double look_deg;       // look_angle_deg
    double incidence_deg;  // incidence_deg
};
// The figures for satellite M and ground point G on the ellipsoid `el`, by default the
// engine's search ellipsoid.
look_figures figures_of(vec3 M, vec3 G, const ellipsoid& el = k_search_ellipsoid);

}  // namespace tarvel
