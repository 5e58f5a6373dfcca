// The scene summary and scene state files: date and time forms, the orbit
// status code, the beam table number, and the exact texts of both files.
#include "tarvel/search/scene_files.h"
#include "tarvel/run/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(SceneFiles, DateNumberFromEitherSeparator) {
    const struct {
        const char* text;
        long date;  // 0: not a date of the expected form
    } cases[] = {
        {"2007-01-05", 20070105}, {"2007/01/05", 20070105}, {"1999.12.31", 19991231},
        {"0001-01-01", 10101},    {"2007-1-05", 0},         {"2007-01-5", 0},
        {"2007-01-05 ", 0},       {"07-01-05", 0},          {"2007-01-0x", 0},
        {"", 0},                  {"20070105", 0},          {"2007-01-+5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = scene_date_number(c.text);
        EXPECT_EQ(date.value_or(0), c.date);
    }
}

TEST(SceneFiles, TimeSplitAtItsSeparators) {
    const struct {
        const char* text;
        bool ok;
        const char *h, *m, *s, *f;
    } cases[] = {
        {"13:45:07.123", true, "13", "45", "07", "123"},
        {"13-45-07-123456", true, "13", "45", "07", "123456"},
        {"13:45:07.12", false, "", "", "", ""},  // fraction shorter than three digits
        {"13:45:07", false, "", "", "", ""},
        {"1:45:07.123", false, "", "", "", ""},
        {"13:45:07.1a3", false, "", "", "", ""},
        {"", false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = parse_scene_time(c.text);
        ASSERT_EQ(t.has_value(), c.ok);
        if (!t) continue;
        EXPECT_EQ(t->hours, c.h);
        EXPECT_EQ(t->minutes, c.m);
        EXPECT_EQ(t->seconds, c.s);
        EXPECT_EQ(t->fraction, c.f);
    }
}

TEST(SceneFiles, OrbitStatusCode) {
    const struct {
        const char* text;
        char code;
    } cases[] = {
        {"Precision", 'G'}, {"P", 'G'},      {"PxxxxD", 'G'}, {"RapidD", 'D'},
        {"RapidDx", 'D'},   {"Rapid", 'P'},  {"", 'P'},       {"rapidd", 'P'},
        {"predicted", 'P'}, {"xxxxxD", 'D'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(orbit_status_code(c.text), c.code);
    }
}

TEST(SceneFiles, BeamTableNumberIsItsLeadingInteger) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"07", 7},         {"7", 7},     {"12abc", 12},   {"abc", 0},
        {"", 0},           {" 3", 3},    {"-4", -4},      {"+5", 5},
        {"99999999999", INT_MAX},        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leading_int(c.text), c.value);
    }
}

scene_row sample_row() {
    scene_row r;
    r.cdate = "2007/01/05";
    r.ctime = "03:05:07.009";
    r.clat = "-35.12345";  // nine characters: written whole
    r.clon = "139.456";
    r.pathno = "57";
    r.tblno = "07";
    r.obtdir = "A";
    r.scnid = "SCENE0001";     // nine characters: six blanks before it
    r.opemd = "FBS";
    r.orbitstat = "RapidD";
    r.offnadir = "34.3";
    r.cenflmno = "650";
    r.steering = "ON";
    r.pos_x = "-3946.123456";
    r.pos_y = "3364.654321";
    r.pos_z = "12345678901234";  // longer than its width: written whole
    r.spd_x = "-4.123456";
    r.spd_y = "1";
    r.spd_z = "6.111111";
    return r;
}

TEST(SceneFiles, SummaryTextHasTwelveRightAlignedLines) {
    const scene_row row = sample_row();
    const auto time = parse_scene_time(row.ctime);
    ASSERT_TRUE(time);
    EXPECT_EQ(scene_summary_text(20070105, *time, row),
              "20070105030507009\n"
              "-35.12345\n"
              " 139.456\n"
              " 57\n"
              " 07\n"
              "A\n"
              "      SCENE0001\n"
              "FBS\n"
              "D\n"
              "34.3\n"
              " 650\n"
              " ON\n");
}

TEST(SceneFiles, SummaryWritesLongIdAndEmptyValuesPadded) {
    scene_row row = sample_row();
    row.scnid = "A_SCENE_ID_OF_TWENTY_SEVEN";
    row.obtdir = "";
    row.steering = "";
    row.orbitstat = "";
    const scene_time time{"23", "59", "59", "1234"};
    const std::string text = scene_summary_text(20991231, time, row);
    EXPECT_EQ(text,
              "20991231235959" "1234\n"
              "-35.12345\n"
              " 139.456\n"
              " 57\n"
              " 07\n"
              " \n"
              "A_SCENE_ID_OF_TWENTY_SEVEN\n"
              "FBS\n"
              "P\n"
              "34.3\n"
              " 650\n"
              "   \n");
}

TEST(SceneFiles, StateTextHasTheTableNumberAndSixAlignedValues) {
    EXPECT_EQ(scene_state_text(sample_row()),
              "7\n"
              " -3946.123456\n"
              "  3364.654321\n"
              "12345678901234\n"
              " -4.123456\n"
              "         1\n"
              "  6.111111\n");
}

}  // namespace
