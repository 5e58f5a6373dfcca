// Earth model. Conversions work in the datum-shifted frame (X, Y, Z) = (x, y, z) - shift;
// nothing is shifted back.
#include "engine/earth.h"

#include <cmath>
#include <numbers>

#include "engine/messages.h"
#include "engine/error.h"
#include "tarvel/geo/ellipsoid.h"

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

// Geocentric latitude atan(Z / sqrt(X² + Y²)). On the polar axis the quotient is
// infinite and the latitude ±pi/2; at the centre it is undefined (not a number).
double geocentric_latitude(double X, double Y, double Z) {
    const double d = std::sqrt(X * X + Y * Y);
    if (d > 0) return std::atan(Z / d);
    if (Z > 0) return std::numbers::pi / 2;
    if (Z < 0) return -std::numbers::pi / 2;
    return std::nan("");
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
    const double X = x - el.dx, Y = y - el.dy, Z = z - el.dz;

    const double psi = geocentric_latitude(X, Y, Z);
    const double cos_psi = std::cos(psi);
    // Radius of the meridian ellipse at geocentric latitude psi.
    const double R = el.b / std::sqrt(1.0 - el.e * el.e * cos_psi * cos_psi);
    const double lambda = std::atan2(Y, X);

    rec[SURF_R] = R;
    rec[SURF_LAT] = std::atan(std::tan(psi) * el.a * el.a / (el.b * el.b));
    rec[SURF_LON] = lambda;
    rec[SURF_X] = R * cos_psi * std::cos(lambda);
    rec[SURF_Y] = R * cos_psi * std::sin(lambda);
    rec[SURF_Z] = R * std::sin(psi);
}

int earth_r2_iterate(double x, double y, double z, double rec[GEO_SIZE], int choice, int max_passes) {
    const ellipsoid el = ellipsoid_of(choice);
    const double X = x - el.dx, Y = y - el.dy, Z = z - el.dz;
    const double a = el.a, b = el.b, e2 = el.e * el.e;

    const double psi = geocentric_latitude(X, Y, Z);
    const double lambda = std::atan2(Y, X);
    const double cos_l = std::cos(lambda), sin_l = std::sin(lambda);

    // Start from the geodetic latitude of the point's geocentric direction and
    // the height along that direction.
    double phi = std::atan(std::tan(psi) * a * a / (b * b));
    double h;
    {
        const double s = std::sin(phi);
        h = std::sqrt(X * X + Y * Y + Z * Z) - a / std::sqrt(1.0 - e2 * s * s);
    }

    // Correct latitude and height along the ellipsoid normal until the latitude
    // step is at most 1e-12 rad. The divisor takes W² to the first power; the
    // fixed point is the same as with the exact meridian radius.
    double s = 0;
    int passes = 0;
    bool settled = false;
    while (passes < max_passes) {
        ++passes;
        s = std::sin(phi);
        const double c = std::cos(phi);
        const double w2 = 1.0 - e2 * s * s;
        const double N = a / std::sqrt(w2);

        const double xc = (N + h) * c * cos_l;
        const double yc = (N + h) * c * sin_l;
        const double zc = (b * b / (a * a) * N + h) * s;

        const double dX = X - xc, dY = Y - yc, dZ = Z - zc;
        const double q = dX * cos_l + dY * sin_l;  // horizontal part of the residual

        const double d_phi = (c * dZ - s * q) / (a * (1.0 - e2) / w2 + h);
        h += c * q + s * dZ;
        phi += d_phi;
        if (!(std::fabs(d_phi) > 1e-12)) {
            settled = true;
            break;
        }
    }

    rec[GEO_RADIUS] = a * (1.0 - ((a - b) / a) * s * s);
    rec[GEO_LAT] = phi;
    rec[GEO_LON] = lambda;
    rec[GEO_H] = h;
    return settled ? passes : 0;
}

void earth_r2(double x, double y, double z, double rec[GEO_SIZE], int choice) {
    if (earth_r2_iterate(x, y, z, rec, choice) == 0)
        engine_fail(msg::earth_r2_no_convergence, k_earth_r2_max_passes, x, y, z);
}
