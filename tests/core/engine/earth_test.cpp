#include <gtest/gtest.h>

#include <GeographicLib/Geocentric.hpp>
#include <cmath>
#include <numbers>
#include <random>

#include "tarvel/engine/earth.h"
#include "tests/core/engine/failure.h"

namespace {

using namespace tarvel::engine;
using tarvel::geodetic_fix;
using tarvel::surface_point;
using tarvel::vec3;

constexpr double k_pi = std::numbers::pi;
constexpr double a_km = 6378.137, b_km = 6356.752314140355;

TEST(EarthParameters, ThreeEllipsoidsAsTabled) {
    const tarvel::ellipsoid& grs80 = earth_parameters(1);
    EXPECT_EQ(grs80.a, 6378.137);
    EXPECT_EQ(grs80.b, 6356.752314140355);
    EXPECT_EQ(grs80.f, 0.003352810681182319);
    EXPECT_NEAR(std::sqrt(grs80.e2), 0.0818191910428, 1e-12);  // GRS80 first eccentricity
    EXPECT_EQ(grs80.centre.x, 0.0);

    const tarvel::ellipsoid& bessel = earth_parameters(0);
    EXPECT_EQ(bessel.a, 6377.397155);
    EXPECT_EQ(bessel.centre.x, -0.14754);
    EXPECT_EQ(bessel.centre.y, 0.50726);
    EXPECT_EQ(bessel.centre.z, 0.68047);

    EXPECT_EQ(earth_parameters(2).a, 6378.14);
    EXPECT_EQ(earth_parameters(2).b, 6356.755);

    EXPECT_EQ(earth_parameters(5).a, 0.0);
    EXPECT_TRUE(std::isnan(earth_parameters(5).e2));
    // The eccentricity each choice has always been computed with: (√(a² − b²) / a)².
    for (int choice : {0, 1, 2}) {
        SCOPED_TRACE(choice);
        const tarvel::ellipsoid& el = earth_parameters(choice);
        const double e = std::sqrt(el.a * el.a - el.b * el.b) / el.a;
        EXPECT_EQ(el.e2, e * e);
    }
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
        const surface_point sp = earth_r1({c.x, c.y, c.z}, 1);
        const double psi = std::atan2(c.z, std::hypot(c.x, c.y));
        EXPECT_NEAR(sp.radius, ellipse_radius(psi), 1e-9);
        EXPECT_NEAR(sp.lon_rad, std::atan2(c.y, c.x), 1e-15);
        // The surface point lies on the ellipsoid, along the point's direction.
        const double X = sp.p.x, Y = sp.p.y, Z = sp.p.z;
        EXPECT_NEAR((X * X + Y * Y) / (a_km * a_km) + Z * Z / (b_km * b_km), 1.0, 1e-13);
        const double r = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
        EXPECT_NEAR(X * r / sp.radius, c.x, 1e-9);
        EXPECT_NEAR(Z * r / sp.radius, c.z, 1e-9);
        // Geodetic latitude lies further from the equator than the geocentric one.
        EXPECT_GE(std::fabs(sp.lat_rad), std::fabs(psi));
        // Fed back, the surface point gives the same radius and zero height.
        EXPECT_NEAR(earth_r1(sp.p, 1).radius, sp.radius, 1e-9);
        const geodetic_fix geo = earth_r2_iterate(sp.p, 1);
        EXPECT_EQ(geo.passes, 1);
        EXPECT_NEAR(geo.point.h, 0.0, 1e-11);
        EXPECT_NEAR(geo.point.lat_rad, sp.lat_rad, 1e-12);
    }
    EXPECT_NEAR(earth_r1({6500, 1000, 0}, 1).radius, a_km, 1e-12);
    const surface_point pole = earth_r1({0, 0, 7000}, 1);  // on the polar axis: R = b, latitude pi/2
    EXPECT_NEAR(pole.radius, b_km, 1e-9);
    EXPECT_NEAR(pole.lat_rad, k_pi / 2, 1e-12);
}

