#include "importer/geodesy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace importer {

namespace {
constexpr double k_wgs84_a = 6378137.0;
constexpr double k_wgs84_f = 1.0 / 298.257223563;
constexpr double k_deg = std::numbers::pi / 180.0;
}  // namespace

double norm(const vec3& a) { return std::sqrt(dot(a, a)); }

vec3 wgs84_point(double lat_deg, double lon_deg, double h_m) {
    const double e2 = k_wgs84_f * (2.0 - k_wgs84_f);
    const double lat = lat_deg * k_deg;
    const double lon = lon_deg * k_deg;
    const double s = std::sin(lat);
    const double n = k_wgs84_a / std::sqrt(1.0 - e2 * s * s);
    return {(n + h_m) * std::cos(lat) * std::cos(lon), (n + h_m) * std::cos(lat) * std::sin(lon),
            (n * (1.0 - e2) + h_m) * s};
}

double off_nadir_deg(const vec3& sat, const vec3& ground) {
    const vec3 look = ground - sat;
    const double c = -dot(sat, look) / (norm(sat) * norm(look));
    return std::acos(std::clamp(c, -1.0, 1.0)) / k_deg;
}

}  // namespace importer
