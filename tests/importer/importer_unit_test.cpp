// The importer's mode table numbering (its times, ellipsoid point and interpolant are
// the core library's: tests/core).
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "importer/mode_table.h"

namespace {

using namespace importer;

scene_values scene(mission m, const char* mode, const char* pol, double nadir) {
    scene_values s;
    s.from = m;
    s.mode = mode;
    s.polarisation = pol;
    s.off_nadir_deg = nadir;
    return s;
}

TEST(ModeTable, NumbersFoundAndGiven) {
    // The shipped rows, a site's row at 100, an earlier import at 101 and a line that is
    // not a row; the last line without its line end.
    mode_table t("7,FBS,HH,1,34.3\n100,XYZ,HH,1,20.0\n101,WD1,HH+HV,1,34.9\r\nnot a row\n102,IW,VV+VH,1,34.6");
    EXPECT_EQ(t.number_for(scene(mission::alos2, "WD1", "HH+HV", 34.9)), 101);  // the angle counts
    EXPECT_EQ(t.number_for(scene(mission::alos2, "WD1", "HH+HV", 32.4)), 103);  // a new beam
    EXPECT_EQ(t.number_for(scene(mission::alos2, "WD1", "HH", 34.9)), 104);
    EXPECT_EQ(t.number_for(scene(mission::sentinel1, "IW", "VV+VH", 35.3)), 102);  // the angle does not
    EXPECT_EQ(t.number_for(scene(mission::sentinel1, "EW", "HH+HV", 28.1)), 105);
    EXPECT_EQ(t.number_for(scene(mission::alos2, "WD1", "HH+HV", 32.4)), 103);  // now found
    EXPECT_EQ(t.added().size(), 3u);
    EXPECT_EQ(t.text(),
              "7,FBS,HH,1,34.3\n100,XYZ,HH,1,20.0\n101,WD1,HH+HV,1,34.9\r\nnot a row\n102,IW,VV+VH,1,34.6\n"
              "103,WD1,HH+HV,1,32.4\n104,WD1,HH,1,34.9\n105,EW,HH+HV,1,28.1\n");
}

TEST(ModeTable, NumbersRunOut) {
    mode_table t("");
    for (int n = k_first_import_number; n <= k_last_import_number; ++n)
        ASSERT_EQ(t.number_for(scene(mission::alos2, "SM1", "HH", 10.0 + (n - 100) * 0.1)), n);
    EXPECT_FALSE(t.number_for(scene(mission::alos2, "SM1", "HH", 5.0)));
    EXPECT_EQ(t.number_for(scene(mission::alos2, "SM1", "HH", 10.0)), 100);
}

}  // namespace
