// Earth model: the engine's reference ellipsoids by their choice number, and the
// conversions of an Earth-centred point (km) to ellipsoid quantities (km, rad). The
// conversions work in the frame of the chosen ellipsoid's centre, p − centre; nothing is
// shifted back.
#pragma once

#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/geodetic.h"
#include "tarvel/geo/vec3.h"

namespace tarvel::engine {

// Ellipsoid choices: 0 Bessel 1841 with a datum shift, 1 GRS80, 2 IAU 1976 (a = 6378.14
// km, b = 6356.755 km); any other choice: k_no_ellipsoid (axes of zero, an eccentricity
// that is not a number).
const ellipsoid& earth_parameters(int choice);

// The point of the chosen ellipsoid along the geocentric direction of p: its distance
// from the centre (the Earth radius below p), geodetic latitude, longitude and
// coordinates.
surface_point earth_r1(vec3 p, int choice);

// Cap on the passes of the earth_r2 iteration. Orbit positions settle in two or
// three passes; some points deep inside the Earth never do.
inline constexpr int k_earth_r2_max_passes = k_geodetic_max_passes;  // 1000

// Geodetic latitude, longitude and height of p (passes: how many the iteration took).
// Throws an engine_error with its message if the iteration does not settle within
// k_earth_r2_max_passes passes.
geodetic_fix earth_r2(vec3 p, int choice);

// The iteration behind earth_r2, reporting instead of stopping: passes is 0 when it had
// not settled after `max_passes` passes (the point then holds the last estimate).
geodetic_fix earth_r2_iterate(vec3 p, int choice, int max_passes = k_earth_r2_max_passes);

}  // namespace tarvel::engine
