/*
 * Checks the engine's small numeric helpers: whole powers, conversion of a double to an int, zero
 * filling, and vectors and matrices addressed over a chosen index range. Calls expected to stop
 * the engine go through failure_of, which catches the engine_error and returns its status and text
 * as one string, so those expectations begin with status 1. Storage is written in full before it
 * is read back, then freed with the bounds it was made with.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/engine/failure.h"
#include "tarvel/engine/nr_util.h"

namespace {

TEST(Ipow, WholePowersByRepeatedMultiplication) {
    struct case_ { const char* name; double x; int n; double expected; };
    const case_ cases[] = {
        {"zero power", 2.0, 0, 1.0},         {"zero to the zero", 0.0, 0, 1.0},
        {"cube", 2.0, 3, 8.0},               {"negative power", 2.0, -2, 0.25},
        {"negative base, odd", -3.0, 3, -27.0}, {"square", 1.5, 2, 2.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison works because these bases and results are exact in binary, such as 1.5
        // * 1.5 = 2.25.
        EXPECT_EQ(ipow(c.x, c.n), c.expected);
    }
    EXPECT_TRUE(std::isinf(ipow(0.0, -1)));
}

TEST(Rtoi, ReturnsTheWholeNumberHeld) {
    struct case_ { const char* name; double r; int expected; };
    // The last two cases are off by 5e-6 and 1e-6, which still counts as whole.
    const case_ cases[] = {
        {"positive whole", 4.0, 4},      {"zero", 0.0, 0},
        {"negative whole", -1.0, -1},    {"just below a whole", 4.0 - 5e-6, 4},
        {"just above a negative whole", -3.0 + 1e-6, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rtoi(c.r), c.expected);
    }
}

TEST(Rtoi, StopsOnValuesThatHoldNoWholeNumber) {
    // Rounded away from zero: 4 + 2e-5 becomes 5, which differs by almost 1.
    EXPECT_EQ(failure_of([] { rtoi(4.0 + 2e-5); }), "1 stdout different!(m16.rtoi) r=  4.000020000000000e+00 ir=5\n");
    EXPECT_EQ(failure_of([] { rtoi(2.5); }), "1 stdout different!(m16.rtoi) r=  2.500000000000000e+00 ir=3\n");
    EXPECT_EQ(failure_of([] { rtoi(std::nan("")); }), "1 stdout different!(m16.rtoi) r=                    nan ir=0\n");
    // NaN is reported as 0 and 1e30 as the largest int; a plain cast of either would be undefined
    // behaviour.
    EXPECT_EQ(failure_of([] { rtoi(1e30); }), "1 stdout different!(m16.rtoi) r=  1.000000000000000e+30 ir=2147483647\n");
}

TEST(SetZeroDouble, ClearsExactlyTheFirstNElements) {
    double v[1001];
    for (double& x : v) x = 7.0;
    // Zero and negative counts must write nothing, so v[0] keeps its 7.
    set_zero_double(v, 0);
    set_zero_double(v, -3);
    EXPECT_EQ(v[0], 7.0);
    // The array has 1001 elements, so v[1000] shows a write one past the count.
    set_zero_double(v, 1000);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[999], 0.0);
    EXPECT_EQ(v[1000], 7.0);
}

TEST(Dvector, AddressesItsWholeIndexRange) {
    struct range { int lo, hi; };
    for (const range r : {range{0, 10}, range{0, 0}, range{1, 5}, range{-3, 2}}) {
        SCOPED_TRACE(testing::Message() << r.lo << ".." << r.hi);
        double* v = dvector(r.lo, r.hi);
        for (int i = r.lo; i <= r.hi; ++i) v[i] = i * 1.5;
        for (int i = r.lo; i <= r.hi; ++i) EXPECT_EQ(v[i], i * 1.5);
        free_dvector(v, r.lo);
    }
}

TEST(Dmatrix, RowsAndColumnsOverTheirRanges) {
    double** m = dmatrix(0, 6, 0, 3);
    // With j at most 3, 10 * i + j differs for each cell, so cells sharing storage would show.
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 3; ++j) m[i][j] = 10 * i + j;
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 3; ++j) EXPECT_EQ(m[i][j], 10 * i + j);
    // Rows are separate blocks: writing one never touches another.
    EXPECT_NE(m[0], m[1]);
    free_dmatrix(m, 0, 6, 0);

    double** shifted = dmatrix(-2, 1, 3, 4);
    for (int i = -2; i <= 1; ++i)
        for (int j = 3; j <= 4; ++j) shifted[i][j] = i * j;
    for (int i = -2; i <= 1; ++i)
        for (int j = 3; j <= 4; ++j) EXPECT_EQ(shifted[i][j], i * j);
    free_dmatrix(shifted, -2, 1, 3);
}

TEST(Nrerror, ReportsOnStandardErrorWithStatusOne) {
    const std::string report =
        "1 stderr Numerical Recipes run-time error...\nallocation failure in dvector()\n...now exiting to system...\n";
    EXPECT_EQ(failure_of([] { nrerror("allocation failure in dvector()"); }), report);
    // A range that cannot be allocated ends the program the same way.
    EXPECT_EQ(failure_of([] { dvector(0, -5); }), report);
}

}  // namespace
