#include <gtest/gtest.h>

#include <GeographicLib/Geocentric.hpp>
#include <cmath>
#include <numbers>
#include <random>

#include "tarvel/engine/earth.h"
#include "tests/core/engine/failure.h"

namespace {

constexpr double k_pi = std::numbers::pi;
constexpr double a_km = 6378.137, b_km = 6356.752314140355;

TEST(EarthParameters, ThreeEllipsoidsAsTabled) {
    double rec[ELL_SIZE];
    earth_parameters(rec, 1);
    EXPECT_EQ(rec[ELL_A], 6378.137);
    EXPECT_EQ(rec[ELL_B], 6356.752314140355);
    EXPECT_EQ(rec[ELL_F], 0.003352810681182319);
    EXPECT_NEAR(rec[ELL_E], 0.0818191910428, 1e-12);  // GRS80 first eccentricity
    EXPECT_EQ(rec[ELL_DX], 0.0);

    earth_parameters(rec, 0);
    EXPECT_EQ(rec[ELL_A], 6377.397155);
    EXPECT_EQ(rec[ELL_DX], -0.14754);
    EXPECT_EQ(rec[ELL_DY], 0.50726);
    EXPECT_EQ(rec[ELL_DZ], 0.68047);

    earth_parameters(rec, 2);
    EXPECT_EQ(rec[ELL_A], 6378.14);
    EXPECT_EQ(rec[ELL_B], 6356.755);

    earth_parameters(rec, 5);
    EXPECT_EQ(rec[ELL_A], 0.0);
    EXPECT_TRUE(std::isnan(rec[ELL_E]));
}

// Radius of the meridian ellipse at geocentric latitude psi, from the polar form.
double ellipse_radius(double psi) {
    const double c = std::cos(psi), s = std::sin(psi);
    return a_km * b_km / std::sqrt(b_km * b_km * c * c + a_km * a_km * s * s);
}

TEST(EarthR1, RadiusAlongTheGeocentricDirection) {
    struct case_ { const char* name; double x, y, z; };
    const case_ cases[] = {
        {"equator", 7000.0, 0.0, 0.0},        {"equator, other meridian", 0.0, -6900.0, 0.0},
        {"mid latitude north", 4000, 3000, 5000}, {"south", -2500, 1200, -6500},
        {"inside the Earth", 100, 200, 300},  {"near the pole", 1e-3, 0, 7000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double rec[SURF_SIZE];
        earth_r1(c.x, c.y, c.z, rec, 1);
        const double psi = std::atan2(c.z, std::hypot(c.x, c.y));
        EXPECT_NEAR(rec[SURF_R], ellipse_radius(psi), 1e-9);
        EXPECT_NEAR(rec[SURF_LON], std::atan2(c.y, c.x), 1e-15);
        // The surface point lies on the ellipsoid, along the point's direction.
        const double X = rec[SURF_X], Y = rec[SURF_Y], Z = rec[SURF_Z];
        EXPECT_NEAR((X * X + Y * Y) / (a_km * a_km) + Z * Z / (b_km * b_km), 1.0, 1e-13);
        const double r = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
        EXPECT_NEAR(X * r / rec[SURF_R], c.x, 1e-9);
        EXPECT_NEAR(Z * r / rec[SURF_R], c.z, 1e-9);
        // Geodetic latitude lies further from the equator than the geocentric one.
        EXPECT_GE(std::fabs(rec[SURF_LAT]), std::fabs(psi));
        // Fed back, the surface point gives the same radius and zero height.
        double again[SURF_SIZE], geo[GEO_SIZE];
        earth_r1(X, Y, Z, again, 1);
        EXPECT_NEAR(again[SURF_R], rec[SURF_R], 1e-9);
        EXPECT_EQ(earth_r2_iterate(X, Y, Z, geo, 1), 1);
        EXPECT_NEAR(geo[GEO_H], 0.0, 1e-11);
        EXPECT_NEAR(geo[GEO_LAT], rec[SURF_LAT], 1e-12);
    }
    double rec[SURF_SIZE];
    earth_r1(6500, 1000, 0, rec, 1);
    EXPECT_NEAR(rec[SURF_R], a_km, 1e-12);
    earth_r1(0, 0, 7000, rec, 1);  // on the polar axis: R = b, latitude pi/2
    EXPECT_NEAR(rec[SURF_R], b_km, 1e-9);
    EXPECT_NEAR(rec[SURF_LAT], k_pi / 2, 1e-12);
}

TEST(EarthR2, AgreesWithAnIndependentGeodesyLibrary) {
    const GeographicLib::Geocentric ref(a_km * 1000.0, (a_km - b_km) / a_km);
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> lat_deg(-89.9, 89.9), lon_deg(-180, 180), h_km(-50, 1200);
    for (int i = 0; i < 2000; ++i) {
        const double lat = lat_deg(rng), lon = lon_deg(rng), h = h_km(rng);
        double X, Y, Z;
        ref.Forward(lat, lon, h * 1000.0, X, Y, Z);
        double rec[GEO_SIZE];
        const int passes = earth_r2_iterate(X / 1000, Y / 1000, Z / 1000, rec, 1);
        SCOPED_TRACE(testing::Message() << "lat " << lat << " lon " << lon << " h " << h);
        ASSERT_GT(passes, 0);
        EXPECT_LE(passes, 6);
        EXPECT_NEAR(rec[GEO_LAT], lat * k_pi / 180, 1e-11);  // 0.06 mm
        EXPECT_NEAR(rec[GEO_LON], lon * k_pi / 180, 1e-12);
        EXPECT_NEAR(rec[GEO_H], h, 1e-7);  // 0.1 mm
        const double s = std::sin(rec[GEO_LAT]);
        EXPECT_NEAR(rec[GEO_RADIUS], a_km * (1 - (a_km - b_km) / a_km * s * s), 1e-6);
    }
}

TEST(EarthR2, CasesOfNote) {
    double rec[GEO_SIZE];
    // Some 620 km above the equator, slightly south: two passes.
    EXPECT_EQ(earth_r2_iterate(6998.0, 40.0, -30.0, rec, 1), 2);
    EXPECT_NEAR(rec[GEO_H], 620.0, 0.5);
    EXPECT_LT(rec[GEO_LAT], 0.0);
    // About 60 km below the surface at mid latitude: negative height.
    const GeographicLib::Geocentric ref(a_km * 1000.0, (a_km - b_km) / a_km);
    double X, Y, Z;
    ref.Forward(45.0, 10.0, -60000.0, X, Y, Z);
    ASSERT_GT(earth_r2_iterate(X / 1000, Y / 1000, Z / 1000, rec, 1), 0);
    EXPECT_NEAR(rec[GEO_H], -60.0, 1e-7);
    // Exactly in the equatorial plane: the true height, not a shortcut to 0.
    ASSERT_GT(earth_r2_iterate(7000.0, 0.0, 0.0, rec, 1), 0);
    EXPECT_NEAR(rec[GEO_H], 7000.0 - a_km, 1e-9);
    EXPECT_EQ(rec[GEO_LAT], 0.0);
    // On the polar axis: one pass, height z - b.
    EXPECT_EQ(earth_r2_iterate(0, 0, 7000.0, rec, 1), 1);
    EXPECT_NEAR(rec[GEO_H], 7000.0 - b_km, 1e-9);
    // The datum shift of choice 0 moves the longitude.
    double shifted[GEO_SIZE];
    earth_r2_iterate(4000, 3000, 5000, rec, 1);
    earth_r2_iterate(4000, 3000, 5000, shifted, 0);
    EXPECT_NE(rec[GEO_LON], shifted[GEO_LON]);
    EXPECT_NEAR(shifted[GEO_LON], std::atan2(3000 - 0.50726, 4000 + 0.14754), 1e-15);
}

// Deep inside the Earth some points never settle: the latitude drifts without
// bound while each step stays just above 1e-12. Found by a search of points within
// 40 km of the centre.
constexpr double k_stuck[3] = {33.040164241830027, -18.224741472162872, -3.803741472786804};

TEST(EarthR2, GivesUpAfterItsPassCap) {
    double rec[GEO_SIZE];
    EXPECT_EQ(earth_r2_iterate(k_stuck[0], k_stuck[1], k_stuck[2], rec, 1), 0);
    EXPECT_EQ(earth_r2_iterate(k_stuck[0], k_stuck[1], k_stuck[2], rec, 1, 100000), 0);
    // A point some 30 km from the centre that takes tens of passes: a lower cap
    // is honoured, the default one is wide enough.
    const double slow[3] = {26.03580998713478, 7.511835785094246, -12.872797732101226};
    EXPECT_EQ(earth_r2_iterate(slow[0], slow[1], slow[2], rec, 1, 10), 0);
    EXPECT_GT(earth_r2_iterate(slow[0], slow[1], slow[2], rec, 1), 10);
}

TEST(EarthR2, StopsTheEngineWhenItDoesNotSettle) {
    double rec[GEO_SIZE];
    const std::string failure = failure_of([&] { earth_r2(k_stuck[0], k_stuck[1], k_stuck[2], rec, 1); });
    EXPECT_EQ(failure.rfind("1 stdout geodetic conversion did not converge in 1000 passes at (", 0), 0u) << failure;
}

}  // namespace
