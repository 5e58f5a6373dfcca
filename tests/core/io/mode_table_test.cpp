// The observation mode table: the importer's growing table (numbers found by mode and
// polarisation, and by off-nadir angle when that counts; new rows from the lowest free
// number; the text rewritten with them at its end) and the reader both sides share.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "tarvel/io/mode_table.h"

namespace {

constexpr bool angle = true, no_angle = false;

TEST(ModeTable, NumbersFoundAndGiven) {
    // The shipped rows, a site's row at 100, an earlier import at 101 and a line that is
    // not a row; the last line without its line end.
    tarvel::mode_table t("7,FBS,HH,1,34.3\n100,XYZ,HH,1,20.0\n101,WD1,HH+HV,1,34.9\r\nnot a row\n102,IW,VV+VH,1,34.6");
    EXPECT_EQ(t.number_for("WD1", "HH+HV", 34.9, angle), 101);  // the angle counts
    EXPECT_EQ(t.number_for("WD1", "HH+HV", 32.4, angle), 103);  // a new beam
    EXPECT_EQ(t.number_for("WD1", "HH", 34.9, angle), 104);
    EXPECT_EQ(t.number_for("IW", "VV+VH", 35.3, no_angle), 102);  // the angle does not
    EXPECT_EQ(t.number_for("EW", "HH+HV", 28.1, no_angle), 105);
    EXPECT_EQ(t.number_for("WD1", "HH+HV", 32.4, angle), 103);  // now found
    EXPECT_EQ(t.added().size(), 3u);
    EXPECT_EQ(t.text(),
              "7,FBS,HH,1,34.3\n100,XYZ,HH,1,20.0\n101,WD1,HH+HV,1,34.9\r\nnot a row\n102,IW,VV+VH,1,34.6\n"
              "103,WD1,HH+HV,1,32.4\n104,WD1,HH,1,34.9\n105,EW,HH+HV,1,28.1\n");
}

// Only a row the driver's lookup finds by its number gives that number: not one whose
// number is written otherwise, nor one after another row of its number, nor one whose
// fields lie beyond the lookup's line length. Their numbers stay taken.
TEST(ModeTable, NumbersOnlyOfRowsTheLookupFinds) {
    const std::string long_scan(300, '1');
    const std::string table = "0100,WD1,HH+HV,1,34.9\n7,FBS,HH,1,34.3\n7,SM1,HH,1,30.0\n101,IW,VV,1" + long_scan +
                              ",0.0\n 102,EW,HH,1,20.0\n";
    tarvel::mode_table t(table);
    EXPECT_EQ(t.number_for("FBS", "HH", 34.3, angle), 7);
    // 100 is taken; 101 (the lookup sees no row there) and " 102" (no number) are free.
    EXPECT_EQ(t.number_for("WD1", "HH+HV", 34.9, angle), 101);
    EXPECT_EQ(t.number_for("SM1", "HH", 30.0, angle), 102);
    EXPECT_EQ(t.number_for("IW", "VV", 0.0, no_angle), 103);
    EXPECT_EQ(t.number_for("EW", "HH", 20.0, angle), 104);
    const std::string text = t.text();
    for (const auto& [number, mode] : {std::pair{"7", "FBS"}, {"101", "WD1"}, {"102", "SM1"}, {"103", "IW"},
                                       {"104", "EW"}}) {
        tarvel::ondrel_entry e;
        ASSERT_TRUE(tarvel::find_ondrel_entry(text, number, e)) << number;
        EXPECT_EQ(e.mode, mode) << number;
    }
}

// A row whose off-nadir angle the lookup does not show as a finite number is no
// scene's row, whatever the scene's angle and whether the angle counts (NaN compares
// unequal to nothing a "differs by more than" test asks); the angle is compared as the
// lookup shows it, in its first k_ondrel_nadir_max characters.
TEST(ModeTable, RowsWithoutAReadableAngleMatchNoScene) {
    struct angle_case {
        const char* field;
        bool readable;  // shown as a finite number: an IW VV+VH scene (angle not counted) matches
        bool equal;     // and shown as 34.9: a WD1 HH+HV scene at 34.9 degrees matches
    };
    const angle_case cases[] = {
        {"34.9", true, true},           {"34.9\r", true, true},    {"34.90", true, true},
        {"34.90000001", true, true},    {"34.89999999", true, false}, {"20.0", true, false},
        {"nan", false, false},          {"NaN", false, false},      {"-nan", false, false},
        {"inf", false, false},          {"1e400", false, false},    {"", false, false},
        {"wide", false, false},         {"34.9 deg", false, false}, {"34.9,1", false, false},
        {" 34.9", false, false},        {"3.49e1", false, false},
    };
    for (const angle_case& c : cases) {
        SCOPED_TRACE(std::string("angle '") + c.field + "'");
        const std::string table = std::string("100,WD1,HH+HV,1,") + c.field + "\n101,IW,VV+VH,1," + c.field + "\n";
        tarvel::mode_table t(table);
        EXPECT_EQ(t.number_for("WD1", "HH+HV", 34.9, angle), c.equal ? 100 : 102);
        EXPECT_EQ(t.number_for("IW", "VV+VH", 36.1, no_angle), c.readable ? 101 : 103);
        // Every number given shows a finite angle in the lookup.
        for (const int n : {*t.number_for("WD1", "HH+HV", 34.9, angle), *t.number_for("IW", "VV+VH", 36.1, no_angle)}) {
            tarvel::ondrel_entry e;
            ASSERT_TRUE(tarvel::find_ondrel_entry(t.text(), std::to_string(n), e));
            std::string shown = e.nadir;
            if (!shown.empty() && shown.back() == '\r') shown.pop_back();
            std::size_t used = 0;
            EXPECT_NO_THROW(EXPECT_TRUE(std::isfinite(std::stod(shown, &used))));
            EXPECT_EQ(used, shown.size()) << shown;
        }
    }
}

TEST(ModeTable, NumbersRunOut) {
    tarvel::mode_table t("");
    for (int n = tarvel::k_first_import_number; n <= tarvel::k_last_import_number; ++n)
        ASSERT_EQ(t.number_for("SM1", "HH", 10.0 + (n - 100) * 0.1, angle), n);
    EXPECT_FALSE(t.number_for("SM1", "HH", 5.0, angle));
    EXPECT_EQ(t.number_for("SM1", "HH", 10.0, angle), 100);
}

// A row the importer writes is found by the driver's lookup with the values written.
TEST(ModeTable, AddedRowsReadBackByTheLookup) {
    tarvel::mode_table t("7,FBS,HH,1,34.3\n");
    ASSERT_EQ(t.number_for("WB1", "HH", 27.15, angle), 100);
    ASSERT_EQ(t.number_for("PLR", "HH+HV+VH+VV", 21.5, angle), 101);
    const std::string text = t.text();
    tarvel::ondrel_entry e;
    ASSERT_TRUE(tarvel::find_ondrel_entry(text, "100", e));
    EXPECT_EQ(e.mode, "WB1");
    EXPECT_EQ(e.pol, "HH");
    EXPECT_EQ(e.scan, "1");
    EXPECT_EQ(e.nadir, "27.1");  // %.1f of 27.15 (binary 27.149999...)
    EXPECT_EQ(e.rate, "120Mbps");
    ASSERT_TRUE(tarvel::find_ondrel_entry(text, "101", e));
    EXPECT_EQ(e.pol, "*****");
    EXPECT_EQ(e.scan, "*");
    EXPECT_FALSE(tarvel::find_ondrel_entry(text, "0100", e));  // numbers compared as written
    EXPECT_EQ(tarvel::mode_table_row({5, "FBD", "HH+HV", 34.34}), "5,FBD,HH+HV,1,34.3\n");
}

}  // namespace
