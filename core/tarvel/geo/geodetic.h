// Earth-fixed points and geodetic coordinates (latitude, longitude, height above an
// ellipsoid of revolution).
#pragma once

#include "tarvel/geo/vec3.h"

namespace tarvel {

struct geodetic {
    double lat_rad = 0;
    double lon_rad = 0;  // -π..π
    double h = 0;        // in the unit of the ellipsoid's axis
};

// The Earth-fixed point at geodetic latitude and longitude (rad) and height h on the
// ellipsoid of semi-major axis a and first eccentricity squared e2, in the unit of a:
//   (N + h) cos φ cos λ, (N + h) cos φ sin λ, (N (1 − e²) + h) sin φ,  N = a / √(1 − e² sin² φ).
vec3 earth_fixed_point(double lat_rad, double lon_rad, double h, double a, double e2);

// The point at geodetic latitude and longitude (degrees) and height (metres) above the
// WGS84 ellipsoid, in metres.
vec3 wgs84_point(double lat_deg, double lon_deg, double h_m);

// Geodetic latitude, longitude and height of Earth-fixed point p on the ellipsoid
// (a, e2): the fixed point tan φ = (z + e² N(φ) sin φ) / p, started from the
// latitude of the surface point below, to a step below 1e-15 rad or 20 passes
// (it settles in three or four on orbit heights); the height formula
// h = p cos φ + z sin φ − a √(1 − e² sin² φ) holds at every latitude, poles included.
geodetic to_geodetic(vec3 p, double a, double e2);

}  // namespace tarvel
