// Reading the result table: padding ignored, structure checked, every fault named with
// its file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarvel/io/result_table.h"
#include "tests/support/files.h"
#include "tests/support/table_text.h"

namespace {

using tarvel::read_result_table;
using tarvel::result_row;
using tarvel::result_table_error;

// TESTS_DIR is a macro that expands to a string literal, which the compiler joins with the path
// after it.
const std::string k_sample = TESTS_DIR "/plot/data/sample_result.txt";
using tabletext::k_header;
using tabletext::row;

// The first scene is the master and the second the slave. A date without a time gets 13:42:17.215,
// which the time checks below rely on.
const std::string k_row1 = row({1, "SCNB", "2020-02-20", "SCNA", "2020-01-05", 351.58});
// SCNA keeps the date it has in the first row. With another one the reader would refuse the two
// rows together.
const std::string k_row2 = row({2, "SCNC", "2020-04-06 01:02:03.004", "SCNA", "2020-01-05", -419.16});

TEST(ResultTableReader, ReadsEveryColumnOfTheFixture) {
    // The reader works on the text; the path is passed along to name the table in errors.
    const std::vector<result_row> rows = read_result_table(testsupport::slurp(k_sample), k_sample);
    ASSERT_EQ(rows.size(), 8u);
    const result_row& r = rows[6];  // line 8 of the file
    EXPECT_EQ(r.line, 8u);
    EXPECT_EQ(r.no, 7);
    EXPECT_EQ(r.rsp, 410);
    EXPECT_EQ(r.frame, 2950);
    EXPECT_EQ(r.direction, "D");
    // The last member is milliseconds, so 90 stands for .090 in the file and not for .9.
    EXPECT_EQ(r.master_time, (tarvel::obs_time{2021, 3, 10, 2, 11, 5, 90}));
    EXPECT_EQ(r.slave_time, (tarvel::obs_time{2021, 3, 10, 2, 11, 43, 660}));
    // This comparison treats -0.0 and 0.0 as equal, so it does not prove that the sign was kept.
    EXPECT_DOUBLE_EQ(r.bpara_m, -0.0);
    EXPECT_DOUBLE_EQ(r.bperp_m, -12.35);
    EXPECT_EQ(r.master.id, "ODLD301429500");
    EXPECT_DOUBLE_EQ(r.master.lat_deg, -33.857);
    EXPECT_DOUBLE_EQ(r.master.lon_deg, -70.655);
    EXPECT_EQ(r.master.orbit, "P");
    EXPECT_EQ(r.master.tblno, 3);
    EXPECT_EQ(r.master.mode, "FBD");
    EXPECT_EQ(r.master.pol, "HH+HV");
    EXPECT_DOUBLE_EQ(r.master.nadir_deg, 21.5);
    // Scan and rate are kept as text, so the asterisks of a scene without such a value are read as
    // they stand.
    EXPECT_EQ(r.master.scan, "*");
    EXPECT_EQ(r.master.rate, "*******");
    EXPECT_EQ(r.master.yaw, "N");
    EXPECT_EQ(r.slave.id, "ODLD301429500B");
    EXPECT_DOUBLE_EQ(r.slave.lat_deg, -33.861);
    // A scene id longer than its column widens the row (line 5).
    EXPECT_EQ(rows[3].master.id, "ODLA222510680-X27");
    // The rate lies after the over-long id. Reading it correctly shows that fields are split at
    // commas and not at fixed positions.
    EXPECT_EQ(rows[3].master.rate, "120Mbps");
}

TEST(ResultTableReader, AcceptsAnyPaddingAndEmptyTables) {
    // The same row squeezed to no padding, and with blanks, tabs and CRLF added.
    std::string squeezed;
    // No value in this row contains a blank, as date and time are joined by an underscore, so only
    // padding is removed. The newline stays.
    for (const char c : k_row1)
        if (c != ' ') squeezed += c;
    std::string loose;
    // Each comma gets a blank, a tab and a blank before it and two blanks after it, so both ends
    // of a field need trimming.
    for (const char c : k_row1) loose += c == ',' ? std::string(" \t ,  ") : std::string(1, c);
    // Inserting at size() - 1 puts the carriage return just before the final newline.
    loose.insert(loose.size() - 1, "\r");

    struct case_ { const char* name; std::string text; std::size_t rows; };
    // Blank lines may come before the header, between it and the rows, and at the end. A text with
    // no content at all is a valid table of zero rows, although it lacks the header that any row
    // would require.
    const case_ cases[] = {
        {"as written", k_header + k_row1 + k_row2, 2},
        {"no padding", k_header + squeezed, 1},
        {"extra blanks and CRLF", k_header + loose, 1},
        {"no final newline", k_header + k_row1.substr(0, k_row1.size() - 1), 1},
        {"blank lines", "\n" + k_header + "\n  \n" + k_row1 + "\n", 1},
        {"header only", k_header, 0},
        {"empty file (a run without pairs)", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<result_row> rows;
        ASSERT_NO_THROW(rows = read_result_table(c.text, "result.txt"));
        // This has to be an ASSERT, since the checks after it index the first row.
        ASSERT_EQ(rows.size(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(rows[0].master.id, "SCNB");
            EXPECT_EQ(rows[0].slave.id, "SCNA");
            EXPECT_DOUBLE_EQ(rows[0].bperp_m, 351.58);
            EXPECT_EQ(rows[0].master_time, (tarvel::obs_time{2020, 2, 20, 13, 42, 17, 215}));
        }
    }
}

// Replaces the n-th comma-separated field (from 1) of a row.
std::string with_field(const std::string& line, std::size_t n, const std::string& value) {
    std::size_t begin = 0;
    // After the loop begin is just past comma n - 1, or at 0 for the first field. n must not
    // exceed the number of fields: with no comma left, find gives npos and adding 1 wraps begin to
    // 0.
    for (std::size_t i = 1; i < n; ++i) begin = line.find(',', begin) + 1;
    // The last field has no comma after it, so its end is the newline, which is kept. The line
    // must therefore end in one.
    const std::size_t end = std::min(line.find(',', begin), line.size() - 1);
    // The blank in front acts as padding, so an empty value becomes a field of one blank that the
    // reader must trim to ''.
    return line.substr(0, begin) + " " + value + line.substr(end);
}

TEST(ResultTableReader, RefusesWhatIsNotAResultTable) {
    std::string bad_title = k_header;
    // The replacement has the same length and leaves the thirty titles in place, so only the
    // spelling of column 8 is wrong.
    bad_title.replace(bad_title.find("Bperp"), 5, "Bperq");
    // The excess is nothing but blanks, so the limit of 4096 must apply to the raw line, before
    // any padding is trimmed.
    const std::string long_line = k_row1.substr(0, k_row1.size() - 1) + std::string(5000, ' ') + "\n";

    struct case_ { const char* name; std::string text; std::size_t line; std::string detail; };
    const case_ cases[] = {
        {"rows without header", k_row1, 1, "the header row with the thirty column titles is expected"},
        {"inventory CSV", "SCNID,SCN_CDATE,SCN_CTIME\nA,2020-01-01,00:00:00.000\n", 1,
         "the header row with the thirty column titles is expected"},
        {"wrong title", bad_title, 1, "column 8 of the header is 'Bperq', 'Bperp' expected"},
        {"29 fields", k_header + k_row1.substr(0, k_row1.rfind(',')) + "\n", 2, "29 fields found, 30 expected"},
        {"31 fields", k_header + k_row1.substr(0, k_row1.size() - 1) + ", x\n", 2, "31 fields found, 30 expected"},
        {"blank data line with commas", k_header + ", , ,\n", 2, "4 fields found, 30 expected"},
        {"pair number", k_header + with_field(k_row1, 1, "1a"), 2, "column 1 (No): '1a' is not an integer"},
        {"empty frame", k_header + with_field(k_row1, 3, ""), 2, "column 3 (Frame): '' is not an integer"},
        {"Bperp text", k_header + with_field(k_row1, 8, "abc"), 2, "column 8 (Bperp): 'abc' is not a finite number"},
        {"Bperp nan", k_header + with_field(k_row1, 8, "nan"), 2, "column 8 (Bperp): 'nan' is not a finite number"},
        {"slave lon inf", k_header + with_field(k_row1, 22, "-inf"), 2, "column 22 (Lon): '-inf' is not a finite number"},
        {"31 February", k_header + with_field(k_row1, 5, "31/02/2020_13:42:17.215"), 2,
         "column 5 (Master_Observation_Time): '31/02/2020_13:42:17.215' is not a time DD/MM/YYYY_hh:mm:ss.fff"},
        {"ISO date", k_header + with_field(k_row1, 6, "2020-01-05T13:42:17.215"), 2,
         "column 6 (Slave_Observation_Time): '2020-01-05T13:42:17.215' is not a time DD/MM/YYYY_hh:mm:ss.fff"},
        {"hour 24", k_header + with_field(k_row1, 6, "05/01/2020_24:00:00.000"), 2,
         "column 6 (Slave_Observation_Time): '05/01/2020_24:00:00.000' is not a time DD/MM/YYYY_hh:mm:ss.fff"},
        {"empty master id", k_header + with_field(k_row1, 9, ""), 2, "column 9 (Master_SceneID) is empty"},
        {"control character", k_header + with_field(k_row1, 20, "AB\x01"), 2,
         "column 20 (Slave_SceneID): 'AB?' holds a character that is not printable ASCII"},
        {"over-long line", k_header + long_line, 2, "the line is longer than 4096 characters"},
        {"one scene, two times", k_header + k_row1 + row({2, "SCNC", "2020-04-06", "SCNA", "2020-01-06", 1.0}), 3,
         "scene SCNA is dated 2020-01-06T13:42:17.215 here but 2020-01-05T13:42:17.215 on line 2"},
        {"second header", k_header + k_row1 + k_header, 3, "column 1 (No): 'No' is not an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The path names no real file and contains a blank, which must appear unchanged inside
            // the quotes of the message.
            read_result_table(c.text, "run 1/result.txt");
            ADD_FAILURE() << "accepted";
        } catch (const result_table_error& e) {
            EXPECT_EQ(e.path(), "run 1/result.txt");
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.detail(), c.detail);
            // The message line as the programs print it.
            EXPECT_EQ(std::string(e.what()), "ERROR : 'run 1/result.txt' line " + std::to_string(c.line) +
                                                 ": not a result table: " + c.detail + "\n");
        }
    }
}

// The reader fed line by line counts every line, blank ones and the header included,
// and a row keeps the number of its own line.
TEST(ResultTableReader, NumbersLinesAsTheFileHasThem) {
    tarvel::result_reader reader("t.txt");
    result_row row;
    // false means that the line gave no row, not that it was wrong; faults are thrown.
    EXPECT_FALSE(reader.next("", row));
    // One reader is used throughout because it carries the line count and whether the header has
    // been seen from call to call.
    EXPECT_FALSE(reader.next(k_header.substr(0, k_header.size() - 1), row));
    EXPECT_FALSE(reader.next("   ", row));
    ASSERT_TRUE(reader.next(k_row1.substr(0, k_row1.size() - 1), row));
    // The empty line, the header and the blank line took numbers 1 to 3.
    EXPECT_EQ(row.line, 4u);
    EXPECT_EQ(reader.line_number(), 4u);
    try {
        reader.next(with_field(k_row2, 3, "x"), row);
        ADD_FAILURE() << "accepted";
    } catch (const result_table_error& e) {
        // The refused line is counted before it is parsed, so the error carries its own number, 5,
        // and not that of the last good row.
        EXPECT_EQ(e.line(), 5u);
        EXPECT_EQ(e.detail(), "column 3 (Frame): 'x' is not an integer");
    }
}

}  // namespace
