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
// engine's figures and the catalogue generator's scenes are printed from them.
#pragma once

namespace tarvel {

// Axes (km) and flattening of an ellipsoid, with the shift (km) of its centre from the
// Earth's centre of mass (zero but for the engine's Bessel choice).
struct ellipsoid {
    double a_km = 0;
    double b_km = 0;
    double f = 0;
    double dx_km = 0, dy_km = 0, dz_km = 0;
};

// GRS80, b from a and f.
inline constexpr ellipsoid k_grs80{6378.137, 6356.752314140355, 0.003352810681182319};
// Bessel 1841 with the datum shift of the engine's ellipsoid choice 0; f as (a - b) / a.
inline constexpr ellipsoid k_bessel1841_shifted{6377.397155, 6356.07896283244, 0.0033427731799399794,
                                                -0.14754, 0.50726, 0.68047};
// IAU 1976 (a = 6378.14 km, b = 6356.755 km rounded to the metre, f as (a - b) / a),
// the engine's ellipsoid choice 2.
inline constexpr ellipsoid k_iau1976{6378.14, 6356.755, 0.0033528583568250645};

// The ground-point ellipsoid of the engine's scan point search and zero-Doppler
// geometry and of the catalogue generator: GRS80's a with b as stored in the engine's
// model parameters, 6356.7523141 km (GRS80's b rounded to 0.1 mm, not 6356.7523142).
inline constexpr double k_search_a_km = 6378.137;
inline constexpr double k_search_b_km = 6356.7523141;
// Its first eccentricity squared, 1 − b²/a².
inline constexpr double k_search_e2 = 1.0 - (k_search_b_km * k_search_b_km) / (k_search_a_km * k_search_a_km);

// WGS84, in metres: the ellipsoid on which the archive records give a scene's centre.
inline constexpr double k_wgs84_a_m = 6378137.0;
inline constexpr double k_wgs84_f = 1.0 / 298.257223563;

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
