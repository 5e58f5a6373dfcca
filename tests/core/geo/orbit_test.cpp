// Orbits against independent references: the engine's propagator against a fine
// integration of the same force model in the rotating frame (reference_geometry.h) and
// against published states ten seconds apart; the interpolator against a cubic path;
// the catalogue generator's repeat orbit against closed forms and published sidereal
// times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/orbit.h"
#include "tests/core/geo/real_orbits.h"
#include "tests/core/geo/reference_geometry.h"

namespace {

using tarvel::orbit_state;
using tarvel::vec3;

constexpr double k_incl = 98.18 * std::numbers::pi / 180;  // a sun-synchronous orbit some 700 km up
constexpr double k_deg = std::numbers::pi / 180;

// The worst disagreements found go to the test report (--gtest_output=xml).
std::string scientific(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2e", v);
    return text;
}

// A published state (m, m/s) in km and km/s.
orbit_state km(const double si[6]) {
    return {{si[0] / 1000, si[1] / 1000, si[2] / 1000}, {si[3] / 1000, si[4] / 1000, si[5] / 1000}};
}

// ---- the engine's propagator --------------------------------------------------------

TEST(Propagation, AgreesWithAFineIntegrationOfTheSameForceModel) {
    // Both directions, up to the 60 s the geometry allows.
    double worst_km = 0;
    for (const double u : {-70.0, 50.0, 170.0}) {
        const ref::orbit_state s0 = ref::circular(ref::k_a + 693, k_incl, 0.7, u * std::numbers::pi / 180);
        for (const double dt : {-10.0, -3.7, 0.4, 10.0, 60.0}) {
            SCOPED_TRACE(testing::Message() << "u " << u << " dt " << dt);
            const ref::orbit_state want = ref::propagate(s0, dt, 0.001);
            const orbit_state got = tarvel::propagate({s0.r, s0.v_ef}, dt);
            const double miss = norm(got.r - want.r);
            if (std::fabs(dt) <= 10) worst_km = std::max(worst_km, miss);
            EXPECT_LT(miss, 1e-5);                      // 1 cm
            EXPECT_LT(norm(got.v - want.v_ef), 1e-8);   // 10 µm/s
            // The orbit really moved: some 7.5 km per second, bent by gravity.
            EXPECT_NEAR(norm(got.r - s0.r), 7.5 * std::fabs(dt), 0.2 * std::fabs(dt));
        }
    }
    RecordProperty("worst_propagation_miss_m_up_to_10s", scientific(worst_km * 1e3));
}

TEST(RealOrbits, TenSecondsOfPropagationReachTheNextPublishedState) {
    for (const real_orbits::scene& s : real_orbits::k_scenes) {
        SCOPED_TRACE(s.date);
        const orbit_state moved = tarvel::propagate(km(s.pre), 10.0);
        const orbit_state want = km(s.post);
        // Some 75 km of orbit; the force model leaves out the rest of the gravity field and drag.
        EXPECT_LT(norm(moved.r - want.r), 0.01e-3);  // 1 cm
        EXPECT_LT(norm(moved.v - want.v), 2e-6);     // 2 mm/s
    }
}


TEST(PropagatedOrbit, StartsAtItsEpochStateAndStepsFromTheStateGiven) {
    const ref::orbit_state s0 = ref::circular(ref::k_a + 700, k_incl, 0.2, 0.4);
    const orbit_state epoch{s0.r, s0.v_ef};
    const tarvel::propagated_orbit o(epoch);
    const orbit_state at0 = o.state_at(0);
    EXPECT_EQ(at0.r.x, epoch.r.x);  // the state itself, not one turned there and back
    EXPECT_EQ(at0.v.y, epoch.v.y);
    // Two steps of 3 s reach the state 6 s on (to the integration's error).
    const orbit_state twice = o.advance(o.advance(epoch, 0, 3.0), 3.0, 3.0);
    EXPECT_LT(norm(twice.r - o.state_at(6.0).r), 1e-9);  // 1 µm
    // The acceleration is the Earth-fixed one: along the velocity's change.
    const vec3 dv = (1 / 0.02) * (o.state_at(0.01).v - o.state_at(-0.01).v);
    EXPECT_LT(norm(o.acceleration(epoch, 0) - dv), 1e-9);
}

// ---- the importer's interpolator ------------------------------------------------------

// On a cubic path the cubic Hermite interpolant is the path itself.
TEST(HermiteOrbit, ReproducesACubicPath) {
    auto path = [](double t) { return vec3{7e6 + 3 * t - 2 * t * t + 0.5 * t * t * t, 1e3 * t, -4 * t * t * t}; };
    auto speed = [](double t) { return vec3{3 - 4 * t + 1.5 * t * t, 1e3, -12 * t * t}; };
    auto accel = [](double t) { return vec3{-4 + 3 * t, 0, -24 * t}; };
    const double h = 10;
    const tarvel::hermite_orbit arc({path(0), speed(0)}, {path(h), speed(h)}, h);
    EXPECT_EQ(arc.span(), h);
    for (double t : {-1.0, 0.0, 2.5, 7.0, 10.0, 11.0}) {
        SCOPED_TRACE(t);
        const tarvel::hermite_orbit::sample s = arc.at(t);
        EXPECT_LT(norm(s.r - path(t)), 1e-6);
        EXPECT_LT(norm(s.v - speed(t)), 1e-8);
        EXPECT_LT(norm(s.a - accel(t)), 1e-8);
        EXPECT_LT(norm(arc.state_at(t).r - path(t)), 1e-6);
        EXPECT_LT(norm(arc.acceleration(arc.state_at(t), t) - accel(t)), 1e-8);
    }
}

// ---- the catalogue generator's repeat orbits ------------------------------------------

// The generator's orbit: 248 revolutions in 17 days.
constexpr int k_revolutions = 248, k_repeat_days = 17;

const tarvel::repeat_orbit& the_orbit() {
    static const tarvel::design_result d = tarvel::design_repeat_orbit(k_revolutions, k_repeat_days);
    return d.orbit;
}

TEST(RepeatOrbit, DesignGivesTheSunSynchronousOrbitAbout690KmUp) {
    const tarvel::design_result d = tarvel::design_repeat_orbit(k_revolutions, k_repeat_days);
    ASSERT_TRUE(d.converged);
    EXPECT_LT(d.iterations, 20);
    // Reference: the same two conditions solved on their own in double precision
    // (first-order J2 rates, GRS80 constants): a = 7069.378 km, i = 98.152 deg.
    EXPECT_NEAR(d.orbit.a_km - 6378.137, 691.24, 0.01);
    EXPECT_NEAR(d.orbit.incl_rad / k_deg, 98.152, 0.001);
    // The node follows the mean Sun: 360 degrees in a tropical year.
    EXPECT_NEAR(d.orbit.node_rate_rad_s * 365.2421897 * 86400.0 / k_deg, 360.0, 1e-9);
    // 248 nodal periods last 17 nodal days, each a little longer than a solar day.
    EXPECT_NEAR(d.orbit.nodal_period_s * k_revolutions, d.orbit.cycle_s, 1e-6);
    EXPECT_NEAR(d.orbit.cycle_s / k_repeat_days, 86400.0, 1.0);
}

TEST(RepeatOrbit, ReportsWhenNoOrbitFits) {
    // One revolution a day lies so high that J2 cannot turn the node with the Sun.
    EXPECT_FALSE(tarvel::design_repeat_orbit(1, 1).converged);
    EXPECT_FALSE(tarvel::design_repeat_orbit(0, 17).converged);
    EXPECT_FALSE(tarvel::design_repeat_orbit(248, 0).converged);
}

TEST(GreenwichAngle, MatchesPublishedSiderealTimes) {
    struct case_ {
        const char* name;
        double days_j2000;
        double deg;
    };
    const case_ cases[] = {
        {"2000-01-01 12:00 UT", 0.0, 280.46061837},
        // Almanac: GMST at 2000-01-01 0h UT is 6h 39m 52.2707s.
        {"2000-01-01 00:00 UT", -0.5, (6.0 + 39.0 / 60.0 + 52.2707 / 3600.0) * 15.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(tarvel::greenwich_angle_rad(c.days_j2000) / k_deg, c.deg, 1e-6);
    }
}

TEST(EarthFixed, RotatesWithTheGreenwichAngleAndRemovesTheEarthsTurning) {
    // A point at right ascension 0 when Greenwich faces right ascension 90 degrees
    // lies at longitude -90.
    const orbit_state s = tarvel::earth_fixed({{7000.0, 0.0, 0.0}, {0.0, 0.0, 7.0}}, 90.0 * k_deg);
    EXPECT_NEAR(s.r.x, 0.0, 1e-9);
    EXPECT_NEAR(s.r.y, -7000.0, 1e-9);
    // A point that turns with the Earth has no Earth-fixed velocity.
    const vec3 r{6378.137, 0.0, 0.0};
    const orbit_state still = tarvel::earth_fixed({r, {0.0, tarvel::k_earth_rotation_rad_s * r.x, 0.0}}, 0.0);
    EXPECT_NEAR(norm(still.v), 0.0, 1e-15);
}

TEST(RepeatOrbitPath, FliesTheDesignedOrbit) {
    const tarvel::repeat_orbit_path path(the_orbit(), 0.3, 0.7, 1.1);
    // At its epoch: the inertial state turned by the Greenwich angle.
    const orbit_state at0 = path.state_at(0);
    const orbit_state want = tarvel::earth_fixed(tarvel::inertial_state(the_orbit(), 0.3, 0.7), 1.1);
    EXPECT_LT(norm(at0.r - want.r), 1e-9);
    // A whole nodal period later it crosses the same argument of latitude, at the
    // same radius; the Earth has turned under it (the ground track moves west).
    const double T = the_orbit().nodal_period_s;
    EXPECT_NEAR(norm(path.state_at(T).r), the_orbit().a_km, 1e-9);
    EXPECT_NEAR(path.state_at(T).r.z, at0.r.z, 1e-6);
    // Its acceleration is that of the force model in the Earth-fixed frame (gravity
    // with J2, Coriolis, centrifugal), but for the short-period J2 terms that a mean
    // circular orbit leaves out: well under 1 % of the central attraction.
    const double central = tarvel::k_gm_km3_s2 / (the_orbit().a_km * the_orbit().a_km);
    EXPECT_LT(norm(path.acceleration(at0, 0) - tarvel::earth_fixed_acceleration(at0)), 0.01 * central);
}

}  // namespace
