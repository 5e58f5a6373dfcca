// Orbit model of the catalogue generator.
//
// Secular J2 rates of a circular orbit (first order, e = 0), with n = √(GM/a³) and
// k = (3/2)·J2·(R/a)²:
//   node:                  Ω̇ = −k·n·cos i
//   argument of latitude:  u̇ = ω̇ + Ṁ = n·(1 + k·(4cos²i − 1))
// Sun-synchronous: Ω̇ equals the rate of the mean Sun. Repeat: N nodal periods last
// D nodal days, N·2π/u̇ = D·2π/(ω_E − Ω̇).
#include "tools/orbit.h"

namespace catgen {

design_result design_repeat_orbit(int revolutions, int days, const design_limits& lim) {
    design_result res;
    repeat_orbit& orb = res.orbit;
    orb.revolutions = revolutions;
    orb.days = days;
    if (revolutions <= 0 || days <= 0) return res;

    orb.cycle_s = days * 2.0 * k_pi / (earth::omega_rad_s - k_sun_rate_rad_s);
    const double u_rate_target = revolutions * 2.0 * k_pi / orb.cycle_s;

    // Start from the Keplerian orbit with that mean motion; each step rescales a so
    // that the J2 mean motion of the current a and i would hit the target (u̇ ∝ a^-3/2).
    double a_km = std::cbrt(earth::gm_km3_s2 / (u_rate_target * u_rate_target));
    for (int i = 1; i <= lim.max_iter; ++i) {
        const double n = std::sqrt(earth::gm_km3_s2 / (a_km * a_km * a_km));
        const double ratio = earth::a_km / a_km;
        const double k = 1.5 * earth::j2 * ratio * ratio;
        const double cos_i = -k_sun_rate_rad_s / (k * n);
        if (!(std::fabs(cos_i) <= 1.0)) return res;  // J2 too weak this high up
        const double u_rate = n * (1.0 + k * (4.0 * cos_i * cos_i - 1.0));
        const double a_next = a_km * std::pow(u_rate / u_rate_target, 2.0 / 3.0);
        const double step = a_next - a_km;
        a_km = a_next;
        res.iterations = i;
        if (std::fabs(step) < lim.tol_km) {
            // Final rates from the converged a, so that the orbit repeats exactly.
            const double n_f = std::sqrt(earth::gm_km3_s2 / (a_km * a_km * a_km));
            const double ratio_f = earth::a_km / a_km;
            const double k_f = 1.5 * earth::j2 * ratio_f * ratio_f;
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
    double rad = std::fmod(deg, 360.0) * k_deg;
    if (rad < 0) rad += 2.0 * k_pi;
    return rad;
}

state inertial_state(const repeat_orbit& orb, double raan_rad, double u_rad) {
    const double co = std::cos(raan_rad), so = std::sin(raan_rad);
    const double cu = std::cos(u_rad), su = std::sin(u_rad);
    const double ci = std::cos(orb.incl_rad), si = std::sin(orb.incl_rad);
    state s;
    s.r_km = orb.a_km * vec3{co * cu - so * su * ci, so * cu + co * su * ci, su * si};
    const vec3 along{-co * su - so * cu * ci, -so * su + co * cu * ci, cu * si};
    // Motion along the orbit, plus the plane turning about z with the node.
    s.v_km_s = (orb.a_km * orb.u_rate_rad_s) * along +
               orb.node_rate_rad_s * vec3{-s.r_km.y, s.r_km.x, 0.0};
    return s;
}

state earth_fixed(const state& in, double theta_rad) {
    const double c = std::cos(theta_rad), s = std::sin(theta_rad);
    auto rot = [c, s](vec3 v) { return vec3{c * v.x + s * v.y, -s * v.x + c * v.y, v.z}; };
    state out;
    out.r_km = rot(in.r_km);
    const vec3 omega_cross_r{-earth::omega_rad_s * out.r_km.y, earth::omega_rad_s * out.r_km.x, 0.0};
    out.v_km_s = rot(in.v_km_s) - omega_cross_r;
    return out;
}

geodetic to_geodetic(vec3 p_km) {
    using namespace earth;
    geodetic g;
    const double p = std::hypot(p_km.x, p_km.y);
    g.lon_rad = std::atan2(p_km.y, p_km.x);
    // tan φ = (z + e²·N(φ)·sin φ) / p, started from the surface-point latitude;
    // the height formula below holds at every latitude, poles included.
    double lat = std::atan2(p_km.z, p * (1.0 - e2));
    constexpr int k_max_iter = 20;
    for (int i = 0; i < k_max_iter; ++i) {
        const double sl = std::sin(lat);
        const double n_km = a_km / std::sqrt(1.0 - e2 * sl * sl);
        const double next = std::atan2(p_km.z + e2 * n_km * sl, p);
        const double step = next - lat;
        lat = next;
        if (std::fabs(step) < 1e-15) break;
    }
    const double sl = std::sin(lat), cl = std::cos(lat);
    g.lat_rad = lat;
    g.h_km = p * cl + p_km.z * sl - a_km * std::sqrt(1.0 - e2 * sl * sl);
    return g;
}

bool look_point(const state& ef, double off_nadir_rad, vec3& ground_km) {
    const vec3 r = ef.r_km;
    const vec3 r_hat = unit(r);
    const vec3 nadir = -1.0 * r_hat;
    const vec3 track = unit(ef.v_km_s - dot(ef.v_km_s, r_hat) * r_hat);
    const vec3 right = unit(cross(nadir, track));  // nadir × flight direction
    const vec3 look = std::cos(off_nadir_rad) * nadir + std::sin(off_nadir_rad) * right;

    // Stretch z by a/b so that the ellipsoid becomes the sphere |q| = a.
    const double s = earth::a_km / earth::b_km;
    const vec3 q{r.x, r.y, r.z * s};
    const vec3 m{look.x, look.y, look.z * s};
    const double qa = dot(m, m), qb = 2.0 * dot(q, m), qc = dot(q, q) - earth::a_km * earth::a_km;
    const double disc = qb * qb - 4.0 * qa * qc;
    if (disc < 0.0) return false;
    const double rho = (-qb - std::sqrt(disc)) / (2.0 * qa);  // nearer crossing
    if (rho <= 0.0) return false;
    ground_km = r + rho * look;
    return true;
}

}  // namespace catgen
