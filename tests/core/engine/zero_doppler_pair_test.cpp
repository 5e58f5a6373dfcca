// The zero-Doppler geometry and the look figures against independent evaluations
// (reference_geometry.h): ground points, zero-Doppler times and
// baselines of realistic pairs, properties of both geometries, a hand-worked case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "tests/core/engine/failure.h"
#include "tests/core/geo/reference_geometry.h"
#include "tarvel/engine/tarvel1.h"
#include "tarvel/engine/zero_doppler_pair.h"
#include "tarvel/geo/orbit.h"
#include "tarvel/geo/vec3.h"

namespace {

using namespace tarvel::engine;
using ref::unit;
using tarvel::look_geometry;
using tarvel::vec3;

constexpr double k_incl = 98.18 * std::numbers::pi / 180;  // a sun-synchronous orbit some 700 km up

// The worst disagreements found go to the test report (--gtest_output=xml).
std::string scientific(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2e", v);
    return text;
}

tarvel::orbit_state engine_state(const ref::orbit_state& s) { return {s.r, s.v_ef}; }

pair_result pair_of(const ref::orbit_state& m, const ref::orbit_state& s, look_geometry g) {
    return compute_pair(engine_state(m), engine_state(s), g, "master");
}

// Masters over both hemispheres, ascending (argument of latitude -90..90 degrees)
// and descending.
const double k_arguments_of_latitude_deg[] = {-70, -30, 10, 50, 120, 170, 220, 260};

TEST(ZeroDopplerGroundPoint, AgreesWithBisectionAlongTheRay) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> node(0, 2 * std::numbers::pi), height(500, 800);
    for (const double u : k_arguments_of_latitude_deg) {
        const ref::orbit_state m = ref::circular(ref::k_a + height(rng), k_incl, node(rng), u * std::numbers::pi / 180);
        SCOPED_TRACE(testing::Message() << "u " << u);
        const vec3 G = zero_doppler_ground_point(engine_state(m), 34.3 * 0.0174532925199433, "master");
        EXPECT_LT(norm(G - ref::zero_doppler_ground_point(m)), 1e-6);  // 1 mm
        // On the ellipsoid (the engine's b, 6356.7523141 km as stored, lies 40 µm
        // inside GRS80's), at zero Doppler for the master, right of the track.
        EXPECT_NEAR(ref::height_km(G), 0.0, 5e-8);
        EXPECT_NEAR(dot(unit(m.v_ef), unit(G - m.r)), 0.0, 1e-12);
        EXPECT_GT(dot(G - m.r, cross(m.v_ef, m.r)), 0.0);
    }
}

// The slave of a realistic pair: the master's state displaced by `baseline_km`
// in position (and a matching small velocity difference), taken `along_s`
// seconds along its own orbit.
ref::orbit_state slave_of(const ref::orbit_state& m, vec3 baseline_km, vec3 dv, double along_s) {
    return ref::propagate({m.r - baseline_km, m.v_ef - dv}, along_s, 0.01);
}

