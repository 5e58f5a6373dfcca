#include "tarvel/geo/orbit.h"

#include <cmath>
#include <cstddef>

#include "tarvel/geo/angles.h"
#include "tarvel/geo/ellipsoid.h"

namespace tarvel {

namespace {

constexpr double k_pi = 3.14159265358979323846;
constexpr vec3 k_omega{0, 0, k_earth_rotation_rad_s};
constexpr double k_max_steps = 1e6;

struct derivative {
    vec3 dr, dv;
};

derivative rate(vec3 r, vec3 v) { return {v, gravity(r)}; }

// Turns a vector of the frame at time 0 into the Earth-fixed frame at time t,
// which has turned by omega * t about z since.
vec3 to_earth_fixed(vec3 p, double t) {
    const double c = std::cos(k_earth_rotation_rad_s * t), s = std::sin(k_earth_rotation_rad_s * t);
    return {c * p.x + s * p.y, -s * p.x + c * p.y, p.z};
}

}  // namespace

// ---- propagator -------------------------------------------------------------------

vec3 gravity(vec3 r) {
    // a = -GM r / |r|³ (1 + 3/2 J2 (Re/|r|)² (1 - 5 z²/|r|²)) in x and y,
    //     -GM z / |r|³ (1 + 3/2 J2 (Re/|r|)² (3 - 5 z²/|r|²)) in z.
    const double r2 = dot(r, r);
    const double r1 = std::sqrt(r2);
    const double k = k_gm_km3_s2 / (r2 * r1);
    const double j = 1.5 * k_j2 * k_j2_radius_km * k_j2_radius_km / r2;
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
    const double count = std::ceil(std::fabs(dt) / k_max_step_s);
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

orbit_state propagated_orbit::state_at(double t) const { return t == 0 ? epoch_ : propagate(epoch_, t); }

// ---- interpolator -------------------------------------------------------------------

hermite_orbit::hermite_orbit(const orbit_state& first, const orbit_state& second, double span)
    : first_(first), second_(second), span_(span) {}

hermite_orbit::sample hermite_orbit::at(double t) const {
    const double h = span_;
    const double s = t / h;
    const double s2 = s * s;
    const double s3 = s2 * s;
    // Basis functions of the cubic Hermite interpolant and their first two derivatives in s.
    const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    const double d00 = 6 * s2 - 6 * s, d10 = 3 * s2 - 4 * s + 1, d01 = -6 * s2 + 6 * s, d11 = 3 * s2 - 2 * s;
    const double e00 = 12 * s - 6, e10 = 6 * s - 4, e01 = -12 * s + 6, e11 = 6 * s - 2;
    const vec3 p0 = first_.r, v0 = first_.v, p1 = second_.r, v1 = second_.v;
    auto combine = [&](double c00, double c10, double c01, double c11, auto coordinate) {
        return c00 * coordinate(p0) + c10 * h * coordinate(v0) + c01 * coordinate(p1) + c11 * h * coordinate(v1);
    };
    sample r;
    const auto x = [](vec3 v) { return v.x; };
    const auto y = [](vec3 v) { return v.y; };
    const auto z = [](vec3 v) { return v.z; };
    r.r = {combine(h00, h10, h01, h11, x), combine(h00, h10, h01, h11, y), combine(h00, h10, h01, h11, z)};
    r.v = {combine(d00, d10, d01, d11, x) / h, combine(d00, d10, d01, d11, y) / h,
           combine(d00, d10, d01, d11, z) / h};
    r.a = {combine(e00, e10, e01, e11, x) / (h * h), combine(e00, e10, e01, e11, y) / (h * h),
           combine(e00, e10, e01, e11, z) / (h * h)};
    return r;
}

orbit_state hermite_orbit::state_at(double t) const {
    const sample s = at(t);
    return {s.r, s.v};
}

// ---- repeat orbits -------------------------------------------------------------------

design_result design_repeat_orbit(int revolutions, int days, const design_limits& lim) {
    design_result res;
    repeat_orbit& orb = res.orbit;
    orb.revolutions = revolutions;
    orb.days = days;
    if (revolutions <= 0 || days <= 0) return res;

    orb.cycle_s = days * 2.0 * k_pi / (k_earth_rotation_rad_s - k_sun_rate_rad_s);
    const double u_rate_target = revolutions * 2.0 * k_pi / orb.cycle_s;

    // Start from the Keplerian orbit with that mean motion; each step rescales a so
    // that the J2 mean motion of the current a and i would hit the target (u̇ ∝ a^-3/2).
    double a_km = std::cbrt(k_gm_km3_s2 / (u_rate_target * u_rate_target));
    for (int i = 1; i <= lim.max_iter; ++i) {
        const double n = std::sqrt(k_gm_km3_s2 / (a_km * a_km * a_km));
        const double ratio = k_j2_radius_km / a_km;
        const double k = 1.5 * k_j2 * ratio * ratio;
        const double cos_i = -k_sun_rate_rad_s / (k * n);
        if (!(std::fabs(cos_i) <= 1.0)) return res;  // J2 too weak this high up
        const double u_rate = n * (1.0 + k * (4.0 * cos_i * cos_i - 1.0));
        const double a_next = a_km * std::pow(u_rate / u_rate_target, 2.0 / 3.0);
        const double step = a_next - a_km;
        a_km = a_next;
        res.iterations = i;
        if (std::fabs(step) < lim.tol_km) {
            // Final rates from the converged a, so that the orbit repeats exactly.
            const double n_f = std::sqrt(k_gm_km3_s2 / (a_km * a_km * a_km));
            const double ratio_f = k_j2_radius_km / a_km;
            const double k_f = 1.5 * k_j2 * ratio_f * ratio_f;
            const double cos_f = -k_sun_rate_rad_s / (k_f * n_f);
            if (!(std::fabs(cos_f) <= 1.0)) return res;
            orb.a_km = a_km;
            orb.incl_rad = std::acos(cos_f);
            orb.node_rate_rad_s = -k_f * n_f * cos_f;
            orb.u_rate_rad_s = u_rate_target;
            orb.nodal_period_s = 2.0 * k_pi / u_rate_target;
            res.converged = true;
            return res;
        }
    }
    return res;
}

double greenwich_angle_rad(double days_j2000) {
    // Mean sidereal angle at 2000-01-01 12:00 UT and its daily advance (degrees).
    const double deg = 280.46061837 + 360.98564736629 * days_j2000;
    double rad = std::fmod(deg, 360.0) * k_rad_per_deg;
    if (rad < 0) rad += 2.0 * k_pi;
    return rad;
}

orbit_state inertial_state(const repeat_orbit& orb, double raan_rad, double u_rad) {
    const double co = std::cos(raan_rad), so = std::sin(raan_rad);
    const double cu = std::cos(u_rad), su = std::sin(u_rad);
    const double ci = std::cos(orb.incl_rad), si = std::sin(orb.incl_rad);
    orbit_state s;
    s.r = orb.a_km * vec3{co * cu - so * su * ci, so * cu + co * su * ci, su * si};
    const vec3 along{-co * su - so * cu * ci, -so * su + co * cu * ci, cu * si};
    // Motion along the orbit, plus the plane turning about z with the node.
    s.v = (orb.a_km * orb.u_rate_rad_s) * along + orb.node_rate_rad_s * vec3{-s.r.y, s.r.x, 0.0};
    return s;
}

orbit_state earth_fixed(const orbit_state& in, double theta_rad) {
    const double c = std::cos(theta_rad), s = std::sin(theta_rad);
    auto rot = [c, s](vec3 v) { return vec3{c * v.x + s * v.y, -s * v.x + c * v.y, v.z}; };
    orbit_state out;
    out.r = rot(in.r);
    const vec3 omega_cross_r{-k_earth_rotation_rad_s * out.r.y, k_earth_rotation_rad_s * out.r.x, 0.0};
    out.v = rot(in.v) - omega_cross_r;
    return out;
}

orbit_state repeat_orbit_path::state_at(double t) const {
    return earth_fixed(inertial_state(orb_, raan0_ + orb_.node_rate_rad_s * t, u0_ + orb_.u_rate_rad_s * t),
                       theta0_ + k_earth_rotation_rad_s * t);
}

vec3 repeat_orbit_path::acceleration(const orbit_state&, double t) const {
    constexpr double half_step_s = 0.5e-3;
    return (1.0 / (2 * half_step_s)) * (state_at(t + half_step_s).v - state_at(t - half_step_s).v);
}

}  // namespace tarvel
