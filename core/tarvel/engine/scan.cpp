// Scan point search: the point of the ellipsoid at a given slant range from the
// satellite, in the plane of its radial direction and orbit normal (turned by the
// attitude angles), found by Newton's method over the off-nadir angle.
#include "tarvel/engine/scan.h"

#include <cmath>

#include "tarvel/engine/earth.h"
#include "tarvel/engine/error.h"
#include "tarvel/engine/messages.h"

namespace tarvel::engine {

namespace {
constexpr int k_max_passes = 31;  // the search stops silently after this pass

// Whether |num / den| > limit, with the quotient's IEEE meaning at den = 0
// (infinite, or not a number for 0/0) but without dividing by zero.
bool ratio_above(double num, double den, double limit) {
    if (den == 0.0) return num != 0.0 && !std::isnan(num);
    return std::fabs(num / den) > limit;
}
}  // namespace

scan_result scan_point_search(const model_parameters& facter_m, const orbit_state& data_m, double rho) {
    const vec3 P = data_m.r;
    const vec3 V = data_m.v;

    // Start at the angle where a flat Earth h below the satellite is met at range
    // rho; the curved surface falls away below it, so the solution lies below.
    const geodetic_fix geo = earth_r2(P, facter_m.ellipsoid_choice);
    double theta = std::acos(geo.point.h / rho);

    // Look frame: orbit normal (right of track), along-track, radial.
    const vec3 vxp = cross(V, P);
    const vec3 n_hat = vxp / norm(vxp);
    const vec3 p_hat = P / norm(P);
    const vec3 t_hat = cross(p_hat, n_hat);

    // Axes turned by Q = Rx(pitch)·Ry(-roll)·Rz(yaw), columns read in (n, t, P).
    const double cy = std::cos(facter_m.yaw_rad), sy = std::sin(facter_m.yaw_rad);
    const double cr = std::cos(facter_m.roll_rad), sr = std::sin(facter_m.roll_rad);
    const double cp = std::cos(facter_m.pitch_rad), sp = std::sin(facter_m.pitch_rad);
    const vec3 a1 = (cy * cr) * n_hat + (sy * cp - cy * sr * sp) * t_hat + (sy * sp + cy * sr * cp) * p_hat;
    const vec3 a3 = (-sr) * n_hat + (-cr * sp) * t_hat + (cr * cp) * p_hat;

    // Ray end T(theta) = P + A cos(theta) + B sin(theta), at distance rho from P.
    const vec3 B = (facter_m.look_side * rho) * a1;  // cross-track part
    const vec3 A = (-rho) * a3;                       // nadir part

    // Ellipsoid F(T) = Tx² - a² + Ty² + k Tz² with k = a²/b².
    const double a = facter_m.search.a, b = facter_m.search.b;
    const double k = a * a * (1.0 / b) * (1.0 / b);

    scan_result out;
    if (ratio_above(1.0, theta, 1e-9)) {  // false when theta is not a number
        double step;
        do {
            const double c = std::cos(theta), s = std::sin(theta);
            // G is the ray end of the last pass, taken before that pass's correction.
            out.ground = P + c * A + s * B;
            const vec3& T = out.ground;
            const vec3 dT = c * B - s * A;
            const double F = T.x * T.x - a * a + T.y * T.y + k * T.z * T.z;
            const double dF = 2.0 * (dT.x * T.x + dT.y * T.y + k * T.z * dT.z);
            step = -F / dF;
            theta += step;
            ++out.passes;
        } while (out.passes < k_max_passes && ratio_above(step, theta, 1e-9));
    }
    return out;
}

vec3 scan_point_sar_2(const model_parameters& facter_m, const orbit_state& data_m, double rho) {
    return scan_point_search(facter_m, data_m, rho).ground;
}

vec3 doppler_cal4z(double rho, const orbit_state& data_m, const model_parameters& facter_m) {
    if (facter_m.model != 4) engine_fail(msg::bad_model_selector, facter_m.model);
    return scan_point_sar_2(facter_m, data_m, rho);
}

}  // namespace tarvel::engine
