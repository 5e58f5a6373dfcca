// Earth model: the engine's ellipsoid records over the library's geodesy
// (tarvel/geo/geodetic.h). Conversions work in the datum-shifted frame
// (X, Y, Z) = (x, y, z) - shift; nothing is shifted back.
#include "tarvel/engine/earth.h"

#include <cmath>

#include "tarvel/engine/messages.h"
#include "tarvel/engine/error.h"
#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/geodetic.h"

namespace msg = tarvel::engine::msg;

namespace {

// An ellipsoid record as earth_parameters fills it.
struct ellipsoid {
    double a, b, dx, dy, dz, e, f;
};

ellipsoid ellipsoid_of(int choice) {
    double rec[ELL_SIZE];
    earth_parameters(rec, choice);
    return {rec[ELL_A], rec[ELL_B], rec[ELL_DX], rec[ELL_DY], rec[ELL_DZ], rec[ELL_E], rec[ELL_F]};
}

}  // namespace

void earth_parameters(double rec[ELL_SIZE], int choice) {
    tarvel::ellipsoid el;  // all zero for an unknown choice
    switch (choice) {
    case 0: el = tarvel::k_bessel1841_shifted; break;
    case 1: el = tarvel::k_grs80; break;
    case 2: el = tarvel::k_iau1976; break;
    default: break;
    }
    const double a = el.a_km, b = el.b_km, f = el.f, dx = el.dx_km, dy = el.dy_km, dz = el.dz_km;
    rec[ELL_A] = a;
    rec[ELL_B] = b;
    rec[ELL_DX] = dx;
    rec[ELL_DY] = dy;
    rec[ELL_DZ] = dz;
    // First eccentricity sqrt(a² - b²) / a; 0/0 for an unknown choice.
    rec[ELL_E] = a != 0 ? std::sqrt(a * a - b * b) / a : std::nan("");
    rec[ELL_F] = f;
}

void earth_r1(double x, double y, double z, double rec[SURF_SIZE], int choice) {
    const ellipsoid el = ellipsoid_of(choice);
    const tarvel::surface_point sp = tarvel::surface_point_along({x - el.dx, y - el.dy, z - el.dz}, el.a, el.b, el.e);
    rec[SURF_R] = sp.radius;
    rec[SURF_LAT] = sp.lat_rad;
    rec[SURF_LON] = sp.lon_rad;
    rec[SURF_X] = sp.p.x;
    rec[SURF_Y] = sp.p.y;
    rec[SURF_Z] = sp.p.z;
}

int earth_r2_iterate(double x, double y, double z, double rec[GEO_SIZE], int choice, int max_passes) {
    const ellipsoid el = ellipsoid_of(choice);
    const tarvel::geodetic_fix fix =
        tarvel::to_geodetic({x - el.dx, y - el.dy, z - el.dz}, el.a, el.b, el.e * el.e, max_passes);
    rec[GEO_RADIUS] = fix.radius;
    rec[GEO_LAT] = fix.point.lat_rad;
    rec[GEO_LON] = fix.point.lon_rad;
    rec[GEO_H] = fix.point.h;
    return fix.passes;
}

void earth_r2(double x, double y, double z, double rec[GEO_SIZE], int choice) {
    if (earth_r2_iterate(x, y, z, rec, choice) == 0)
        engine_fail(msg::earth_r2_no_convergence, k_earth_r2_max_passes, x, y, z);
}