TEST(ZeroDopplerPairs, RealisticPairsAgreeToTheMillimetre) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> node(0, 2 * std::numbers::pi), unif(-1, 1),
        log_len(std::log(0.01e-3), std::log(3.0));
    double worst_km = 0, worst_dt = 0;
    int cases = 0;
    for (const double u : k_arguments_of_latitude_deg) {
        // Catalogued 0 to some 7 km apart along the track, before and after.
        for (const double along : {0.0, 0.13, -0.42, 0.95}) {
            ++cases;
            const ref::orbit_state m = ref::circular(ref::k_a + 700 + 10 * unif(rng), k_incl, node(rng), u * std::numbers::pi / 180);
            const double len = std::exp(log_len(rng));  // 1 cm to 3 km
            const vec3 b = len * unit(vec3{unif(rng), unif(rng), unif(rng)});
            const vec3 dv = (1e-3 * len) * unit(vec3{unif(rng), unif(rng), unif(rng)});
            const ref::orbit_state s = slave_of(m, b, dv, along);
            SCOPED_TRACE(testing::Message() << "u " << u << " along " << along << " s, |B| " << len << " km");

            const vec3 G = ref::zero_doppler_ground_point(m);
            const double t = ref::zero_doppler_time(s, G, -20, 20);
            ASSERT_TRUE(std::isfinite(t));
            const ref::split want = ref::split_of(m.r, G, ref::propagate(s, t).r);

            const zero_doppler_fix fix = slave_at_zero_doppler(engine_state(s), G, "master");
            EXPECT_NEAR(fix.dt, t, 1e-7);
            const pair_result got = pair_of(m, s, look_geometry::zero_doppler);
            EXPECT_NEAR(got.para_km, want.para, 1e-6);  // 1 mm
            EXPECT_NEAR(got.perp_km, want.perp, 1e-6);
            worst_km = std::max({worst_km, std::fabs(got.para_km - want.para), std::fabs(got.perp_km - want.perp)});
            worst_dt = std::max(worst_dt, std::fabs(fix.dt - t));
        }
    }
    EXPECT_EQ(cases, 32);
    RecordProperty("worst_baseline_difference_m", scientific(worst_km * 1e3));
    RecordProperty("worst_zero_doppler_time_difference_s", scientific(worst_dt));
}

TEST(ZeroDopplerPairs, IdenticalStatesGiveZeroInBothGeometries) {
    for (const double u : k_arguments_of_latitude_deg) {
        const ref::orbit_state m = ref::circular(ref::k_a + 700, k_incl, 2.0, u * std::numbers::pi / 180);
        for (const look_geometry g : {look_geometry::fixed_look, look_geometry::zero_doppler}) {
            const pair_result r = pair_of(m, m, g);
            EXPECT_EQ(r.para_km, 0.0);
            EXPECT_EQ(r.perp_km, 0.0);
            EXPECT_FALSE(std::signbit(r.para_km) || std::signbit(r.perp_km));
        }
    }
}

TEST(ZeroDopplerPairs, TheSameOrbitShiftedAlongTrackLeaksOnlyIntoTheFixedLook) {
    for (const double u : k_arguments_of_latitude_deg) {
        const ref::orbit_state m = ref::circular(ref::k_a + 700, k_incl, 4.0, u * std::numbers::pi / 180);
        // 3.7 km along the master's own orbit.
        const ref::orbit_state s = ref::propagate(m, 0.5);
        SCOPED_TRACE(testing::Message() << "u " << u);
        const pair_result zd = pair_of(m, s, look_geometry::zero_doppler);
        EXPECT_NEAR(zd.para_km, 0.0, 1e-6);
        EXPECT_NEAR(zd.perp_km, 0.0, 1e-6);
        const pair_result fixed = pair_of(m, s, look_geometry::fixed_look);
        // The Earth turns under the orbit by 0.46 km/s times the cosine of the
        // latitude: tens of metres in half a second, up to 78 degrees.
        EXPECT_GT(std::hypot(fixed.para_km, fixed.perp_km), 0.02);
    }
}

TEST(LookFigures, AgreeWithAnIndependentEvaluationInBothGeometries) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> node(0, 2 * std::numbers::pi), height(500, 800);
    for (const double u : k_arguments_of_latitude_deg) {
        const ref::orbit_state m = ref::circular(ref::k_a + height(rng), k_incl, node(rng), u * std::numbers::pi / 180);
        const ref::orbit_state s{m.r + vec3{0.1, 0.2, -0.1}, m.v_ef};
        struct case_ { look_geometry g; vec3 G; };
        for (const case_ c : {case_{look_geometry::fixed_look, ref::fixed_look_ground_point(m)},
                              case_{look_geometry::zero_doppler, ref::zero_doppler_ground_point(m)}}) {
            SCOPED_TRACE(testing::Message() << "u " << u << (c.g == look_geometry::fixed_look ? " fixed look" : " zero Doppler"));
            const ref::figures want = ref::figures_of(m.r, c.G);
            const pair_result got = pair_of(m, s, c.g);
            EXPECT_NEAR(got.slant_range_km, want.slant_km, 1e-6);
            EXPECT_NEAR(got.look_deg, want.look_deg, 1e-6);
            EXPECT_NEAR(got.incidence_deg, want.incidence_deg, 1e-6);
            // Steeper than the ground: the incidence exceeds the look angle by the
            // angle between the two vertical directions, some 4 degrees from 700 km.
            EXPECT_GT(got.incidence_deg - got.look_deg, 3.0);
            EXPECT_LT(got.incidence_deg - got.look_deg, 5.0);
        }
    }
}

