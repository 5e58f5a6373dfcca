// Baselines of realistic orbit pairs against an independent evaluation of the same
// geometry: the ground point found by bisection over the off-nadir angle instead of
// Newton's method, the split by projection instead of cross products.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/core/geo/reference_geometry.h"
#include "tarvel/engine/tarvel1.h"
#include "tarvel/geo/vec3.h"

namespace {

using ref::circular;
using ref::k_a;
using ref::orbit_state;
using ref::unit;
using tarvel::vec3;

struct reference { double para, perp; };

reference independent_baselines(const orbit_state& m, vec3 slave) {
    const ref::split s = ref::split_of(m.r, ref::fixed_look_ground_point(m), slave);
    return {s.para, s.perp};
}

TEST(Accuracy, RealisticPairsAgreeToTheMillimetre) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> node(0, 2 * M_PI), unif(-1, 1), log_len(std::log(0.01e-3), std::log(3.0));
    const double incl = 98.0 * M_PI / 180;
    int cases = 0;
    for (double u_deg : {-70.0, -30.0, 10.0, 50.0, 120.0, 170.0, 220.0, 260.0}) {  // both hemispheres, both directions
        for (int k = 0; k < 25; ++k, ++cases) {
            const orbit_state m = circular(k_a + 700 + 10 * unif(rng), incl, node(rng), u_deg * M_PI / 180);
            const double len = std::exp(log_len(rng));  // 1 cm to 3 km
            const vec3 slave = m.r + len * unit(vec3{unif(rng), unif(rng), unif(rng)});
            const tarvel::engine::pair_result r = tarvel::engine::compute_pair(
                {m.r, m.v_ef}, {slave, {0, 0, 0}}, tarvel::look_geometry::fixed_look, "master");
            const double para = r.para_km, perp = r.perp_km;
            const reference ref = independent_baselines(m, slave);
            SCOPED_TRACE(testing::Message() << "u " << u_deg << " case " << k << " |B| " << len);
            EXPECT_NEAR(para, ref.para, 0.5e-6);  // km: half the last printed digit
            EXPECT_NEAR(perp, ref.perp, 0.5e-6);
        }
    }
    EXPECT_EQ(cases, 200);
}

TEST(Accuracy, PrintedThroughTheProgram) {
    testsupport::scratch_dir dir;
    const orbit_state m = circular(k_a + 700, 98.0 * M_PI / 180, 1.1, -0.4);
    const vec3 slave = m.r + vec3{0.120, -0.850, 0.310};
    auto write_state = [&](const char* name, vec3 r, vec3 v) {
        char text[256];
        std::snprintf(text, sizeof text, "7\n%.17g\n%.17g\n%.17g\n%.17g\n%.17g\n%.17g\n", r.x, r.y, r.z, v.x, v.y, v.z);
        testsupport::write_file(dir / name, text);
    };
    write_state("m.dat", m.r, m.v_ef);
    write_state("s.dat", slave, m.v_ef);
    const auto run = testsupport::run_program(dir.path(), ENGINE_EXE, {"m.dat", "s.dat"});
    ASSERT_EQ(run.exit_code, 0);
    double para = 0, perp = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str(), "%lf\n%lf", &para, &perp), 2);
    const reference ref = independent_baselines(m, slave);
    EXPECT_NEAR(para, ref.para, 1e-6);  // one unit of the last printed digit
    EXPECT_NEAR(perp, ref.perp, 1e-6);
}

}  // namespace