TEST(EarthR2, AgreesWithAnIndependentGeodesyLibrary) {
    const GeographicLib::Geocentric ref(a_km * 1000.0, (a_km - b_km) / a_km);
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> lat_deg(-89.9, 89.9), lon_deg(-180, 180), h_km(-50, 1200);
    for (int i = 0; i < 2000; ++i) {
        const double lat = lat_deg(rng), lon = lon_deg(rng), h = h_km(rng);
        double X, Y, Z;
        ref.Forward(lat, lon, h * 1000.0, X, Y, Z);
        const geodetic_fix rec = earth_r2_iterate({X / 1000, Y / 1000, Z / 1000}, 1);
        SCOPED_TRACE(testing::Message() << "lat " << lat << " lon " << lon << " h " << h);
        ASSERT_GT(rec.passes, 0);
        EXPECT_LE(rec.passes, 6);
        EXPECT_NEAR(rec.point.lat_rad, lat * k_pi / 180, 1e-11);  // 0.06 mm
        EXPECT_NEAR(rec.point.lon_rad, lon * k_pi / 180, 1e-12);
        EXPECT_NEAR(rec.point.h, h, 1e-7);  // 0.1 mm
        const double s = std::sin(rec.point.lat_rad);
        EXPECT_NEAR(rec.radius, a_km * (1 - (a_km - b_km) / a_km * s * s), 1e-6);
    }
}

TEST(EarthR2, CasesOfNote) {
    // Some 620 km above the equator, slightly south: two passes.
    geodetic_fix rec = earth_r2_iterate({6998.0, 40.0, -30.0}, 1);
    EXPECT_EQ(rec.passes, 2);
    EXPECT_NEAR(rec.point.h, 620.0, 0.5);
    EXPECT_LT(rec.point.lat_rad, 0.0);
    // About 60 km below the surface at mid latitude: negative height.
    const GeographicLib::Geocentric ref(a_km * 1000.0, (a_km - b_km) / a_km);
    double X, Y, Z;
    ref.Forward(45.0, 10.0, -60000.0, X, Y, Z);
    rec = earth_r2_iterate({X / 1000, Y / 1000, Z / 1000}, 1);
    ASSERT_GT(rec.passes, 0);
    EXPECT_NEAR(rec.point.h, -60.0, 1e-7);
    // Exactly in the equatorial plane: the true height, not a shortcut to 0.
    rec = earth_r2_iterate({7000.0, 0.0, 0.0}, 1);
    ASSERT_GT(rec.passes, 0);
    EXPECT_NEAR(rec.point.h, 7000.0 - a_km, 1e-9);
    EXPECT_EQ(rec.point.lat_rad, 0.0);
    // On the polar axis: one pass, height z - b.
    rec = earth_r2_iterate({0, 0, 7000.0}, 1);
    EXPECT_EQ(rec.passes, 1);
    EXPECT_NEAR(rec.point.h, 7000.0 - b_km, 1e-9);
    // The datum shift of choice 0 moves the longitude.
    const geodetic_fix plain = earth_r2_iterate({4000, 3000, 5000}, 1);
    const geodetic_fix shifted = earth_r2_iterate({4000, 3000, 5000}, 0);
    EXPECT_NE(plain.point.lon_rad, shifted.point.lon_rad);
    EXPECT_NEAR(shifted.point.lon_rad, std::atan2(3000 - 0.50726, 4000 + 0.14754), 1e-15);
}

// Deep inside the Earth some points never settle: the latitude drifts without
// bound while each step stays just above 1e-12. Found by a search of points within
// 40 km of the centre.
constexpr vec3 k_stuck{33.040164241830027, -18.224741472162872, -3.803741472786804};

TEST(EarthR2, GivesUpAfterItsPassCap) {
    EXPECT_EQ(earth_r2_iterate(k_stuck, 1).passes, 0);
    EXPECT_EQ(earth_r2_iterate(k_stuck, 1, 100000).passes, 0);
    // A point some 30 km from the centre that takes tens of passes: a lower cap
    // is honoured, the default one is wide enough.
    const vec3 slow{26.03580998713478, 7.511835785094246, -12.872797732101226};
    EXPECT_EQ(earth_r2_iterate(slow, 1, 10).passes, 0);
    EXPECT_GT(earth_r2_iterate(slow, 1).passes, 10);
}

TEST(EarthR2, StopsTheEngineWhenItDoesNotSettle) {
    const std::string failure = failure_of([&] { earth_r2(k_stuck, 1); });
    EXPECT_EQ(failure.rfind("1 geodetic conversion did not converge in 1000 passes at (", 0), 0u) << failure;
}

}  // namespace
