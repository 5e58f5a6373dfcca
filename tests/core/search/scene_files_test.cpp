// The scene summary and scene state files: the orbit status code, the beam table
// number, the exact texts of both files, and the values their readers find in them.
#include "tarvel/search/scene_files.h"
#include "tarvel/run/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include "tests/support/core_names.h"

namespace {

// A leading capital P is decisive: "PxxxxD" carries both marks and gives G. In the cases that give
// D, the capital D is the sixth character, with or without text after it. Everything else falls
// back to P, lower-case spellings and the empty text included.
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

// Reads as far as the digits go and gives 0 when there are none, so "abc" and "" cannot be told
// from a real 0. Eleven digits exceed an int and stop at the end of its range.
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

// Values are chosen to be shorter than, equal to or longer than the width they are written in, so
// both the padding and the absence of cutting show in the texts below.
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
    const auto time = tarvel::parse_catalogue_clock(row.ctime);
    // The parsed clock is read through on the next line, so a time that did not parse must end the
    // test here.
    ASSERT_TRUE(time);
    // The first line joins the date number with the parts of the clock: 20070105 and 03, 05, 07,
    // 009. Widths are minimums: 139.456 is padded to eight characters, while the nine of -35.12345
    // stay whole.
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

// An empty value still fills its width, one blank for obtdir and three for steering, so the number
// of lines and their order hold. The empty orbitstat is no blank, since its code falls back to P.
TEST(SceneFiles, SummaryWritesLongIdAndEmptyValuesPadded) {
    scene_row row = sample_row();
    row.scnid = "A_SCENE_ID_OF_TWENTY_SEVEN";
    row.obtdir = "";
    row.steering = "";
    row.orbitstat = "";
    const tarvel::catalogue_clock time{"23", "59", "59", "1234"};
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

// The table number is written as an integer, so "07" becomes 7 here although the summary keeps its
// text. Positions are padded to 13 characters and speeds to 10; the 14 characters of pos_z go out
// whole and push past the column.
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
