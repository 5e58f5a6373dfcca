/*
 * Converts between geodetic coordinates and Cartesian points, forwards in closed form and
 * backwards by iteration. Both backward paths first reduce the point to its geocentric latitude:
 * one places a surface point on that ray, the other takes the matching geodetic latitude as a
 * first guess and refines it together with the height. Longitude comes straight from atan2 and is
 * not iterated.
 */
#include "tarvel/geo/geodetic.h"

#include <cmath>
#include <numbers>

#include "tarvel/geo/angles.h"

namespace tarvel {

vec3 earth_fixed_point(double lat_rad, double lon_rad, double h, const ellipsoid& el) {
    const double a = el.a, e2 = el.e2;
    const double s = std::sin(lat_rad);
    const double n = a / std::sqrt(1.0 - e2 * s * s);
    return {(n + h) * std::cos(lat_rad) * std::cos(lon_rad), (n + h) * std::cos(lat_rad) * std::sin(lon_rad),
            (n * (1.0 - e2) + h) * s};
}

vec3 wgs84_point(double lat_deg, double lon_deg, double h_m) {
    return earth_fixed_point(lat_deg * k_rad_per_deg, lon_deg * k_rad_per_deg, h_m, k_wgs84);
}

double geocentric_latitude(vec3 p) {
    const double d = std::sqrt(p.x * p.x + p.y * p.y);
    // The polar axis is split off because z / d would divide by zero there; at the origin no
    // direction exists, and the NaN carries into the callers' latitudes.
    if (d > 0) return std::atan(p.z / d);
    if (p.z > 0) return std::numbers::pi / 2;
    if (p.z < 0) return -std::numbers::pi / 2;
    return std::nan("");
}

surface_point surface_point_along(vec3 p, const ellipsoid& el) {
    const double a = el.a, b = el.b;
    const double psi = geocentric_latitude(p);
    const double cos_psi = std::cos(psi);
    // Radius of the meridian ellipse at geocentric latitude psi.
    const double R = b / std::sqrt(1.0 - el.e2 * cos_psi * cos_psi);
    const double lambda = std::atan2(p.y, p.x);
    surface_point s;
    s.radius = R;
    s.lat_rad = std::atan(std::tan(psi) * a * a / (b * b));
    s.lon_rad = lambda;
    s.p = {R * cos_psi * std::cos(lambda), R * cos_psi * std::sin(lambda), R * std::sin(psi)};
    return s;
}

geodetic_fix to_geodetic(vec3 p, const ellipsoid& el, int max_passes) {
    const double a = el.a, b = el.b, e2 = el.e2;
    const double X = p.x, Y = p.y, Z = p.z;
    const double psi = geocentric_latitude(p);
    const double lambda = std::atan2(Y, X);
    const double cos_l = std::cos(lambda), sin_l = std::sin(lambda);

    // Start from the geodetic latitude of the point's geocentric direction and the
    // height along that direction.
    double phi = std::atan(std::tan(psi) * a * a / (b * b));
    double h;
    {
        const double s = std::sin(phi);
        // Already exact on the equator: X = 7000 with a = 6378 gives phi = 0 and h = 622, so the
        // first pass finds no residual.
        h = std::sqrt(X * X + Y * Y + Z * Z) - a / std::sqrt(1.0 - e2 * s * s);
    }

    double s = 0;
    int passes = 0;
    bool settled = false;
    while (passes < max_passes) {
        ++passes;
        s = std::sin(phi);
        const double c = std::cos(phi);
        const double w2 = 1.0 - e2 * s * s;
        const double N = a / std::sqrt(w2);

        const double xc = (N + h) * c * cos_l;
        const double yc = (N + h) * c * sin_l;
        const double zc = (b * b / (a * a) * N + h) * s;

        const double dX = X - xc, dY = Y - yc, dZ = Z - zc;
        const double q = dX * cos_l + dY * sin_l;  // horizontal part of the residual

        // The residual's northward part over a curvature radius plus height gives the latitude
        // step; it needs h as it was before the next line corrects it.
        const double d_phi = (c * dZ - s * q) / (a * (1.0 - e2) / w2 + h);
        h += c * q + s * dZ;
        phi += d_phi;
        // Negated so that a NaN step also ends the loop instead of running to the cap.
        if (!(std::fabs(d_phi) > 1e-12)) {
            settled = true;
            break;
        }
    }

    geodetic_fix fix;
    // s is the sine of the latitude the last pass started from.
    fix.radius = a * (1.0 - ((a - b) / a) * s * s);
    fix.point = {phi, lambda, h};
    fix.passes = settled ? passes : 0;
    return fix;
}

}  // namespace tarvel
