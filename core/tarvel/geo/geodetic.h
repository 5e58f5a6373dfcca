// Earth-fixed points and geodetic coordinates (latitude, longitude, height above an
// ellipsoid of revolution).
#pragma once

#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/vec3.h"

namespace tarvel {

struct geodetic {
    double lat_rad = 0;
    double lon_rad = 0;  // -π..π
    double h = 0;        // in the unit of the ellipsoid's axis
};

// The point at geodetic latitude and longitude (rad) and height h above the ellipsoid
// `el` (centred at the Earth's centre), in the ellipsoid's unit:
//   (N + h) cos φ cos λ, (N + h) cos φ sin λ, (N (1 − e²) + h) sin φ,  N = a / √(1 − e² sin² φ).
vec3 earth_fixed_point(double lat_rad, double lon_rad, double h, const ellipsoid& el);

// The point at geodetic latitude and longitude (degrees) and height (metres) above the
// WGS84 ellipsoid, in metres.
vec3 wgs84_point(double lat_deg, double lon_deg, double h_m);

// Geocentric latitude atan(z / sqrt(x² + y²)). On the polar axis the quotient is
// infinite and the latitude ±π/2; at the centre it is undefined (not a number).
double geocentric_latitude(vec3 p);

// The point of the ellipsoid `el` (about the origin of p) on the geocentric direction of p: its distance from the centre (the radius of the meridian ellipse
// at geocentric latitude ψ, b / √(1 − e² cos² ψ)), geodetic latitude, longitude and
// coordinates.
struct surface_point {
    double radius = 0;
    double lat_rad = 0;
    double lon_rad = 0;
    vec3 p;
};
surface_point surface_point_along(vec3 p, const ellipsoid& el);

// Cap on the passes of to_geodetic. Orbit positions settle in two or three passes;
// some points deep inside the Earth never do.
inline constexpr int k_geodetic_max_passes = 1000;

struct geodetic_fix {
    geodetic point;
    double radius = 0;  // a (1 − f sin² φ), the ellipsoid's radius to first order in f
    int passes = 0;     // 0 when it had not settled (point holds the last estimate)
};

// Geodetic latitude, longitude and height of point p above the ellipsoid `el` (about
// the origin of p): started from the geodetic latitude of the
// point's geocentric direction and the height along that direction, latitude and
// height are corrected along the ellipsoid normal until the latitude step is at most
// 1e-12 rad. The divisor of the latitude step takes W² = 1 − e² sin² φ to the first
// power; the fixed point is the same as with the exact meridian radius.
geodetic_fix to_geodetic(vec3 p, const ellipsoid& el, int max_passes = k_geodetic_max_passes);

}  // namespace tarvel
