#include "engine/orbit.h"

#include <cmath>

#include "engine/model.h"

namespace {

constexpr vec3 k_omega{0, 0, k_earth_rotation};
constexpr double k_max_steps = 1e6;

struct derivative {
    vec3 dr, dv;
};

derivative rate(vec3 r, vec3 v) { return {v, gravity(r)}; }

// Turns a vector of the frame at time 0 into the Earth-fixed frame at time t,
// which has turned by omega * t about z since.
vec3 to_earth_fixed(vec3 p, double t) {
    const double c = std::cos(k_earth_rotation * t), s = std::sin(k_earth_rotation * t);
    return {c * p.x + s * p.y, -s * p.x + c * p.y, p.z};
}

}  // namespace

vec3 gravity(vec3 r) {
    // a = -GM r / |r|³ (1 + 3/2 J2 (Re/|r|)² (1 - 5 z²/|r|²)) in x and y,
    //     -GM z / |r|³ (1 + 3/2 J2 (Re/|r|)² (3 - 5 z²/|r|²)) in z.
    const double r2 = dot(r, r);
    const double r1 = std::sqrt(r2);
    const double k = k_gm / (r2 * r1);
    const double j = 1.5 * k_j2 * k_j2_radius * k_j2_radius / r2;
    const double zz = 5.0 * r.z * r.z / r2;
    const double horizontal = -k * (1.0 + j * (1.0 - zz));
    const double vertical = -k * (1.0 + j * (3.0 - zz));
    return {horizontal * r.x, horizontal * r.y, vertical * r.z};
}

vec3 earth_fixed_acceleration(const orbit_state& s) {
    return gravity(s.r) - 2.0 * cross(k_omega, s.v) - cross(k_omega, cross(k_omega, s.r));
}

orbit_state propagate(const orbit_state& s, double dt) {
    // Inertial velocity at the start: the Earth-fixed one plus omega × r.
    vec3 r = s.r, v = s.v + cross(k_omega, s.r);
    const double count = std::ceil(std::fabs(dt) / k_max_step);
    if (!(count <= k_max_steps)) {  // also for a dt that is not a number
        const double nan = std::nan("");
        return {{nan, nan, nan}, {nan, nan, nan}};
    }
    const int steps = static_cast<int>(count);
    const double h = steps > 0 ? dt / steps : 0.0;
    for (int i = 0; i < steps; ++i) {
        const derivative k1 = rate(r, v);
        const derivative k2 = rate(r + (h / 2) * k1.dr, v + (h / 2) * k1.dv);
        const derivative k3 = rate(r + (h / 2) * k2.dr, v + (h / 2) * k2.dv);
        const derivative k4 = rate(r + h * k3.dr, v + h * k3.dv);
        r = r + (h / 6) * (k1.dr + 2.0 * k2.dr + 2.0 * k3.dr + k4.dr);
        v = v + (h / 6) * (k1.dv + 2.0 * k2.dv + 2.0 * k3.dv + k4.dv);
    }
    const vec3 r_ef = to_earth_fixed(r, dt);
    return {r_ef, to_earth_fixed(v, dt) - cross(k_omega, r_ef)};
}
