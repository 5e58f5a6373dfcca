// Scan point search: the point of the ellipsoid at a given slant range from the
// satellite, in the plane of its radial direction and orbit normal (turned by the
// attitude angles), found by Newton's method over the off-nadir angle.
#include "tarvel/engine/scan.h"

#include <cmath>

#include "tarvel/engine/earth.h"
#include "tarvel/engine/messages.h"
#include "tarvel/engine/model.h"
#include "tarvel/engine/nr_util.h"
#include "tarvel/engine/error.h"
#include "tarvel/geo/vec3.h"

namespace msg = tarvel::engine::msg;

using tarvel::vec3;

namespace {
constexpr int k_max_passes = 31;  // the search stops silently after this pass

// Whether |num / den| > limit, with the quotient's IEEE meaning at den = 0
// (infinite, or not a number for 0/0) but without dividing by zero.
bool ratio_above(double num, double den, double limit) {
    if (den == 0.0) return num != 0.0 && !std::isnan(num);
    return std::fabs(num / den) > limit;
}
}  // namespace

int scan_point_search(const double* facter_m, double** data, double rho, double G[3]) {
    const vec3 P{data[ST_X][0], data[ST_Y][0], data[ST_Z][0]};
    const vec3 V{data[ST_VX][0], data[ST_VY][0], data[ST_VZ][0]};

    // Start at the angle where a flat Earth h below the satellite is met at range
    // rho; the curved surface falls away below it, so the solution lies below.
    const int choice = rtoi(facter_m[FM_ELLIPSOID]);
    double geo[GEO_SIZE];
    earth_r2(P.x, P.y, P.z, geo, choice);
    double theta = std::acos(geo[GEO_H] / rho);

    // Look frame: orbit normal (right of track), along-track, radial.
    const vec3 vxp = cross(V, P);
    const vec3 n_hat = vxp / norm(vxp);
    const vec3 p_hat = P / norm(P);
    const vec3 t_hat = cross(p_hat, n_hat);

    // Axes turned by Q = Rx(pitch)·Ry(-roll)·Rz(yaw), columns read in (n, t, P).
    const double cy = std::cos(facter_m[FM_YAW]), sy = std::sin(facter_m[FM_YAW]);
    const double cr = std::cos(facter_m[FM_ROLL]), sr = std::sin(facter_m[FM_ROLL]);
    const double cp = std::cos(facter_m[FM_PITCH]), sp = std::sin(facter_m[FM_PITCH]);
    const vec3 a1 = (cy * cr) * n_hat + (sy * cp - cy * sr * sp) * t_hat + (sy * sp + cy * sr * cp) * p_hat;
    const vec3 a3 = (-sr) * n_hat + (-cr * sp) * t_hat + (cr * cp) * p_hat;

    // Ray end T(theta) = P + A cos(theta) + B sin(theta), at distance rho from P.
    const vec3 B = (facter_m[FM_LOOK_SIDE] * rho) * a1;  // cross-track part
    const vec3 A = (-rho) * a3;                            // nadir part

    // Ellipsoid F(T) = Tx² - a² + Ty² + k Tz² with k = a²/b².
    const double a = facter_m[FM_SEARCH_A], b = facter_m[FM_SEARCH_B];
    const double k = a * a * (1.0 / b) * (1.0 / b);

    vec3 T{};
    int passes = 0;
    if (ratio_above(1.0, theta, 1e-9)) {  // false when theta is not a number
        double step;
        do {
            const double c = std::cos(theta), s = std::sin(theta);
            T = P + c * A + s * B;
            const vec3 dT = c * B - s * A;
            const double F = T.x * T.x - a * a + T.y * T.y + k * T.z * T.z;
            const double dF = 2.0 * (dT.x * T.x + dT.y * T.y + k * T.z * dT.z);
            step = -F / dF;
            theta += step;
            ++passes;
        } while (passes < k_max_passes && ratio_above(step, theta, 1e-9));
    }
    // G is the ray end of the last pass, taken before that pass's correction.
    G[0] = T.x;
    G[1] = T.y;
    G[2] = T.z;
    return passes;
}

void scan_point_sar_2(const double* facter_m, double** data, double rho, double G[3]) {
    scan_point_search(facter_m, data, rho, G);
}

void doppler_cal4z(double rho, double** data_m, const double* facter_m, double* fdm) {
    const int selector = rtoi(facter_m[FM_MODEL]);
    if (selector != 4) engine_fail(msg::bad_model_selector, selector);
    double G[3];
    scan_point_sar_2(facter_m, data_m, rho, G);
    fdm[FDM_GX] = G[0];
    fdm[FDM_GY] = G[1];
    fdm[FDM_GZ] = G[2];
}
