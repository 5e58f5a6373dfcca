#include "tarvel/geo/geodetic.h"

#include <cmath>
#include <numbers>

#include "tarvel/geo/ellipsoid.h"

namespace tarvel {

vec3 earth_fixed_point(double lat_rad, double lon_rad, double h, double a, double e2) {
    const double s = std::sin(lat_rad);
    const double n = a / std::sqrt(1.0 - e2 * s * s);
    return {(n + h) * std::cos(lat_rad) * std::cos(lon_rad), (n + h) * std::cos(lat_rad) * std::sin(lon_rad),
            (n * (1.0 - e2) + h) * s};
}

vec3 wgs84_point(double lat_deg, double lon_deg, double h_m) {
    constexpr double k_rad_per_deg = std::numbers::pi / 180.0;
    const double e2 = k_wgs84_f * (2.0 - k_wgs84_f);
    return earth_fixed_point(lat_deg * k_rad_per_deg, lon_deg * k_rad_per_deg, h_m, k_wgs84_a_m, e2);
}

geodetic to_geodetic(vec3 p_xyz, double a, double e2) {
    geodetic g;
    const double p = std::hypot(p_xyz.x, p_xyz.y);
    g.lon_rad = std::atan2(p_xyz.y, p_xyz.x);
    double lat = std::atan2(p_xyz.z, p * (1.0 - e2));
    constexpr int k_max_passes = 20;
    for (int i = 0; i < k_max_passes; ++i) {
        const double sl = std::sin(lat);
        const double n = a / std::sqrt(1.0 - e2 * sl * sl);
        const double next = std::atan2(p_xyz.z + e2 * n * sl, p);
        const double step = next - lat;
        lat = next;
        if (std::fabs(step) < 1e-15) break;
    }
    const double sl = std::sin(lat), cl = std::cos(lat);
    g.lat_rad = lat;
    g.h = p * cl + p_xyz.z * sl - a * std::sqrt(1.0 - e2 * sl * sl);
    return g;
}

}  // namespace tarvel
