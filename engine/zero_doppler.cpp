#include "engine/zero_doppler.h"

#include <cmath>

#include "engine/error.h"
#include "engine/messages.h"
#include "engine/model.h"

namespace {
constexpr int k_max_passes = 20;  // Newton passes; three or four suffice on real orbits
}  // namespace

vec3 zero_doppler_ground_point(const orbit_state& master, double look, const char* master_name) {
    const vec3 M = master.r, V = master.v;
    const vec3 across = cross(V, M);  // right of the track, in the zero-Doppler plane
    const double v_len = norm(V), across_len = norm(across);
    if (!(v_len > 0) || !(across_len > 0) || !std::isfinite(v_len) || !std::isfinite(across_len))
        engine_fail(msg::no_zero_doppler_plane, master_name);
    const vec3 v_hat = V / v_len;
    // Direction to the Earth's centre, projected into the plane normal to V.
    const vec3 down = dot(M, v_hat) * v_hat - M;
    const vec3 u = std::cos(look) * (down / norm(down)) + std::sin(look) * (across / across_len);

    // In coordinates scaled by the axes the ellipsoid is the unit sphere:
    // |p + t q|² = 1 with p = M scaled, q = u scaled; t² q·q + 2 t p·q + p·p − 1 = 0.
    const vec3 p{M.x / k_search_a, M.y / k_search_a, M.z / k_search_b};
    const vec3 q{u.x / k_search_a, u.y / k_search_a, u.z / k_search_b};
    const double qq = dot(q, q), pq = dot(p, q), c = dot(p, p) - 1.0;
    const double disc = pq * pq - qq * c;
    // Outside the ellipsoid (c > 0), heading towards it (p·q < 0) and meeting it.
    if (!(c > 0) || !(pq < 0) || !(disc >= 0) || !std::isfinite(disc))
        engine_fail(msg::no_slant_range, master_name);
    // The nearer root, in the form free of cancellation: t = c / (−p·q + √disc).
    const double t = c / (std::sqrt(disc) - pq);
    return M + t * u;
}

zero_doppler_fix slave_at_zero_doppler(const orbit_state& slave, vec3 G, const char* master_name) {
    orbit_state s = slave;
    double t = 0;
    for (int pass = 0; pass < k_max_passes; ++pass) {
        const vec3 d = s.r - G;
        const double f = dot(s.v, d);
        const double df = dot(earth_fixed_acceleration(s), d) + dot(s.v, s.v);
        const double step = -f / df;
        if (!std::isfinite(step)) break;
        if (std::fabs(step) <= k_zero_doppler_tolerance) return {s, t};
        if (!(std::fabs(t + step) <= k_max_orbit_move)) break;
        s = propagate(s, step);
        t += step;
    }
    engine_fail(msg::no_zero_doppler, master_name, k_max_orbit_move);
}
