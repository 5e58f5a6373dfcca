// The zero-Doppler geometry on real orbits: the state vectors that the archive
// publishes for three Sentinel-1B IW SLC scenes of one frame (path 94, frame 210,
// ascending, over Fairbanks; CMR UMM-G granule records of the ASF archive,
// attributes SV_POSITION_PRE / SV_VELOCITY_PRE and SV_POSITION_POST /
// SV_VELOCITY_POST, Earth-fixed, m and m/s, taken 10 s apart):
//   S1B_IW_SLC__1SDV_20210102T032031_20210102T032058_024970_02F8C3_C081
//   S1B_IW_SLC__1SDV_20210114T032030_20210114T032057_025145_02FE61_454A
//   S1B_IW_SLC__1SDV_20210126T032030_20210126T032057_025320_0303F3_7BE5
#include <gtest/gtest.h>

#include <cmath>

#include "engine/orbit.h"
#include "engine/tarvel1.h"
#include "engine/vec3.h"

namespace {

struct scene {
    const char* date;
    double pre[6], post[6];  // m, m/s as published; the post state 10 s after the pre state
};

const scene k_scenes[] = {
    {"2021-01-02",
     {-2893767.065414, -1235752.268405, 6327528.043215, 4828.593801, 4922.268943, 3162.776438},
     {-2845284.115433, -1186496.621016, 6358798.348458, 4867.907153, 4928.758938, 3091.226142}},
    {"2021-01-14",
     {-2893725.563321, -1235772.278165, 6327540.675522, 4828.615891, 4922.252624, 3162.766956},
     {-2845242.394622, -1186516.792913, 6358810.884979, 4867.928786, 4928.742823, 3091.216457}},
    {"2021-01-26",
     {-2893709.242044, -1235768.184608, 6327545.175914, 4828.59494, 4922.291175, 3162.750859},
     {-2845226.283146, -1186512.31404, 6358815.223669, 4867.907754, 4928.781369, 3091.20021}},
};

// The engine's units: km and km/s.
struct state_km {
    double v[6];
    explicit state_km(const double si[6]) {
        for (int i = 0; i < 6; ++i) v[i] = si[i] / 1000;
    }
    orbit_state orbit() const { return {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}}; }
};

TEST(RealOrbits, TenSecondsOfPropagationReachTheNextPublishedState) {
    for (const scene& s : k_scenes) {
        SCOPED_TRACE(s.date);
        const orbit_state moved = propagate(state_km(s.pre).orbit(), 10.0);
        const orbit_state want = state_km(s.post).orbit();
        // Some 75 km of orbit; the force model leaves out the rest of the gravity field and drag.
        EXPECT_LT(norm(moved.r - want.r), 0.01e-3);  // 1 cm
        EXPECT_LT(norm(moved.v - want.v), 2e-6);     // 2 mm/s
    }
}

TEST(RealOrbits, OnlyZeroDopplerBaselinesDoNotDependOnWhereTheSlaveStateWasTaken) {
    for (int m = 1; m < 3; ++m) {
        for (int k = 0; k < m; ++k) {
            SCOPED_TRACE(testing::Message() << k_scenes[m].date << " with " << k_scenes[k].date);
            const state_km master(k_scenes[m].pre), pre(k_scenes[k].pre), post(k_scenes[k].post);
            const pair_result zd_pre = compute_pair(master.v, pre.v, geometry::zero_doppler, "master");
            const pair_result zd_post = compute_pair(master.v, post.v, geometry::zero_doppler, "master");
            EXPECT_NEAR(zd_post.para_km, zd_pre.para_km, 0.01e-3);  // 1 cm
            EXPECT_NEAR(zd_post.perp_km, zd_pre.perp_km, 0.01e-3);
            // The fixed look takes the slave where it was catalogued, 75 km along.
            const pair_result fixed_pre = compute_pair(master.v, pre.v, geometry::fixed_look, "master");
            const pair_result fixed_post = compute_pair(master.v, post.v, geometry::fixed_look, "master");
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
