// Look geometry: closed-form cases and the beam meeting GeographicLib's ellipsoid.
#include <gtest/gtest.h>

#include <GeographicLib/Geocentric.hpp>

#include <cmath>
#include <numbers>
#include <optional>

#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/look_angles.h"
#include "tarvel/geo/orbit.h"

namespace {

using tarvel::vec3;

constexpr double k_deg = std::numbers::pi / 180;

TEST(LookAngle, OfSimpleGeometries) {
    const vec3 sat{7000e3, 0, 0};
    EXPECT_NEAR(tarvel::look_angle_deg(sat, {6000e3, 0, 0}), 0.0, 1e-9);
    EXPECT_NEAR(tarvel::look_angle_deg(sat, {6000e3, 1000e3, 0}), 45.0, 1e-9);
    EXPECT_NEAR(tarvel::look_angle_deg(sat, {7000e3 - 1000e3 * std::sqrt(3.0), 0, 1000e3}), 30.0, 1e-9);
    EXPECT_NEAR(tarvel::angle_deg({1, 0, 0}, {-1, 1e-9, 0}), 180.0, 1e-6);  // near-straight stays exact
}

TEST(Incidence, OnTheEquatorAndAtThePole) {
    // At the equator the normal is radial: incidence is the angle at G in the
    // triangle centre, satellite, ground point.
    const tarvel::ellipsoid& el = tarvel::k_search_ellipsoid;
    const double a = el.a, b = el.b;
    EXPECT_NEAR(tarvel::incidence_deg({a + 700, 0, 0}, {a, 0, 0}, el), 0.0, 1e-12);
    EXPECT_NEAR(tarvel::incidence_deg({a, 700, 0}, {a, 0, 0}, el), 90.0, 1e-12);
    EXPECT_NEAR(tarvel::incidence_deg({0, 700, b + 700}, {0, 0, b}, el), 45.0, 1e-12);
    const tarvel::look_figures f = tarvel::figures_of({a + 700, 0, 0}, {a, 0, 0});
    EXPECT_NEAR(f.slant_range, 700.0, 1e-12);
    EXPECT_NEAR(f.look_deg, 0.0, 1e-12);
}

TEST(RayEllipsoid, NearerMeetingOrNone) {
    const double a = 6378.137, b = 6356.752;
    const tarvel::ellipsoid el{a, b, (a - b) / a, 1 - (b * b) / (a * a), {}};
    // Straight down from above the pole and from above the equator.
    EXPECT_NEAR(*tarvel::ray_ellipsoid_distance({0, 0, b + 700}, {0, 0, -1}, el), 700.0, 1e-9);
    EXPECT_NEAR(*tarvel::ray_ellipsoid_distance({a + 700, 0, 0}, {-1, 0, 0}, el), 700.0, 1e-9);
    // Heading away, from inside, and past the limb.
    EXPECT_FALSE(tarvel::ray_ellipsoid_distance({a + 700, 0, 0}, {1, 0, 0}, el));
    EXPECT_FALSE(tarvel::ray_ellipsoid_distance({a - 1, 0, 0}, {-1, 0, 0}, el));
    EXPECT_FALSE(tarvel::ray_ellipsoid_distance({a + 700, 0, 0}, {-0.3, std::sqrt(1 - 0.09), 0}, el));
}

TEST(LookDirection, BeamMeetsTheEllipsoidAtTheOffNadirAngle) {
    const tarvel::design_result d = tarvel::design_repeat_orbit(248, 17);
    ASSERT_TRUE(d.converged);
    const tarvel::orbit_state s = tarvel::earth_fixed(tarvel::inertial_state(d.orbit, 0.3, 0.7), 1.1);
    const GeographicLib::Geocentric grs80(6378137.0, 1.0 / 298.257222101);
    struct case_ {
        const char* name;
        double off_nadir_deg;
        bool hits;
    };
    const case_ cases[] = {{"nadir", 0.0, true}, {"beam table 7", 34.3, true},
                           {"steep", 50.8, true}, {"past the horizon", 70.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<vec3> u = tarvel::zero_doppler_look_direction(s.r, s.v, c.off_nadir_deg * k_deg);
        ASSERT_TRUE(u);
        EXPECT_NEAR(norm(*u), 1.0, 1e-15);
        EXPECT_NEAR(dot(*u, s.v), 0.0, 1e-12);  // in the zero-Doppler plane
        const std::optional<double> t =
            tarvel::ray_ellipsoid_distance(s.r, *u, tarvel::k_search_ellipsoid);
        ASSERT_EQ(t.has_value(), c.hits);
        if (!c.hits) continue;
        const vec3 g = s.r + *t * *u;
        double lat = 0, lon = 0, h_m = 0;
        grs80.Reverse(g.x * 1000.0, g.y * 1000.0, g.z * 1000.0, lat, lon, h_m);
        EXPECT_NEAR(h_m, 0.0, 1e-3);  // on the ellipsoid, to 1 mm
        const vec3 los = g - s.r, nadir = -1.0 * s.r;
        const double angle = std::atan2(std::hypot(cross(los, nadir).x, cross(los, nadir).y, cross(los, nadir).z),
                                        dot(los, nadir));
        EXPECT_NEAR(angle / k_deg, c.off_nadir_deg, 1e-9);
        if (c.off_nadir_deg > 0) {
            EXPECT_GT(dot(g - s.r, cross(s.v, s.r)), 0.0);  // right of the track
        }
    }
    // No plane for a velocity of zero or along the position.
    EXPECT_FALSE(tarvel::zero_doppler_look_direction(s.r, {0, 0, 0}, 0.5));
    EXPECT_FALSE(tarvel::zero_doppler_look_direction(s.r, 2.0 * s.r, 0.5));
}

}  // namespace
