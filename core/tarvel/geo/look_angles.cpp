#include "tarvel/geo/look_angles.h"

#include <cmath>

#include "tarvel/geo/angles.h"

namespace tarvel {

double angle_deg(vec3 a, vec3 b) {
    return std::atan2(norm(cross(a, b)), dot(a, b)) * k_deg_per_rad;
}

std::optional<vec3> zero_doppler_look_direction(vec3 M, vec3 V, double look_rad) {
    const vec3 across = cross(V, M);  // right of the track, in the zero-Doppler plane
    const double v_len = norm(V), across_len = norm(across);
    if (!(v_len > 0) || !(across_len > 0) || !std::isfinite(v_len) || !std::isfinite(across_len))
        return std::nullopt;
    const vec3 v_hat = V / v_len;
    // Direction to the Earth's centre, projected into the plane normal to V.
    const vec3 down = dot(M, v_hat) * v_hat - M;
    return std::cos(look_rad) * (down / norm(down)) + std::sin(look_rad) * (across / across_len);
}

std::optional<double> ray_ellipsoid_distance(vec3 p_xyz, vec3 u, const ellipsoid& el) {
    const double a = el.a, b = el.b;
    // In coordinates scaled by the axes the ellipsoid is the unit sphere:
    // |p + t q|² = 1 with p, q scaled; t² q·q + 2 t p·q + p·p − 1 = 0.
    const vec3 p{p_xyz.x / a, p_xyz.y / a, p_xyz.z / b};
    const vec3 q{u.x / a, u.y / a, u.z / b};
    const double qq = dot(q, q), pq = dot(p, q), c = dot(p, p) - 1.0;
    const double disc = pq * pq - qq * c;
    // Outside the ellipsoid (c > 0), heading towards it (p·q < 0) and meeting it.
    if (!(c > 0) || !(pq < 0) || !(disc >= 0) || !std::isfinite(disc)) return std::nullopt;
    // The nearer root, in the form free of cancellation: t = c / (−p·q + √disc).
    return c / (std::sqrt(disc) - pq);
}

double look_angle_deg(vec3 M, vec3 G) { return angle_deg(G - M, (-1.0) * M); }

double incidence_deg(vec3 M, vec3 G, const ellipsoid& el) {
    // Outward normal of (x² + y²)/a² + z²/b² = 1: the gradient (x/a², y/a², z/b²).
    const double a2 = el.a * el.a, b2 = el.b * el.b;
    const vec3 normal{G.x / a2, G.y / a2, G.z / b2};
    return angle_deg(normal, M - G);
}

look_figures figures_of(vec3 M, vec3 G, const ellipsoid& el) {
    return {norm(G - M), look_angle_deg(M, G), incidence_deg(M, G, el)};
}

}  // namespace tarvel
