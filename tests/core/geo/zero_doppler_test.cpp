// The one zero-Doppler solver, in both of its bounds: bracketed on an interpolated
// straight pass (closed form), bounded and bracketed on a propagated orbit (against a
// bisection on an independent integration, reference_geometry.h), and its outcomes
// when there is no root to find.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tarvel/geo/orbit.h"
#include "tarvel/geo/zero_doppler.h"
#include "tests/core/geo/reference_geometry.h"

namespace {

using tarvel::orbit_state;
using tarvel::vec3;
using tarvel::zero_doppler_bound;
using tarvel::zero_doppler_status;

tarvel::zero_doppler_search bracket(double lo, double hi) {
    tarvel::zero_doppler_search z;
    z.bound = zero_doppler_bound::bracketed;
    z.lo_s = lo;
    z.hi_s = hi;
    z.max_passes = 100;
    return z;
}

tarvel::zero_doppler_search bounded(double limit) {
    tarvel::zero_doppler_search z;
    z.bound = zero_doppler_bound::bounded;
    z.lo_s = -limit;
    z.hi_s = limit;
    return z;
}

// A straight pass at 7 km/s over a target: zero Doppler where the satellite is abeam,
// (target.y - p0.y) / 7000 seconds after the first state; the bracket is the states'
// span of 10 s with a margin of 1 s.
TEST(ZeroDopplerBracketed, StraightPassFoundWithinTheMarginOnly) {
    const vec3 v{0, 7000, 0};
    const vec3 p0{7e6, -21000, 0};
    const double h = 10;
    const tarvel::hermite_orbit arc({p0, v}, {p0 + h * v, v}, h);
    struct case_ {
        const char* name;
        double target_y;
        zero_doppler_status status;
        double t;
    };
    const case_ cases[] = {
        {"inside the span", 0, zero_doppler_status::found, 3.0},
        {"inside the margin", 56000, zero_doppler_status::found, 11.0},
        {"early in the margin", -28000 + 7, zero_doppler_status::found, -0.999},
        {"past the margin", 56000 + 70, zero_doppler_status::not_bracketed, 0},   // 11.01 s
        {"before the margin", -28000 - 70, zero_doppler_status::not_bracketed, 0},  // -1.01 s
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        const tarvel::zero_doppler_result r = tarvel::find_zero_doppler(arc, {6.4e6, c.target_y, 0}, bracket(-1, h + 1));
        EXPECT_EQ(r.status, c.status);
        if (c.status != zero_doppler_status::found) continue;
        EXPECT_NEAR(r.t, c.t, 1e-9);
        EXPECT_NEAR(r.state.r.y, c.target_y, 1e-5);  // abeam of the target, 10 µm
    }
}

TEST(ZeroDopplerBracketed, NotANumberIsNoRoot) {
    const vec3 v{0, 7000, 0}, p0{7e6, -21000, 0};
    const tarvel::hermite_orbit arc({p0, v}, {p0 + 10.0 * v, v}, 10);
    const double nan = std::nan("");
    EXPECT_EQ(tarvel::find_zero_doppler(arc, {nan, 0, 0}, bracket(-1, 11)).status, zero_doppler_status::not_finite);
}

constexpr double k_incl = 98.18 * std::numbers::pi / 180;

// A ground point some 900 km right of a propagated orbit, seen at zero Doppler `at_s`
// seconds after the orbit's epoch.
struct pass {
    ref::orbit_state epoch;
    vec3 G;
};
pass pass_seen_at(double at_s) {
    const ref::orbit_state epoch = ref::circular(ref::k_a + 700, k_incl, 1.3, 0.4);
    const ref::orbit_state then = ref::propagate(epoch, at_s, 0.01);
    // In the plane normal to the Earth-fixed velocity there: zero Doppler at at_s.
    const vec3 v_hat = unit(then.v_ef);
    const vec3 up = unit(then.r - dot(then.r, v_hat) * v_hat);
    const vec3 right = unit(cross(then.v_ef, then.r));
    const vec3 G = then.r - 700.0 * up + 600.0 * right;
    return {epoch, G};
}

TEST(ZeroDopplerBounded, AgreesWithBisectionOnAnIndependentIntegration) {
    for (const double at : {-42.0, -3.5, 0.25, 17.0, 55.0}) {
        SCOPED_TRACE(at);
        const pass p = pass_seen_at(at);
        const tarvel::propagated_orbit o({p.epoch.r, p.epoch.v_ef});
        const tarvel::zero_doppler_result r = tarvel::find_zero_doppler(o, p.G, bounded(60));
        ASSERT_EQ(r.status, zero_doppler_status::found);
        const double want = ref::zero_doppler_time(p.epoch, p.G, -60, 60);
        EXPECT_NEAR(r.t, want, 1e-6);  // 1 µs: some 7 mm along the orbit
        EXPECT_NEAR(r.t, at, 1e-6);
        EXPECT_LE(r.passes, 6);
        // The state returned is the orbit's at that time.
        EXPECT_LT(norm(r.state.r - o.state_at(r.t).r), 1e-8);  // 10 µm
    }
}

TEST(ZeroDopplerBounded, StopsWhereAStepWouldLeaveTheInterval) {
    const pass p = pass_seen_at(55.0);
    const tarvel::propagated_orbit o({p.epoch.r, p.epoch.v_ef});
    // Within ±50 s the first Newton step, some 55 s, already leaves: no move is made.
    const tarvel::zero_doppler_result r = tarvel::find_zero_doppler(o, p.G, bounded(50));
    EXPECT_EQ(r.status, zero_doppler_status::left_interval);
    EXPECT_EQ(r.t, 0.0);
    EXPECT_EQ(r.passes, 1);
    // A cap of one pass is not enough to meet the tolerance.
    tarvel::zero_doppler_search one = bounded(60);
    one.max_passes = 1;
    EXPECT_EQ(tarvel::find_zero_doppler(o, p.G, one).status, zero_doppler_status::no_convergence);
    // A point not a number gives a step not a number.
    EXPECT_EQ(tarvel::find_zero_doppler(o, {std::nan(""), 0, 0}, bounded(60)).status,
              zero_doppler_status::not_finite);
}

TEST(ZeroDopplerBothBounds, TheSameTimeOnTheSameOrbit) {
    const pass p = pass_seen_at(12.5);
    const tarvel::propagated_orbit o({p.epoch.r, p.epoch.v_ef});
    const tarvel::zero_doppler_result a = tarvel::find_zero_doppler(o, p.G, bounded(60));
    const tarvel::zero_doppler_result b = tarvel::find_zero_doppler(o, p.G, bracket(0, 30));
    ASSERT_EQ(a.status, zero_doppler_status::found);
    ASSERT_EQ(b.status, zero_doppler_status::found);
    // The bounded search follows the path step by step, the bracketed one propagates
    // from the epoch each time: the two integrations differ by far less than 1 µs.
    EXPECT_NEAR(a.t, b.t, 1e-7);
    // A bracket not holding the time: no change of sign.
    EXPECT_EQ(tarvel::find_zero_doppler(o, p.G, bracket(20, 30)).status, zero_doppler_status::not_bracketed);
}

}  // namespace
