// The importer's pieces against independent references: times against the C library,
// the ellipsoid point against GeographicLib, the interpolant against a known cubic path
// (the mode table's numbering is tested with the core, tests/core/io).
#include <gtest/gtest.h>

#include <GeographicLib/Geocentric.hpp>

#include <cmath>
#include <ctime>
#include <string>

#include "importer/civil_time.h"
#include "importer/geodesy.h"
#include "importer/orbit_arc.h"

namespace {

using namespace importer;

// Every date is checked both ways, day count from date and date from day count. Days 28 and 1 of
// February and March enclose a possible leap day: they lie two days apart in 2000 and one in 2100.
// Years before 1970 make the count negative.
TEST(CivilTime, DaysAgreeWithTheCLibrary) {
    for (int y : {1000, 1899, 1970, 2000, 2016, 2100, 2400, 9999})
        for (int m : {1, 2, 3, 12})
            for (int d : {1, 28}) {
                std::tm tm{};
                tm.tm_year = y - 1900;
                tm.tm_mon = m - 1;
                tm.tm_mday = d;
                // timegm reads the fields as UTC, and the time of day is zero, so the division
                // leaves no remainder and truncation can't shift dates before 1970.
                const auto expected = static_cast<std::int64_t>(timegm(&tm) / 86400);
                EXPECT_EQ(days_from_civil(y, m, d), expected) << y << "-" << m << "-" << d;
                int yy = 0, mm = 0, dd = 0;
                // The inverse starts from the C library's count, not from days_from_civil's, so
                // matching errors in the two can't cancel out.
                civil_from_days(expected, yy, mm, dd);
                EXPECT_EQ(yy * 10000 + mm * 100 + dd, y * 10000 + m * 100 + d);
            }
}

TEST(CivilTime, IsoTextsAcceptedAndRefused) {
    struct c {
        const char* text;
        bool ok;
        const char* date;  // catalogue forms when ok
        const char* time;
    };
    // The accepted texts vary the separator, the zone suffix and the number of decimals; seconds
    // come back rounded to the millisecond, so 58.059549 gives 58.060. Nearly every refused text
    // breaks a single rule, so a failure points at the check concerned.
    const c cases[] = {
        {"2014-08-15T19:20:53Z", true, "2014-08-15", "19:20:53.000"},
        {"2021-01-02T03:20:43.000000", true, "2021-01-02", "03:20:43.000"},
        {"2021-01-02T03:20:58.059549Z", true, "2021-01-02", "03:20:58.060"},
        {"2021-01-02 03:20:58.0595+00:00", true, "2021-01-02", "03:20:58.060"},
        {"2016-02-29T00:00:00Z", true, "2016-02-29", "00:00:00.000"},
        {"2021-12-31T23:59:59.9996Z", true, "2022-01-01", "00:00:00.000"},  // rounds into the next year
        {"2015-02-29T00:00:00Z", false, "", ""},
        {"2014-13-01T00:00:00Z", false, "", ""},
        {"2014-08-15T24:00:00Z", false, "", ""},
        {"2014-08-15T19:60:00Z", false, "", ""},
        {"2014-08-15T19:20:53.Z", false, "", ""},
        {"2014-08-15T19:20:53+02:00", false, "", ""},
        {"2014-08-15", false, "", ""},
        {"0999-08-15T19:20:53Z", false, "", ""},
        {"14-08-15T19:20:53Z", false, "", ""},
        {"", false, "", ""},
    };
    for (const c& k : cases) {
        SCOPED_TRACE(k.text);
        const auto t = parse_iso_time(k.text);
        // A mismatch ends the test here, so the dereference below is reached only with a value.
        ASSERT_EQ(t.has_value(), k.ok);
        if (!t) continue;
        const catalogue_time ct = to_catalogue(*t);
        EXPECT_EQ(ct.date, k.date);
        EXPECT_EQ(ct.time, k.time);
    }
}

TEST(CivilTime, MovingAcrossMidnight) {
    const auto t = parse_iso_time("2020-02-28T23:59:50Z");
    ASSERT_TRUE(t);
    // 2020 is a leap year: one day leads to 23:59:50 on 29 February, and the remaining 15.25 s
    // cross a second midnight to 00:00:05.250 on 1 March.
    const utc_time later = add_seconds(*t, 86400 + 15.25);
    EXPECT_EQ(to_catalogue(later).date, "2020-03-01");
    EXPECT_EQ(to_catalogue(later).time, "00:00:05.250");
    EXPECT_DOUBLE_EQ(seconds_between(*t, later), 86415.25);
    EXPECT_EQ(to_catalogue(add_seconds(*t, -86400.0)).date, "2020-02-27");
}

TEST(Geodesy, EllipsoidPointAgreesWithGeographicLib) {
    // The poles, the equator and the 180 degree meridian are included, where a sine or cosine
    // vanishes.
    for (double lat : {-90.0, -64.9861, 0.0, 23.208, 45.0, 89.9})
        for (double lon : {-180.0, -111.464, 0.0, 147.0909}) {
            double x = 0, y = 0, z = 0;
            GeographicLib::Geocentric::WGS84().Forward(lat, lon, 0.0, x, y, z);
            const vec3 p = wgs84_point(lat, lon, 0.0);
            EXPECT_NEAR(p[0], x, 1e-6);
            EXPECT_NEAR(p[1], y, 1e-6);
            EXPECT_NEAR(p[2], z, 1e-6);
        }
}

TEST(Geodesy, OffNadirOfSimpleGeometries) {
    // The satellite lies on the x axis, so straight down is -x. The angle is the arctangent of
    // sideways over downward distance: 1000 km over 1000 km gives 45 degrees, 1000 km over 1000 *
    // sqrt(3) km gives 30.
    const vec3 sat{7000e3, 0, 0};
    EXPECT_NEAR(off_nadir_deg(sat, {6000e3, 0, 0}), 0.0, 1e-9);
    EXPECT_NEAR(off_nadir_deg(sat, {6000e3, 1000e3, 0}), 45.0, 1e-9);
    EXPECT_NEAR(off_nadir_deg(sat, {7000e3 - 1000e3 * std::sqrt(3.0), 0, 1000e3}), 30.0, 1e-9);
}

// On a cubic path the cubic Hermite interpolant is the path itself.
TEST(HermiteArc, ReproducesACubicPath) {
    auto path = [](double t) { return vec3{7e6 + 3 * t - 2 * t * t + 0.5 * t * t * t, 1e3 * t, -4 * t * t * t}; };
    // The derivative of path, worked out by hand; a change to one needs the same change to the
    // other.
    auto speed = [](double t) { return vec3{3 - 4 * t + 1.5 * t * t, 1e3, -12 * t * t}; };
    const double h = 10;
    const hermite_arc arc(path(0), speed(0), path(h), speed(h), h);
    // -1 and 11 lie outside the span from 0 to h, so extrapolation is checked too.
    for (double t : {-1.0, 0.0, 2.5, 7.0, 10.0, 11.0}) {
        const arc_state s = arc.at(t);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(s.pos[i], path(t)[i], 1e-6) << t;
            EXPECT_NEAR(s.vel[i], speed(t)[i], 1e-8) << t;
        }
    }
}

