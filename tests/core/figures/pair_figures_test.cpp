// Pair figures: one pair worked by hand, the formulas against an exact evaluation of a
// realistic geometry on the ellipsoid (GeographicLib), signs, the zero baseline and
// the domain of the inputs.
#include <gtest/gtest.h>

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>

#include <array>
#include <cmath>

#include "tarvel/figures/pair_figures.h"

namespace {

using tarvel::coherence_model;
using tarvel::compute_figures;
using tarvel::figures_error;

// One pair worked by hand: lambda = 0.2360571 m (1270 MHz), R = 850 km, incidence
// 38 deg, Bperp = 500 m, range bandwidth 28 MHz, 46 days, the L-band defaults.
//   sin 38 = 0.6156615, tan 38 = 0.7812856
//   h_a  = 0.2360571 * 850000 * 0.6156615 / (2 * 500) = 200648.535 * 0.6156615 / 1000 = 123.5316 m
//   B_c  = 0.2360571 * (28e6 / 299792458) * 850000 * 0.7812856
//        = 0.2360571 * 0.09339794 * 850000 * 0.7812856 = 14641.42 m
//   |Bperp| / B_c = 500 / 14641.42 = 0.0341497
//   temporal = (1 - 0.2) exp(-46 / 200) + 0.2 = 0.8 * 0.7945336 + 0.2 = 0.8356269
//   coherence = (1 - 0.0341497) * 0.8356269 = 0.8070905
TEST(PairFigures, HandWorkedPair) {
    const auto f = compute_figures({46, 500, 850000, 38}, {0.2360571, 28e6}, *tarvel::default_coherence("L"));
    ASSERT_TRUE(f.height_of_ambiguity_m);
    EXPECT_NEAR(*f.height_of_ambiguity_m, 123.5316, 1e-4);
    EXPECT_NEAR(f.critical_baseline_m, 14641.42, 1e-2);
    EXPECT_NEAR(f.bperp_critical_ratio, 0.0341497, 1e-7);
    EXPECT_NEAR(f.coherence, 0.8070905, 1e-7);
}

TEST(PairFigures, SignsAndSymmetry) {
    const coherence_model m = *tarvel::default_coherence("C");
    const auto pos = compute_figures({12, 80, 880000, 39}, {0.05546576, 42.8e6}, m);
    const auto neg = compute_figures({-12, -80, 880000, 39}, {0.05546576, 42.8e6}, m);
    ASSERT_TRUE(pos.height_of_ambiguity_m && neg.height_of_ambiguity_m);
    EXPECT_GT(*pos.height_of_ambiguity_m, 0);
    EXPECT_DOUBLE_EQ(*neg.height_of_ambiguity_m, -*pos.height_of_ambiguity_m);  // signed with Bperp
    EXPECT_DOUBLE_EQ(neg.critical_baseline_m, pos.critical_baseline_m);
    EXPECT_DOUBLE_EQ(neg.bperp_critical_ratio, pos.bperp_critical_ratio);  // |Bperp|
    EXPECT_DOUBLE_EQ(neg.coherence, pos.coherence);                        // |Bperp|, |Btemp|
}

TEST(PairFigures, ZeroBaselineHasNoHeightOfAmbiguity) {
    const auto f = compute_figures({0, 0.0, 850000, 38}, {0.2360571, 28e6}, {0.9, 0.3, 100});
    EXPECT_FALSE(f.height_of_ambiguity_m);
    EXPECT_EQ(f.bperp_critical_ratio, 0);
    EXPECT_DOUBLE_EQ(f.coherence, 0.9);  // no spatial loss, gamma0 at zero time
    const auto minus_zero = compute_figures({0, -0.0, 850000, 38}, {0.2360571, 28e6}, {0.9, 0.3, 100});
    EXPECT_FALSE(minus_zero.height_of_ambiguity_m);
}

TEST(PairFigures, CoherenceLimits) {
    const coherence_model m{0.9, 0.3, 100};
    const double bc = tarvel::critical_baseline(0.2360571, 14e6, 850000, 38);
    // At and beyond the critical baseline the common spectrum is gone.
    EXPECT_EQ(compute_figures({10, bc, 850000, 38}, {0.2360571, 14e6}, m).coherence, 0);
    EXPECT_EQ(compute_figures({10, -2 * bc, 850000, 38}, {0.2360571, 14e6}, m).coherence, 0);
    // Long times approach the long-term coherence; the temporal term never drops below it.
    EXPECT_NEAR(tarvel::temporal_coherence(1e5, m), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(tarvel::temporal_coherence(-100, m), (0.9 - 0.3) * std::exp(-1.0) + 0.3);
}

TEST(PairFigures, BandDefaults) {
    const auto l = tarvel::default_coherence("L");
    const auto c = tarvel::default_coherence("C");
    ASSERT_TRUE(l && c);
    EXPECT_EQ(*l, (coherence_model{1.0, 0.2, 200.0}));
    // C band: the L-band decay time scaled by the squared wavelength ratio, rounded.
    EXPECT_NEAR(c->tau_days, 200.0 * std::pow(0.05546576 / 0.2360571, 2), 0.1);
    EXPECT_FALSE(tarvel::default_coherence("X"));
    EXPECT_FALSE(tarvel::default_coherence("l"));
}

TEST(PairFigures, InputsOutOfTheirDomainAreRefused) {
    const tarvel::pair_geometry g{10, 100, 850000, 38};
    const tarvel::sensor_band s{0.2360571, 28e6};
    const coherence_model m{1, 0.2, 200};
    struct case_ { tarvel::pair_geometry g; tarvel::sensor_band s; coherence_model m; };
    const case_ cases[] = {
        {{10, 100, 0, 38}, s, m},          {{10, 100, -1, 38}, s, m},
        {{10, 100, 850000, 0}, s, m},      {{10, 100, 850000, 90}, s, m},
        {{10, 100, 850000, -5}, s, m},     {{10, NAN, 850000, 38}, s, m},
        {{NAN, 100, 850000, 38}, s, m},    {g, {0, 28e6}, m},
        {g, {0.2360571, 0}, m},            {g, {0.2360571, INFINITY}, m},
        {g, s, {1.1, 0.2, 200}},           {g, s, {0.5, 0.6, 200}},
        {g, s, {1, -0.1, 200}},            {g, s, {1, 0.2, 0}},
        {g, s, {1, 0.2, NAN}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(compute_figures(cases[i].g, cases[i].s, cases[i].m), figures_error);
    }
    EXPECT_NO_THROW(compute_figures(g, s, m));
}

// ---------------------------------------------------------------------------------
// Independent evaluation on the WGS84 ellipsoid: a satellite 692 km above 35 N 139 E,
// a ground point 280 km east of its nadir (found along the geodesic), the slave placed
// off the master across its line of sight. The slant range, the incidence angle at
// the ground point (ellipsoid normal), the height of ambiguity (the height at which
// the interferometric phase of a point at the master's range has turned by 2 pi) and
// the spectral shift are computed with exact distances, not with the formulas.

using vec = std::array<double, 3>;
vec sub(const vec& a, const vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
vec add(const vec& a, const vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
vec mul(const vec& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
double dot(const vec& a, const vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const vec& a) { return std::sqrt(dot(a, a)); }
vec unit(const vec& a) { return mul(a, 1 / norm(a)); }

struct scene_geometry {
    vec sat, ground, normal;
    double range = 0, incidence_deg = 0;
};

scene_geometry realistic_geometry(double ground_distance_m) {
    const auto& earth = GeographicLib::Geocentric::WGS84();
    const auto& geod = GeographicLib::Geodesic::WGS84();
    scene_geometry g;
    earth.Forward(35.0, 139.0, 691650.0, g.sat[0], g.sat[1], g.sat[2]);
    double lat = 0, lon = 0;
    geod.Direct(35.0, 139.0, 90.0, ground_distance_m, lat, lon);
    vec up;
    earth.Forward(lat, lon, 0.0, g.ground[0], g.ground[1], g.ground[2]);
    earth.Forward(lat, lon, 1.0, up[0], up[1], up[2]);
    g.normal = unit(sub(up, g.ground));
    g.range = norm(sub(g.sat, g.ground));
    g.incidence_deg = std::acos(dot(g.normal, unit(sub(g.sat, g.ground)))) * 180 / M_PI;
    return g;
}

double height_above_ellipsoid(const vec& p) {
    double lat = 0, lon = 0, h = 0;
    GeographicLib::Geocentric::WGS84().Reverse(p[0], p[1], p[2], lat, lon, h);
    return h;
}

TEST(PairFiguresIndependent, HeightOfAmbiguityAndCriticalBaselineFromExactGeometry) {
    const double lambda = 0.2360571, bandwidth = 28e6;
    for (const double ground_distance : {220e3, 280e3, 420e3}) {
        for (const double bperp : {-900.0, -150.0, 300.0, 1200.0}) {
            SCOPED_TRACE(testing::Message() << ground_distance << " m, Bperp " << bperp);
            const scene_geometry g = realistic_geometry(ground_distance);
            ASSERT_GT(g.incidence_deg, 15);
            ASSERT_LT(g.incidence_deg, 50);

            // Unit vectors in the plane of the line of sight and the normal: u from the
            // master to the ground, w across it, pointing up.
            const vec u = unit(sub(g.ground, g.sat));
            const vec w = unit(sub(g.normal, mul(u, dot(g.normal, u))));
            // The slave off the master across the line of sight by |Bperp|.
            const vec slave = sub(g.sat, mul(w, bperp));

            // A point on the master's range sphere, turned by alpha from the ground point.
            const auto point = [&](double alpha) {
                return add(g.sat, mul(add(mul(u, std::cos(alpha)), mul(w, std::sin(alpha))), g.range));
            };
            const auto phase = [&](double alpha) {
                const vec p = point(alpha);
                return 4 * M_PI / lambda * (norm(sub(slave, p)) - norm(sub(g.sat, p)));
            };
            // The alpha where the phase has turned by 2 pi (upwards: alpha > 0).
            const double phi0 = phase(0);
            double lo = 0, hi = 0.01;
            while (std::fabs(phase(hi) - phi0) < 2 * M_PI) hi *= 2;
            for (int i = 0; i < 200; ++i) {
                const double mid = (lo + hi) / 2;
                (std::fabs(phase(mid) - phi0) < 2 * M_PI ? lo : hi) = mid;
            }
            const double exact_ha = height_above_ellipsoid(point(lo)) - height_above_ellipsoid(point(0));

            // Spectral shift: the ground wavenumber 4 pi f sin(incidence) / c of the two
            // passes must match; the frequency offset that does it, over the bandwidth,
            // is |Bperp| / B_c.
            const double inc_master = std::acos(dot(g.normal, unit(sub(g.sat, g.ground))));
            const double inc_slave = std::acos(dot(g.normal, unit(sub(slave, g.ground))));
            const double f0 = tarvel::k_speed_of_light / lambda;
            const double shift = f0 * std::fabs(std::sin(inc_master) / std::sin(inc_slave) - 1);

            const auto f = compute_figures({0, bperp, g.range, g.incidence_deg}, {lambda, bandwidth}, {1, 0.2, 200});
            ASSERT_TRUE(f.height_of_ambiguity_m);
            EXPECT_NEAR(std::fabs(*f.height_of_ambiguity_m), std::fabs(exact_ha), std::fabs(exact_ha) * 0.01);
            EXPECT_EQ(*f.height_of_ambiguity_m > 0, bperp > 0);
            EXPECT_NEAR(f.bperp_critical_ratio, shift / bandwidth, shift / bandwidth * 0.01);
        }
    }
}

}  // namespace
