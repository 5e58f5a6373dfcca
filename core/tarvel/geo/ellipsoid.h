// The reference ellipsoids and Earth constants of the library, one home each.
//
// Sources:
//   GRS80: H. Moritz, "Geodetic Reference System 1980", Bulletin Geodesique 54 (1980)
//     395-405, reprinted in Journal of Geodesy 74 (2000) 128-133: a = 6378137 m,
//     1/f = 298.257222101, GM = 3986005e8 m³/s², J2 = 108263e-8.
//   WGS84: NIMA TR8350.2, "Department of Defense World Geodetic System 1984", 3rd ed.
//     (2000): a = 6378137 m, 1/f = 298.257223563.
//   Bessel 1841: a = 6377397.155 m, 1/f = 299.1528128.
//   IAU 1976: a = 6378140 m, 1/f = 298.257.
// The values below are those the programs have always used, digit for digit: the
// engine's figures and the catalogue generator's scenes are printed from them. Each
// ellipsoid carries its first eccentricity squared as its users have always formed
// it (the engine's choices as (√(a² − b²) / a)², the search ellipsoid as 1 − b²/a²,
// WGS84 as f (2 − f)); tests/core/geo checks every stored value against its formula.
#pragma once

#include <limits>

#include "tarvel/geo/vec3.h"

namespace tarvel {

// An ellipsoid of revolution: axes, flattening and first eccentricity squared, and the
// shift of its centre from the Earth's centre of mass (zero but for the engine's
// Bessel choice). Lengths are in the ellipsoid's unit: km for the engine's ellipsoids
// and the search ellipsoid, m for WGS84.
struct ellipsoid {
    double a = 0;   // semi-major axis
    double b = 0;   // semi-minor axis
    double f = 0;   // flattening
    double e2 = 0;  // first eccentricity squared
    vec3 centre;    // centre − the Earth's centre of mass
};

// GRS80 (km), b from a and f.
inline constexpr ellipsoid k_grs80{6378.137, 6356.752314140355, 0.003352810681182319, 0.006694380022900851, {}};
// Bessel 1841 (km) with the datum shift of the engine's ellipsoid choice 0; f as (a - b) / a.
inline constexpr ellipsoid k_bessel1841_shifted{6377.397155, 6356.07896283244, 0.0033427731799399794,
                                                0.006674372227347433, {-0.14754, 0.50726, 0.68047}};
// IAU 1976 (km; a = 6378.14 km, b = 6356.755 km rounded to the metre, f as (a - b) / a),
// the engine's ellipsoid choice 2.
inline constexpr ellipsoid k_iau1976{6378.14, 6356.755, 0.0033528583568250645, 0.006694475054489329, {}};
// What the engine's ellipsoid record holds for a choice it does not know: axes of zero,
// an eccentricity that is not a number.
inline constexpr ellipsoid k_no_ellipsoid{0, 0, 0, std::numeric_limits<double>::quiet_NaN(), {}};

// The ground-point ellipsoid of the engine's scan point search and zero-Doppler
// geometry and of the catalogue generator (km): GRS80's a with b as stored in the
// engine's model parameters, 6356.7523141 km (GRS80's b rounded to 0.1 mm, not
// 6356.7523142).
inline constexpr double k_search_a_km = 6378.137;
inline constexpr double k_search_b_km = 6356.7523141;
inline constexpr ellipsoid k_search_ellipsoid{k_search_a_km, k_search_b_km, (k_search_a_km - k_search_b_km) / k_search_a_km,
                                              1.0 - (k_search_b_km * k_search_b_km) / (k_search_a_km * k_search_a_km), {}};

// WGS84 (m): the ellipsoid on which the archive records give a scene's centre.
inline constexpr double k_wgs84_f = 1.0 / 298.257223563;
inline constexpr ellipsoid k_wgs84{6378137.0, 6378137.0 * (1.0 - k_wgs84_f), k_wgs84_f, k_wgs84_f * (2.0 - k_wgs84_f), {}};

// The Earth's rotation rate, rad/s: one turn per sidereal day of 86164.0905 s, as the
// engine turns Earth-fixed velocities into inertial ones (GRS80 states 7292115e-11
// rad/s; the difference moves a point by 0.06 mm in 10 s).
inline constexpr double k_earth_rotation_rad_s = 7.292115854896798e-05;

// Gravity field of the engine's orbit propagator and the catalogue generator's repeat
// orbits (GRS80). GM differs from the IERS 2010 value 3.986004418e14 m³/s² by 1.5e-7
// of itself: 0.06 mm after 10 s of orbit.
inline constexpr double k_gm_km3_s2 = 398600.5;
inline constexpr double k_j2 = 1.08263e-3;         // dynamical form factor
inline constexpr double k_j2_radius_km = 6378.137;  // reference radius of J2

}  // namespace tarvel