// A straight pass at 7 km/s over a target: zero Doppler where the satellite is abeam.
TEST(HermiteArc, ZeroDopplerTimeOfAStraightPass) {
    const vec3 v{0, 7000, 0};
    const vec3 p0{7e6, -21000, 0};
    const double h = 10;
    // The end point is reached at constant velocity, so the interpolant is a straight line and the
    // expected times follow by division: 21000 m / 7000 m/s = 3 s.
    const hermite_arc arc(p0, v, p0 + h * v, v, h);
    const auto t = arc.zero_doppler_time({6.4e6, 0, 0}, 1.0);
    ASSERT_TRUE(t);
    EXPECT_NEAR(*t, 3.0, 1e-9);
    const auto late = arc.zero_doppler_time({6.4e6, 56000, 0}, 1.0);  // 11 s: inside the margin
    ASSERT_TRUE(late);
    EXPECT_NEAR(*late, 11.0, 1e-9);
    // 70 m further along the track is 0.01 s at 7000 m/s, just past the 1 s margin that extends
    // the span at both ends.
    EXPECT_FALSE(arc.zero_doppler_time({6.4e6, 56000 + 70, 0}, 1.0));    // 11.01 s
    EXPECT_FALSE(arc.zero_doppler_time({6.4e6, -28000 - 70, 0}, 1.0));   // -1.01 s
}

}  // namespace
