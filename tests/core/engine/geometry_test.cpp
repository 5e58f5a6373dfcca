// Scan point search and baseline decomposition, checked by their geometric properties.
#include <gtest/gtest.h>

#include <cmath>

#include "tarvel/engine/baseline.h"
#include "tarvel/engine/earth.h"
#include "tests/core/engine/failure.h"
#include "tarvel/engine/model.h"
#include "tarvel/engine/scan.h"
#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/vec3.h"

namespace {

using namespace tarvel::engine;
using tarvel::orbit_state;
using tarvel::unit;
using tarvel::vec3;

// A pair's engine states with the engine's fixed parameters.
struct pair_state {
    model_parameters facter = set_model_parameters();
    orbit_state master, slave;
    void set_master(vec3 p, vec3 v) { master = set_state({p, v}); }
    void set_slave(vec3 p) { slave = set_state({p, {0, 0, 0}}); }
};

// A satellite some 650 km above the ellipsoid at 30° N, heading north-west.
struct scan_case : testing::Test {
    pair_state st;
    vec3 P, n_hat, t_hat;
    double h = 0;
    static constexpr double rho = 870.0;
    void SetUp() override {
        const double lat = 30 * M_PI / 180, lon = 40 * M_PI / 180, r = 6372.8 + 650;
        P = {r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), r * std::sin(lat)};
        const vec3 north{-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
        const vec3 east{-std::sin(lon), std::cos(lon), 0};
        st.set_master(P, 7.4 * north - 1.2 * east);
        const vec3 V = st.master.v;
        n_hat = unit(cross(V, P));
        t_hat = cross(unit(P), n_hat);
        h = earth_r2(P, 1).point.h;
    }
    vec3 ground(int* passes = nullptr) {
        const scan_result r = scan_point_search(st.facter, st.master, rho);
        if (passes) *passes = r.passes;
        return r.ground;
    }
    double ellipsoid_residual(vec3 G) const {
        const double a = 6378.137, b = 6356.7523141;
        return G.x * G.x - a * a + G.y * G.y + a * a / (b * b) * G.z * G.z;
    }
};

TEST_F(scan_case, FindsTheRightLookingPointAtTheSlantRange) {
    ASSERT_NEAR(h, 650, 5);
    int passes = 0;
    const vec3 G = ground(&passes);
    EXPECT_EQ(passes, 4);
    EXPECT_NEAR(norm(G - P), rho, 1e-9);
    EXPECT_NEAR(dot(G - P, t_hat), 0.0, 1e-9);
    EXPECT_GT(dot(G - P, n_hat), 0.0);
    EXPECT_LT(std::fabs(ellipsoid_residual(G)), 1e-5);  // km²
    const double off_nadir = std::acos(dot(G - P, -1.0 * unit(P)) / rho);
    EXPECT_LT(off_nadir, std::acos(h / rho));
    // The master's ground point is the search's, unchanged.
    const vec3 D = doppler_cal4z(rho, st.master, st.facter);
    EXPECT_EQ(D.x, G.x);
    EXPECT_EQ(D.y, G.y);
    EXPECT_EQ(D.z, G.z);
    // A model selector other than 4 is refused.
    st.facter.model = 3;
    EXPECT_EQ(failure_of([&] { doppler_cal4z(rho, st.master, st.facter); }), "1 unsupported model selector 3\n");
}

TEST_F(scan_case, LookSideMirrorsThePoint) {
    const vec3 right = ground();
    st.facter.look_side = -1.0;
    const vec3 left = ground();
    EXPECT_LT(dot(left - P, n_hat), 0.0);
    EXPECT_NEAR(dot(left - P, n_hat), -dot(right - P, n_hat), 1.0);  // km
    EXPECT_NEAR(norm(left - P), rho, 1e-9);
}

TEST_F(scan_case, RollKeepsThePointPitchAndYawMoveItAlongTrack) {
    const vec3 base = ground();
    st.facter.roll_rad = 0.05;
    EXPECT_NEAR(norm(ground() - base), 0.0, 1e-6);
    st.facter.roll_rad = 0.0;
    for (double model_parameters::*angle : {&model_parameters::pitch_rad, &model_parameters::yaw_rad}) {
        st.facter.*angle = 0.02;
        const vec3 moved = ground();
        EXPECT_GT(std::fabs(dot(moved - P, t_hat)), 1.0);
        EXPECT_NEAR(norm(moved - P), rho, 1e-9);
        st.facter.*angle = 0.0;
    }
}

TEST_F(scan_case, RangesOutsideTheEllipsoid) {
    // Shorter than the height: no start angle, the point stays at the origin.
    const scan_result shorter = scan_point_search(st.facter, st.master, h * 0.9);
    EXPECT_EQ(shorter.passes, 0);
    EXPECT_EQ(shorter.ground.x, 0.0);
    EXPECT_EQ(shorter.ground.y, 0.0);
    EXPECT_EQ(shorter.ground.z, 0.0);
    // Beyond the far side of the Earth: 31 passes, a point off the ellipsoid.
    const scan_result far = scan_point_search(st.facter, st.master, 20000.0);
    EXPECT_EQ(far.passes, 31);
    EXPECT_GT(std::fabs(ellipsoid_residual(far.ground)), 1.0);
}

// Baseline split for a master on the x axis looking at a ground point in the x-y
// plane at positive y.
struct split_case : testing::Test {
    pair_state st;
    vec3 M{7000, 0, 0}, G{6300, 500, 0};
    void SetUp() override { st.set_master(M, {0, 0, 7.5}); }
    std::pair<double, double> split(vec3 slave) {
        st.set_slave(slave);
        const baselines b = base_cal1(st.master, st.slave, G);
        return {b.para_km, b.perp_km};
    }
};

TEST_F(split_case, SignConventions) {
    const auto [para_below, perp_below] = split(M - vec3{0.1, 0, 0});
    EXPECT_LT(para_below, 0.0);
    EXPECT_GT(perp_below, 0.0);
    EXPECT_NEAR(para_below * para_below + perp_below * perp_below, 0.01, 1e-12);

    const auto [para_y, perp_y] = split(M - vec3{0, 0.1, 0});
    EXPECT_GT(para_y, 0.0);
    EXPECT_GT(perp_y, 0.0);

    const auto [para_z, perp_z] = split(M + vec3{0, 0, 0.1});
    EXPECT_NEAR(para_z, 0.0, 1e-15);
    EXPECT_NEAR(perp_z, 0.0, 1e-15);
}

TEST_F(split_case, SlaveMovedAlongEachAxis) {
    const look_vectors n = normal_vectors(G - M, st.master, G);
    const vec3 u_hat = n.u_hat, p_hat = n.p_hat;
    EXPECT_GT(dot(p_hat, M), 0.0);  // away from the Earth's centre
    const double k = 1.234;
    const auto [para_u, perp_u] = split(M - k * u_hat);
    EXPECT_NEAR(para_u, k, 1e-12);
    EXPECT_NEAR(perp_u, 0, 1e-12);
    const auto [para_p, perp_p] = split(M - k * p_hat);
    EXPECT_NEAR(para_p, 0, 1e-12);
    EXPECT_NEAR(perp_p, k, 1e-12);
    const auto [para_n, perp_n] = split(M + k * unit(cross(M, G)));
    EXPECT_NEAR(para_n, 0, 1e-12);
    EXPECT_NEAR(perp_n, 0, 1e-12);
    const auto [para_0, perp_0] = split(M);
    EXPECT_EQ(para_0, 0.0);
    EXPECT_EQ(perp_0, 0.0);
}

TEST(SetState, InertialVelocityAddsTheEarthsRotation) {
    pair_state st;
    st.set_master({7000, 0, 0}, {0, 7.0, 0});
    EXPECT_EQ(st.master.v.x, 0.0);
    EXPECT_DOUBLE_EQ(st.master.v.y, 7.0 + tarvel::k_earth_rotation_rad_s * 7000);
    EXPECT_EQ(st.master.v.z, 0.0);
    // The engine's fixed settings: the scan point search on GRS80, looking right,
    // no attitude, the search ellipsoid's b as stored (6356.7523141, not ...142).
    const model_parameters m = set_model_parameters();
    EXPECT_EQ(m.model, 4);
    EXPECT_EQ(m.ellipsoid_choice, 1);
    EXPECT_EQ(m.look_side, 1.0);
    EXPECT_EQ(m.yaw_rad, 0.0);
    EXPECT_EQ(m.roll_rad, 0.0);
    EXPECT_EQ(m.pitch_rad, 0.0);
    EXPECT_EQ(m.search.a, 6378.137);
    EXPECT_EQ(m.search.b, 6356.7523141);
}

TEST(NormalVectors, DegenerateGeometryStops) {
    pair_state st;
    st.set_master({7000, 0, 0}, {0, 7.0, 0});
    const std::string degenerate = "1 degenerate geometry: the line of sight to the ground point is undefined\n";
    EXPECT_EQ(failure_of([&] { normal_vectors({0, 0, 0}, st.master, {7000, 0, 0}); }), degenerate);
    // A ground point below the master.
    EXPECT_EQ(failure_of([&] { normal_vectors({-700, 0, 0}, st.master, {6300, 0, 0}); }), degenerate);
}

}  // namespace