// A master 7000 km out on the equator over the prime meridian, heading north so
// that the look plane is the equatorial plane, where the ellipsoid is the circle
// of radius a: the slant range is r cos θ − √(a² − r² sin² θ) = 770.691173299 km
// and sin(incidence) = r sin θ / a, incidence 38.204445377 degrees (worked with
// bc). A slave 0.1 km straight below: parallel −0.1 cos θ, perpendicular 0.1 sin θ.
TEST(LookFigures, HandWorkedEquatorialCase) {
    const vec3 M{7000, 0, 0};
    // The fixed look takes the plane of the inertial velocity, the zero-Doppler
    // geometry the plane normal to the Earth-fixed velocity: both due north here.
    struct case_ { const char* name; look_geometry g; vec3 v_ef; };
    for (const case_ c : {case_{"fixed look", look_geometry::fixed_look, {0, -ref::k_omega * 7000, 7.5}},
                          case_{"zero Doppler", look_geometry::zero_doppler, {0, 0, 7.5}}}) {
        SCOPED_TRACE(c.name);
        const pair_result r = pair_of({M, c.v_ef}, {M - vec3{0.1, 0, 0}, c.v_ef}, c.g);
        EXPECT_NEAR(r.slant_range_km, 770.691173299, 1e-6);
        EXPECT_NEAR(r.look_deg, 34.3, 1e-6);
        EXPECT_NEAR(r.incidence_deg, 38.204445377, 1e-6);
        EXPECT_NEAR(r.para_km, -0.0826098294, 1e-9);
        EXPECT_NEAR(r.perp_km, 0.0563526049, 1e-9);
    }
}

TEST(ZeroDopplerFailures, OneLineWithStatusOne) {
    const ref::orbit_state m = ref::circular(ref::k_a + 700, k_incl, 1.0, 0.3);
    const std::string too_far =
        "1 the slave does not reach zero Doppler to the ground point of master within 60 s of its orbit\n";
    const std::string no_plane =
        "1 no zero-Doppler plane for the master state of master: its velocity is zero or along its position\n";
    const auto run = [](const ref::orbit_state& master, const ref::orbit_state& slave) {
        return failure_of([&] { pair_of(master, slave, look_geometry::zero_doppler); });
    };
    // The same orbit 55 s on is reached (some 410 km along the track), 65 s on is not.
    EXPECT_EQ(run(m, ref::propagate(m, 55.0, 0.05)), "no error");
    EXPECT_EQ(run(m, ref::propagate(m, 65.0, 0.05)), too_far);
    EXPECT_EQ(run(m, ref::propagate(m, -65.0, 0.05)), too_far);
    // A slave at rest sees every ground point at zero Doppler; one at the centre has no orbit.
    EXPECT_EQ(run(m, {m.r, {0, 0, 0}}), "no error");
    EXPECT_EQ(run(m, {{0, 0, 0}, m.v_ef}), too_far);
    // The master's velocity defines the plane and the side of the look.
    EXPECT_EQ(run({m.r, {0, 0, 0}}, m), no_plane);
    EXPECT_EQ(run({m.r, 0.001 * m.r}, m), no_plane);
    // A master far out: the look ray misses the Earth.
    EXPECT_EQ(run({50 * m.r, m.v_ef}, m),
              "1 no slant range at the look angle for the master position of master\n");
}

}  // namespace
