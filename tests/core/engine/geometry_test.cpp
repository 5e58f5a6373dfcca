// Scan point search and baseline decomposition, checked by their geometric properties.
#include <gtest/gtest.h>

#include <cmath>

#include "tarvel/engine/baseline.h"
#include "tarvel/engine/earth.h"
#include "tests/core/engine/failure.h"
#include "tarvel/engine/model.h"
#include "tarvel/engine/nr_util.h"
#include "tarvel/engine/scan.h"
#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/vec3.h"

namespace {

using tarvel::vec3;

// A pair's working objects with the engine's fixed parameters.
struct pair_state {
    dvector_owner facter{0, k_model_size};
    dmatrix_owner master{0, k_state_rows, 0, k_state_cols};
    dmatrix_owner slave{0, k_state_rows, 0, k_state_cols};
    pair_state() { set_model_parameters(facter.v); }
    void set_master(vec3 p, vec3 v) {
        const double s[6] = {p.x, p.y, p.z, v.x, v.y, v.z};
        set_state(master.m, s);
    }
    void set_slave(vec3 p) {
        const double s[6] = {p.x, p.y, p.z, 0, 0, 0};
        set_state(slave.m, s);
    }
};

vec3 vel(double** d) { return {d[ST_VX][0], d[ST_VY][0], d[ST_VZ][0]}; }
using tarvel::unit;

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
        const vec3 V = vel(st.master.m);
        n_hat = unit(cross(V, P));
        t_hat = cross(unit(P), n_hat);
        double geo[GEO_SIZE];
        earth_r2(P.x, P.y, P.z, geo, 1);
        h = geo[GEO_H];
    }
    vec3 ground(int* passes = nullptr) {
        double G[3];
        const int n = scan_point_search(st.facter.v, st.master.m, rho, G);
        if (passes) *passes = n;
        return {G[0], G[1], G[2]};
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
    // The master's ground point reaches fdm[2..4] unchanged.
    double fdm[11] = {};
    doppler_cal4z(rho, st.master.m, st.facter.v, fdm);
    EXPECT_EQ(fdm[FDM_GX], G.x);
    EXPECT_EQ(fdm[FDM_GY], G.y);
    EXPECT_EQ(fdm[FDM_GZ], G.z);
}

TEST_F(scan_case, LookSideMirrorsThePoint) {
    const vec3 right = ground();
    st.facter.v[FM_LOOK_SIDE] = -1.0;
    const vec3 left = ground();
    EXPECT_LT(dot(left - P, n_hat), 0.0);
    EXPECT_NEAR(dot(left - P, n_hat), -dot(right - P, n_hat), 1.0);  // km
    EXPECT_NEAR(norm(left - P), rho, 1e-9);
}

TEST_F(scan_case, RollKeepsThePointPitchAndYawMoveItAlongTrack) {
    const vec3 base = ground();
    st.facter.v[FM_ROLL] = 0.05;
    EXPECT_NEAR(norm(ground() - base), 0.0, 1e-6);
    st.facter.v[FM_ROLL] = 0.0;
    for (int entry : {FM_PITCH, FM_YAW}) {
        SCOPED_TRACE(entry);
        st.facter.v[entry] = 0.02;
        const vec3 moved = ground();
        EXPECT_GT(std::fabs(dot(moved - P, t_hat)), 1.0);
        EXPECT_NEAR(norm(moved - P), rho, 1e-9);
        st.facter.v[entry] = 0.0;
    }
}

TEST_F(scan_case, RangesOutsideTheEllipsoid) {
    double G[3] = {1, 1, 1};
    // Shorter than the height: no start angle, the point stays at the origin.
    EXPECT_EQ(scan_point_search(st.facter.v, st.master.m, h * 0.9, G), 0);
    EXPECT_EQ(G[0], 0.0);
    EXPECT_EQ(G[1], 0.0);
    EXPECT_EQ(G[2], 0.0);
    // Beyond the far side of the Earth: 31 passes, a point off the ellipsoid.
    EXPECT_EQ(scan_point_search(st.facter.v, st.master.m, 20000.0, G), 31);
    const vec3 far{G[0], G[1], G[2]};
    EXPECT_GT(std::fabs(ellipsoid_residual(far)), 1.0);
}

// Baseline split for a master on the x axis looking at a ground point in the x-y
// plane at positive y.
struct split_case : testing::Test {
    pair_state st;
    vec3 M{7000, 0, 0}, G{6300, 500, 0};
    double fdm[11] = {};
    void SetUp() override {
        st.set_master(M, {0, 0, 7.5});
        fdm[FDM_GX] = G.x;
        fdm[FDM_GY] = G.y;
        fdm[FDM_GZ] = G.z;
    }
    std::pair<double, double> split(vec3 slave) {
        st.set_slave(slave);
        double para = 0, perp = 0;
        base_cal1(st.master.m, st.slave.m, fdm, &para, &perp);
        return {para, perp};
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
    double L[3] = {G.x - M.x, G.y - M.y, G.z - M.z}, Garr[3] = {G.x, G.y, G.z}, u[3], p[3];
    normal_vectors(L, st.master.m, Garr, u, p);
    const vec3 u_hat{u[0], u[1], u[2]}, p_hat{p[0], p[1], p[2]};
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
    EXPECT_EQ(vel(st.master.m).x, 0.0);
    EXPECT_DOUBLE_EQ(vel(st.master.m).y, 7.0 + tarvel::k_earth_rotation_rad_s * 7000);
    EXPECT_EQ(vel(st.master.m).z, 0.0);
    // Every entry of the parameter vector but the listed ones reads zero.
    for (int i = 0; i < k_model_size; ++i) {
        if (i == FM_MODEL || i == FM_ELLIPSOID || i == FM_LOOK_SIDE || i == FM_SEARCH_A || i == FM_SEARCH_B)
            continue;
        ASSERT_EQ(st.facter.v[i], 0.0) << i;
    }
    EXPECT_EQ(st.facter.v[FM_MODEL], 4.0);
    EXPECT_EQ(st.facter.v[FM_SEARCH_B], 6356.7523141);
}

TEST(NormalVectors, DegenerateGeometryStops) {
    pair_state st;
    st.set_master({7000, 0, 0}, {0, 7.0, 0});
    const std::string degenerate = "1 stdout degenerate geometry: the line of sight to the ground point is undefined\n";
    double L[3] = {0, 0, 0}, G[3] = {7000, 0, 0}, u[3], p[3];
    EXPECT_EQ(failure_of([&] { normal_vectors(L, st.master.m, G, u, p); }), degenerate);
    double L2[3] = {-700, 0, 0}, G2[3] = {6300, 0, 0};  // ground point below the master
    EXPECT_EQ(failure_of([&] { normal_vectors(L2, st.master.m, G2, u, p); }), degenerate);
}

}  // namespace
