// Earth model: reference ellipsoids and conversions from an Earth-centred point
// (km) to ellipsoid quantities (km, rad).
#pragma once

#include "tarvel/geo/geodetic.h"

// Slots of the ellipsoid record filled by earth_parameters.
enum : int { ELL_A = 0, ELL_B, ELL_DX, ELL_DY, ELL_DZ, ELL_E, ELL_F, ELL_SIZE };
// Slots of the surface record of earth_r1.
enum : int { SURF_R = 0, SURF_LAT, SURF_LON, SURF_X, SURF_Y, SURF_Z, SURF_SIZE };
// Slots of the geodetic record of earth_r2.
enum : int { GEO_RADIUS = 0, GEO_LAT, GEO_LON, GEO_H, GEO_SIZE };

// Ellipsoid choices (constants of tarvel/geo/ellipsoid.h): 0 Bessel 1841 with a datum
// shift, 1 GRS80, 2 IAU 1976 (a = 6378.14 km, b = 6356.755 km).
// Any other choice fills the record with zeros.
void earth_parameters(double rec[ELL_SIZE], int choice);

// Radius of the ellipsoid along the geocentric direction of (x, y, z), with the
// geodetic latitude, longitude and coordinates of that surface point.
void earth_r1(double x, double y, double z, double rec[SURF_SIZE], int choice);

// Geodetic latitude, longitude and height of (x, y, z). Throws an engine_error
// with its message if the iteration does not settle within k_earth_r2_max_passes passes.
void earth_r2(double x, double y, double z, double rec[GEO_SIZE], int choice);

// Cap on the passes of the earth_r2 iteration. Orbit positions settle in two or
// three passes; some points deep inside the Earth never do.
inline constexpr int k_earth_r2_max_passes = tarvel::k_geodetic_max_passes;  // 1000

// The iteration behind earth_r2, reporting instead of stopping: returns the number
// of passes it took, or 0 if it had not settled after `max_passes` passes (the
// record then holds the last estimate).
int earth_r2_iterate(double x, double y, double z, double rec[GEO_SIZE], int choice,
                     int max_passes = k_earth_r2_max_passes);
