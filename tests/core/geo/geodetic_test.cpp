// Geodetic conversions against an independent geodesy library (GeographicLib).
#include <gtest/gtest.h>

#include <GeographicLib/Geocentric.hpp>

#include <cmath>
#include <numbers>

#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/geodetic.h"

namespace {

constexpr double k_deg = std::numbers::pi / 180;

const GeographicLib::Geocentric& grs80() {
    static const GeographicLib::Geocentric g(6378137.0, 1.0 / 298.257222101);
    return g;
}

TEST(Wgs84Point, AgreesWithGeographicLib) {
    for (double lat : {-90.0, -64.9861, 0.0, 23.208, 45.0, 89.9})
        for (double lon : {-180.0, -111.464, 0.0, 147.0909})
            for (double h : {0.0, 1234.5}) {
                SCOPED_TRACE(testing::Message() << lat << " " << lon << " " << h);
                double x = 0, y = 0, z = 0;
                GeographicLib::Geocentric::WGS84().Forward(lat, lon, h, x, y, z);
                const tarvel::vec3 p = tarvel::wgs84_point(lat, lon, h);
                EXPECT_NEAR(p.x, x, 1e-6);  // 1 µm
                EXPECT_NEAR(p.y, y, 1e-6);
                EXPECT_NEAR(p.z, z, 1e-6);
            }
}

TEST(ToGeodetic, AgreesWithGeographicLib) {
    struct case_ {
        const char* name;
        double lat_deg, lon_deg, h_m;
    };
    const case_ cases[] = {
        {"equator", 0.0, 0.0, 0.0},          {"north pole", 90.0, 0.0, 0.0},
        {"south, west", -35.5, -120.25, 0.0}, {"satellite, north", 81.9, 10.0, 712000.0},
        {"satellite, south", -12.3, 179.9, 691000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double x = 0, y = 0, z = 0;
        grs80().Forward(c.lat_deg, c.lon_deg, c.h_m, x, y, z);
        // On the search ellipsoid, whose b lies 40 µm inside GRS80's.
        const tarvel::geodetic_fix fix = tarvel::to_geodetic({x / 1000.0, y / 1000.0, z / 1000.0}, tarvel::k_search_ellipsoid);
        EXPECT_GT(fix.passes, 0);
        const tarvel::geodetic g = fix.point;
        EXPECT_NEAR(g.lat_rad / k_deg, c.lat_deg, 1e-9);
        if (std::fabs(c.lat_deg) < 90.0) {
            EXPECT_NEAR(g.lon_rad / k_deg, c.lon_deg, 1e-9);
        }
        EXPECT_NEAR(g.h, c.h_m / 1000.0, 1e-6);  // 1 mm
    }
}

TEST(ToGeodetic, RoundTripsThroughEarthFixedPoint) {
    for (double lat : {-89.0, -45.0, 0.0, 30.0, 60.0})
        for (double h_km : {0.0, 700.0}) {
            SCOPED_TRACE(testing::Message() << lat << " " << h_km);
            const tarvel::vec3 p = tarvel::earth_fixed_point(lat * k_deg, 1.0, h_km, tarvel::k_grs80);
            const tarvel::geodetic g = tarvel::to_geodetic(p, tarvel::k_grs80).point;
            EXPECT_NEAR(g.lat_rad, lat * k_deg, 1e-12);
            EXPECT_NEAR(g.lon_rad, 1.0, 1e-12);
            EXPECT_NEAR(g.h, h_km, 1e-9);  // 1 µm
        }
}

TEST(Ellipsoids, DerivedAxesAgreeWithTheirDefiningFlattening) {
    // b = a (1 - f), with the defining 1/f of each.
    EXPECT_NEAR(tarvel::k_grs80.b, 6378.137 * (1 - 1 / 298.257222101), 1e-9);
    EXPECT_NEAR(tarvel::k_grs80.f, 1 / 298.257222101, 1e-15);
    // Bessel 1841: b from 1/f to 0.1 mm, f stored as (a - b) / a.
    const tarvel::ellipsoid& bessel = tarvel::k_bessel1841_shifted;
    EXPECT_NEAR(bessel.b, 6377.397155 * (1 - 1 / 299.1528128), 1e-7);
    EXPECT_NEAR(bessel.f, (bessel.a - bessel.b) / bessel.a, 1e-15);
    // IAU 1976: b rounded to the metre, f stored as (a - b) / a of that b.
    EXPECT_NEAR(tarvel::k_iau1976.f, (6378.14 - 6356.755) / 6378.14, 1e-15);
    EXPECT_NEAR(tarvel::k_iau1976.b, 6378.14 * (1 - 1 / 298.257), 0.5e-3);
    // The search ellipsoid's b: GRS80's to 0.1 mm.
    EXPECT_NEAR(tarvel::k_search_b_km, tarvel::k_grs80.b, 0.5e-7);
    // Each first eccentricity squared as its users have always formed it, and close to
    // 1 − (b/a)² in any form.
    for (const tarvel::ellipsoid* el : {&tarvel::k_grs80, &tarvel::k_bessel1841_shifted, &tarvel::k_iau1976}) {
        const double e = std::sqrt(el->a * el->a - el->b * el->b) / el->a;
        EXPECT_EQ(el->e2, e * e);
    }
    const tarvel::ellipsoid& search = tarvel::k_search_ellipsoid;
    EXPECT_EQ(search.e2, 1.0 - (search.b * search.b) / (search.a * search.a));
    EXPECT_NEAR(search.e2, tarvel::k_grs80.e2, 1e-10);
    EXPECT_EQ(tarvel::k_wgs84.e2, tarvel::k_wgs84.f * (2.0 - tarvel::k_wgs84.f));
    EXPECT_NEAR(tarvel::k_wgs84.b, 6356752.314245, 1e-6);
    // One sidereal day of 86164.0905 s per turn.
    EXPECT_NEAR(2 * std::numbers::pi / tarvel::k_earth_rotation_rad_s, 86164.0905, 1e-4);
}

}  // namespace
