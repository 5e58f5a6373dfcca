#include "tarvel/engine/baseline.h"

#include <cmath>

#include "tarvel/engine/error.h"
#include "tarvel/engine/messages.h"
#include "tarvel/engine/scan.h"

namespace tarvel::engine {

baseline_split coef_calc21(double rho, const model_parameters& facter_m, const orbit_state& data_m,
                           const orbit_state& data_s) {
    const vec3 G = doppler_cal4z(rho, data_m, facter_m);
    return {base_cal1(data_m, data_s, G), G};
}

baselines base_cal1(const orbit_state& data_m, const orbit_state& data_s, vec3 G) {
    const vec3 M = data_m.r;
    const vec3 B = M - data_s.r;  // master minus slave
    const look_vectors n = normal_vectors(G - M, data_m, G);
    return {dot(B, n.u_hat), dot(B, n.p_hat)};
}

look_vectors normal_vectors(vec3 L, const orbit_state& data_m, vec3 G) {
    const vec3 M = data_m.r;
    const vec3 N = cross(M, G);  // normal of the plane (centre, master, ground point)
    const vec3 P = cross(L, N);  // in that plane, across the line of sight
    const double l_len = norm(L), p_len = norm(P);
    // A ground point at the master, or on the line through the centre and the
    // master, leaves the directions undefined.
    if (!(l_len > 0) || !(p_len > 0) || !std::isfinite(l_len) || !std::isfinite(p_len))
        engine_fail(msg::degenerate_geometry);
    return {L / l_len, P / p_len};
}

}  // namespace tarvel::engine
