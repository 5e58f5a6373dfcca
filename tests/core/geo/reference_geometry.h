// Independent evaluations of the geometry (the core library's and the engine's) for
// the tests, by other methods than theirs: ground points by bisection (over the off-nadir angle
// at the slant range, or along the look ray on GeographicLib's heights) instead
// of Newton's method or the closed form, splits by projection instead of cross
// products, orbits integrated in the rotating Earth-fixed frame with the
// acceleration taken as the numerical gradient of the gravity potential, and
// zero-Doppler times by bisection.
#pragma once

#include <GeographicLib/Geocentric.hpp>
#include <cmath>
#include <numbers>

#include "tarvel/geo/vec3.h"

namespace ref {

using tarvel::vec3;
using tarvel::unit;

constexpr double k_a = 6378.137, k_b = 6356.752314140355;  // GRS80, km
constexpr double k_search_b = 6356.7523141;                 // the search ellipsoid's b
constexpr double k_omega = 7.292115854896798e-05;           // rad/s
constexpr double k_mu = 398600.4418;                        // km³/s², for circular speeds
constexpr double k_look = 34.3 * std::numbers::pi / 180;

// The zero-Doppler geometry's force model as published for GRS80 (Moritz,
// Geodetic Reference System 1980): GM 3986005e8 m³/s², J2 108263e-8, a 6378137 m.
constexpr double k_gm = 398600.5, k_j2 = 1.08263e-3;

inline double deg(double rad) { return rad * 180 / std::numbers::pi; }

struct orbit_state {
    vec3 r, v_ef;  // Earth-fixed position (km) and velocity (km/s)
};

inline void to_array(const orbit_state& s, double out[6]) {
    const double v[6] = {s.r.x, s.r.y, s.r.z, s.v_ef.x, s.v_ef.y, s.v_ef.z};
    for (int i = 0; i < 6; ++i) out[i] = v[i];
}

// Circular orbit of radius `radius` with node `node` and argument of latitude `u`,
// taken Earth-fixed at the instant the two frames coincide.
inline orbit_state circular(double radius, double incl, double node, double u) {
    const double cO = std::cos(node), sO = std::sin(node), ci = std::cos(incl), si = std::sin(incl);
    const double cu = std::cos(u), su = std::sin(u), speed = std::sqrt(k_mu / radius);
    const vec3 r = radius * vec3{cO * cu - sO * su * ci, sO * cu + cO * su * ci, su * si};
    const vec3 v = speed * vec3{-cO * su - sO * cu * ci, -sO * su + cO * cu * ci, cu * si};
    return {r, v - cross(vec3{0, 0, k_omega}, r)};
}

// GeographicLib's geocentric conversions on GRS80 (flattening 1/298.257222101).
inline const GeographicLib::Geocentric& grs80() {
    static const GeographicLib::Geocentric earth(6378137.0, 1 / 298.257222101);
    return earth;
}

// Height above the GRS80 ellipsoid (km), from GeographicLib.
inline double height_km(vec3 p) {
    double lat = 0, lon = 0, h = 0;
    grs80().Reverse(p.x * 1e3, p.y * 1e3, p.z * 1e3, lat, lon, h);
    return h / 1e3;
}

// Outward ellipsoid normal at p: the geodetic up of GeographicLib's latitude and longitude.
inline vec3 ellipsoid_normal(vec3 p) {
    double lat = 0, lon = 0, h = 0;
    grs80().Reverse(p.x * 1e3, p.y * 1e3, p.z * 1e3, lat, lon, h);
    const double phi = lat * std::numbers::pi / 180, lam = lon * std::numbers::pi / 180;
    return {std::cos(phi) * std::cos(lam), std::cos(phi) * std::sin(lam), std::sin(phi)};
}

// The fixed-look ground point: slant range from the sphere of the Earth radius
// below the master, then the point of the search ellipsoid at that range in the
// plane of the master's radial direction and orbit normal, by bisection over the
// off-nadir angle.
inline vec3 fixed_look_ground_point(const orbit_state& m) {
    const vec3 M = m.r, V = m.v_ef + cross(vec3{0, 0, k_omega}, M);
    // Ellipsoid radius at the master's geocentric latitude (polar form of the ellipse).
    const double psi = std::asin(M.z / norm(M));
    const double R = k_a * k_b / std::hypot(k_b * std::cos(psi), k_a * std::sin(psi));
    const double look = 34.3 * 0.0174532925199433;
    const double rho = norm(M) * std::cos(look) - std::sqrt(R * R - std::pow(norm(M) * std::sin(look), 2));

    const vec3 up = unit(M), right = unit(cross(V, M));
    auto ray_end = [&](double alpha) { return M + rho * (std::sin(alpha) * right - std::cos(alpha) * up); };
    auto outside = [&](vec3 T) {
        return (T.x * T.x + T.y * T.y) / (k_a * k_a) + T.z * T.z / (k_search_b * k_search_b) - 1.0;
    };
    double lo = 0, hi = std::numbers::pi / 2;  // nadir end inside the ellipsoid, horizontal end outside
    for (int i = 0; i < 200 && hi - lo > 1e-16; ++i) {
        const double mid = 0.5 * (lo + hi);
        (outside(ray_end(mid)) < 0 ? lo : hi) = mid;
    }
    return ray_end(0.5 * (lo + hi));
}

// The zero-Doppler ground point: the ray at the look angle from the direction to
// the Earth's centre projected into the plane normal to the Earth-fixed velocity,
// right of the track, followed down to GeographicLib's height 0 by bisection.
inline vec3 zero_doppler_ground_point(const orbit_state& m) {
    const vec3 M = m.r, v_hat = unit(m.v_ef);
    const vec3 down = unit(dot(M, v_hat) * v_hat - M);
    const vec3 right = unit(cross(m.v_ef, M));
    const vec3 u = std::cos(k_look) * down + std::sin(k_look) * right;
    // Heights fall along the ray until its point nearest the centre, beyond |M|.
    double lo = 0, hi = norm(M);
    for (int i = 0; i < 200 && hi - lo > 1e-13; ++i) {
        const double mid = 0.5 * (lo + hi);
        (height_km(M + mid * u) > 0 ? lo : hi) = mid;
    }
    return M + (0.5 * (lo + hi)) * u;
}

// Master minus slave along the line of sight from M to G and across it, upwards,
// in the plane of the Earth's centre, M and G.
struct split {
    double para, perp;
};
inline split split_of(vec3 M, vec3 G, vec3 S) {
    const vec3 u_hat = unit(G - M);
    const vec3 p_hat = unit(M - dot(M, u_hat) * u_hat);
    const vec3 B = M - S;
    return {dot(B, u_hat), dot(B, p_hat)};
}

// Slant range (km), look angle from the direction to the centre and incidence
// angle on the ellipsoid (degrees), by arc cosines.
struct figures {
    double slant_km, look_deg, incidence_deg;
};
inline figures figures_of(vec3 M, vec3 G) {
    const vec3 los = unit(G - M);
    return {norm(G - M), deg(std::acos(dot(los, unit((-1.0) * M)))),
            deg(std::acos(dot(ellipsoid_normal(G), (-1.0) * los)))};
}

// Gravity potential of a point mass plus J2 (km²/s²).
inline double potential(vec3 r) {
    const double d = norm(r), s = r.z / d;
    return k_gm / d * (1 - k_j2 * (k_a / d) * (k_a / d) * (3 * s * s - 1) / 2);
}

// Earth-fixed acceleration: the potential's gradient by central differences,
// with the Coriolis and centrifugal terms of the rotating frame.
inline vec3 acceleration(vec3 r, vec3 v) {
    constexpr double h = 0.01;  // km
    const vec3 ex{h, 0, 0}, ey{0, h, 0}, ez{0, 0, h};
    const vec3 g{(potential(r + ex) - potential(r - ex)) / (2 * h),
                 (potential(r + ey) - potential(r - ey)) / (2 * h),
                 (potential(r + ez) - potential(r - ez)) / (2 * h)};
    const vec3 w{0, 0, k_omega};
    return g - 2.0 * cross(w, v) - cross(w, cross(w, r));
}

// The Earth-fixed state dt seconds on, by fourth-order Runge-Kutta in the
// rotating frame with steps of at most `step` seconds.
inline orbit_state propagate(orbit_state s, double dt, double step = 0.01) {
    const int n = static_cast<int>(std::ceil(std::fabs(dt) / step));
    const double h = n > 0 ? dt / n : 0;
    for (int i = 0; i < n; ++i) {
        const vec3 r = s.r, v = s.v_ef;
        const vec3 a1 = acceleration(r, v);
        const vec3 r2 = r + (h / 2) * v, v2 = v + (h / 2) * a1;
        const vec3 a2 = acceleration(r2, v2);
        const vec3 r3 = r + (h / 2) * v2, v3 = v + (h / 2) * a2;
        const vec3 a3 = acceleration(r3, v3);
        const vec3 r4 = r + h * v3, v4 = v + h * a3;
        const vec3 a4 = acceleration(r4, v4);
        s.r = r + (h / 6) * (v + 2.0 * v2 + 2.0 * v3 + v4);
        s.v_ef = v + (h / 6) * (a1 + 2.0 * a2 + 2.0 * a3 + a4);
    }
    return s;
}

// Time (s) within [lo, hi] at which the satellite's Earth-fixed velocity is normal
// to the line from G to it, by bisection; NaN when the interval holds no sign change.
inline double zero_doppler_time(const orbit_state& s, vec3 G, double lo, double hi) {
    auto doppler = [&](double t) {
        const orbit_state p = propagate(s, t, 0.05);
        return dot(p.v_ef, p.r - G);
    };
    double f_lo = doppler(lo);
    if ((f_lo > 0) == (doppler(hi) > 0)) return std::nan("");
    while (hi - lo > 1e-11) {
        const double mid = 0.5 * (lo + hi), f = doppler(mid);
        if ((f > 0) == (f_lo > 0)) {
            lo = mid;
            f_lo = f;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

}  // namespace ref
