// The zero-Doppler geometry on real orbits: the published Sentinel-1B states of
// tests/core/geo/real_orbits.h.
#include <gtest/gtest.h>

#include <cmath>

#include "tarvel/engine/tarvel1.h"
#include "tests/core/geo/real_orbits.h"

namespace {

using real_orbits::k_scenes;
using tarvel::engine::compute_pair;
using tarvel::engine::pair_result;
using tarvel::look_geometry;

// The engine's units: km and km/s.
struct state_km {
    tarvel::orbit_state v;
    explicit state_km(const double si[6])
        : v{{si[0] / 1000, si[1] / 1000, si[2] / 1000}, {si[3] / 1000, si[4] / 1000, si[5] / 1000}} {}
};

TEST(RealOrbits, OnlyZeroDopplerBaselinesDoNotDependOnWhereTheSlaveStateWasTaken) {
    for (int m = 1; m < 3; ++m) {
        for (int k = 0; k < m; ++k) {
            SCOPED_TRACE(testing::Message() << k_scenes[m].date << " with " << k_scenes[k].date);
            const state_km master(k_scenes[m].pre), pre(k_scenes[k].pre), post(k_scenes[k].post);
            const pair_result zd_pre = compute_pair(master.v, pre.v, look_geometry::zero_doppler, "master");
            const pair_result zd_post = compute_pair(master.v, post.v, look_geometry::zero_doppler, "master");
            EXPECT_NEAR(zd_post.para_km, zd_pre.para_km, 0.01e-3);  // 1 cm
            EXPECT_NEAR(zd_post.perp_km, zd_pre.perp_km, 0.01e-3);
            // The fixed look takes the slave where it was catalogued, 75 km along.
            const pair_result fixed_pre = compute_pair(master.v, pre.v, look_geometry::fixed_look, "master");
            const pair_result fixed_post = compute_pair(master.v, post.v, look_geometry::fixed_look, "master");
            EXPECT_GT(std::fabs(fixed_post.perp_km - fixed_pre.perp_km), 0.1);  // 100 m
            // With both states at about the same place the two geometries differ by
            // under a metre in Bperp: their look planes differ by the turn that the
            // Earth's rotation gives the Earth-fixed velocity.
            EXPECT_NEAR(fixed_pre.perp_km, zd_pre.perp_km, 1e-3);
            EXPECT_GT(std::fabs(fixed_pre.perp_km - zd_pre.perp_km), 0.1e-3);
        }
    }
}

}  // namespace
