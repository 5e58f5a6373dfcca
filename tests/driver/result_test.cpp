// Result table: pair log and summary readers, the row format, and the
// reference way's PrintResult with its files and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/driver/pairs_fixture.h"
#include "tests/driver/reference/plain_pairs.h"
#include "tarvel/io/result_rows.h"
#include "tarvel/io/result_table.h"

namespace {

using pairs_fixture::run_in_dir;
using pairs_fixture::scene;
using testsupport::scratch_dir;
using testsupport::slurp;
using testsupport::write_file;
namespace fs = std::filesystem;

// A line gives its first blank-delimited token, cut to 11 characters, so "-1234.567890" (12
// characters) comes back as "-1234.56789". The missing count is about lines that are absent:
// "0.1\n\n" has a blank second line and counts 0, while "0.012345\n" has nothing after its newline
// and counts 1. Both give an empty bperp, so the count is what tells them apart.
TEST(PairLog, TakesFirstTokenOfEachLine) {
    struct case_ {
        const char* name;
        const char* text;
        const char* bpara;
        const char* bperp;
        int missing;
    };
    const case_ cases[] = {
        {"engine output", "0.012345\n-0.234567\n", "0.012345", "-0.234567", 0},
        {"blanks around", "  0.5 extra\n\t-1.25\r\n", "0.5", "-1.25", 0},
        {"one line", "0.012345\n", "0.012345", "", 1},
        {"empty file", "", "", "", 2},
        {"blank second line", "0.1\n\n", "0.1", "", 0},
        {"second line without newline", "0.1\n0.2", "0.1", "0.2", 0},
        {"token cut to 11", "-1234.567890\n12345678901234\n", "-1234.56789", "12345678901", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pair_log_values v = parse_pair_log(c.text);
        EXPECT_EQ(v.bpara, c.bpara);
        EXPECT_EQ(v.bperp, c.bperp);
        EXPECT_EQ(v.missing_lines, c.missing);
    }
}

// The baselines in metres, each text read once: a missing text is 0, a text that is no
// finite number of metres (no digits, "nan", beyond double once in metres) is named,
// the first of the two when both are.
TEST(PairLog, BaselinesInMetresAndTheFirstThatIsNoNumber) {
    struct case_ {
        const char* name;
        const char* bpara;
        const char* bperp;
        double bpara_m, bperp_m;
        int bad;  // 0: none, 1: bpara, 2: bperp
    };
    // The texts are kilometres and the expected values metres, a factor of 1000. Conversion stops
    // at the first character that cannot belong to the number, so "0.25km" is 250 m. 1e307 fits a
    // double as it stands, but 1e310 does not, so finiteness has to be judged after the scaling.
    const case_ cases[] = {
        {"engine output", "0.012345", "-0.234567", 12.345, -234.567, 0},
        {"exponent", "1.5e-3", "-2E1", 1.5, -20000.0, 0},
        {"missing texts", "", "", 0.0, 0.0, 0},
        {"trailing text", "0.25km", "-0.5x", 250.0, -500.0, 0},
        {"no digits", "abc", "0.1", 0.0, 100.0, 1},
        {"nan", "0.1", "nan", 100.0, 0.0, 2},
        {"finite in km, not in m", "0.1", "1e307", 100.0, 0.0, 2},
        {"both bad: the first", "-", "inf", 0.0, 0.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pair_log_values log;
        log.bpara = c.bpara;
        log.bperp = c.bperp;
        const pair_baselines b = baselines_of(log);
        // The expectation is a pointer into this very log, and EXPECT_EQ compares addresses, not
        // texts. The functions must therefore return the address of the member they were given; a
        // pointer to a copy with equal text would fail. It also means that the log has to outlive
        // the result.
        const std::string* want = c.bad == 1 ? &log.bpara : c.bad == 2 ? &log.bperp : nullptr;
        EXPECT_EQ(b.not_a_number, want);
        EXPECT_EQ(baseline_not_a_number(log), want);
        // The named text's own value is left unchecked, but the other one is still compared. In
        // the last case bperp "inf" is expected to be 0 although bpara is the one named, and in
        // the "no digits" case bperp is still converted to 100.
        if (c.bad != 1) {
            // The tolerance grows with the value and keeps a floor of 1e-9 for an expected 0; for
            // -20000 m it is about 2e-5 m.
            EXPECT_NEAR(b.bpara_m, c.bpara_m, 1e-9 * (1 + std::abs(c.bpara_m)));
        }
        if (c.bad != 2) {
            EXPECT_NEAR(b.bperp_m, c.bperp_m, 1e-9 * (1 + std::abs(c.bperp_m)));
        }
    }
}

TEST(SceneSummary, ReadsTokensWithTheirWidths) {
    const scene_summary s = parse_scene_summary(pairs_fixture::summary_text(
        scene{.id = "ID1", .datetime = "20200115123456789", .path_no = "57", .direction = "D",
              .frame = "650", .tblno = "7", .lat = "-35.12345", .lon = "-139.12345",
              .mode = "FBD", .orbit = "P", .yaw = "OFFX"}));
    EXPECT_EQ(s.lines, 12);
    EXPECT_EQ(s.year(), "2020");
    EXPECT_EQ(s.month(), "01");
    EXPECT_EQ(s.day(), "15");
    EXPECT_EQ(s.hours(), "12");
    EXPECT_EQ(s.minutes(), "34");
    EXPECT_EQ(s.seconds(), "56");
    EXPECT_EQ(s.millis(), "789");
    EXPECT_EQ(s.lat(), "-35.123");   // first 7 characters
    EXPECT_EQ(s.lon(), "-139.123");  // first 8 characters
    EXPECT_EQ(s.path_no(), "57");
    EXPECT_EQ(s.tblno(), "7");
    EXPECT_EQ(s.direction(), "D");
    EXPECT_EQ(s.mode(), "FBD");
    EXPECT_EQ(s.orbit(), "P");
    EXPECT_EQ(s.nadir(), "34.3");
    EXPECT_EQ(s.frame(), "650");
    EXPECT_EQ(s.yaw(), "OFF");  // first 3 characters
}

TEST(SceneSummary, ShortFileLeavesLaterValuesEmpty) {
    const scene_summary s = parse_scene_summary("2020011512\n 35.1\n");
    EXPECT_EQ(s.lines, 2);
    EXPECT_EQ(s.year(), "2020");
    EXPECT_EQ(s.hours(), "12");
    EXPECT_EQ(s.minutes(), "");
    EXPECT_EQ(s.millis(), "");
    EXPECT_EQ(s.lat(), "35.1");
    EXPECT_EQ(s.lon(), "");
    EXPECT_EQ(s.yaw(), "");
}

TEST(ResultRow, HeaderTitlesRightAlignedInColumnWidths) {
    EXPECT_EQ(tarvel::result_header_row(),
              "      No, RSP, Frame, A/D, Master_Observation_Time,  Slave_Observation_Time,"
              "      Bpara,      Bperp,  Master_SceneID,     Lat,      Lon, Orb, TBL, Mode,"
              "   Pol, Nadir, Scan,   Burst, Yaw,   Slave_SceneID,     Lat,      Lon, Orb,"
              " TBL, Mode,   Pol, Nadir, Scan,   Burst, Yaw\n");
}

// The nadir column is taken from the mode table entry, not from the summary: the slave's summary
// text is built without an angle of its own, yet its row shows the 20.1 of slave_mode.
// Polarisation, scan and burst rate come from that entry too.
TEST(ResultRow, FormatsEveryColumn) {
    const scene master_scene{.id = "M_ID", .datetime = "20200115123456789", .path_no = "57",
                             .direction = "A", .frame = "2900", .tblno = "7",
                             .lat = "35.12345", .lon = "139.12345", .mode = "FBS",
                             .orbit = "G", .yaw = "ON"};
    const scene slave_scene{.id = "S_ID", .datetime = "20191201010203004", .path_no = "58",
                            .direction = "D", .frame = "650", .tblno = "18",
                            .lat = "-12.34567", .lon = "-45.6789", .mode = "WBD",
                            .orbit = "P", .yaw = "OFF"};
    const ondrel_entry master_mode{"HH", "34.3", "*", "*******"};
    const ondrel_entry slave_mode{"HH", "20.1", "5", "120Mbps"};
    struct case_ {
        const char* name;
        const char* log;
        const char* baselines;
    };
    // Kilometres become metres with two decimals: 0.034561 gives 34.56 and -0.312346 gives
    // -312.35. In the last case the log reader first cuts "-12345.678901" to "-12345.6789", which
    // makes -12345678.90; that is wider than its column, which then grows and keeps all digits.
    const case_ cases[] = {
        {"centimetres and minus hundreds of metres", "0.034561\n-0.312346\n",
         "     34.56,    -312.35"},
        {"missing second line", "0.034561\n", "     34.56,       0.00"},
        {"wider than the column", "-12345.678901\n1234.5\n", "-12345678.90, 1234500.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string row = result_data_row(
            3, parse_pair_log(c.log), "M_ID",
            parse_scene_summary(pairs_fixture::summary_text(master_scene)), master_mode, "S_ID",
            parse_scene_summary(pairs_fixture::summary_text(slave_scene)), slave_mode);
        // Latitude and longitude are cut to their token widths before they are rounded to three
        // decimals. The slave's "-12.34567" is cut to "-12.345" and stays -12.345, where rounding
        // the full text would give -12.346; "-45.6789" fits its eight characters and is rounded to
        // -45.679.
        EXPECT_EQ(row, std::string("       3,  57,  2900,   A, 15/01/2020_12:34:56.789, "
                                   "01/12/2019_01:02:03.004, ") +
                           c.baselines +
                           ",            M_ID,  35.123,  139.123,   G,   7,  FBS,    HH,"
                           "  34.3,    *, *******,  ON,            S_ID, -12.345,  -45.679,"
                           "   P,  18,  WBD,    HH,  20.1,    5, 120Mbps, OFF\n");
    }
}

// PrintResult in a laid-out directory with master M and slave S.
class PrintResultRun : public ::testing::Test {
protected:
    // The two scenes get different table numbers and dates so that a row mixing up master and
    // slave would show. The log is written separately because PrintResult removes it, and a test
    // that prints twice has to write it again.
    void SetUp() override {
        pairs_fixture::lay_out(dir.path(), {scene{.id = "M", .tblno = "19"},
                                            scene{.id = "S", .datetime = "20191201010203004"}});
        write_file(log_path(), "0.001000\n-0.100000\n");
    }
    fs::path log_path() const { return dir / "work" / "M-S.log"; }
    // The paths are relative, so the call has to run inside the scratch directory. The "done" line
    // is written after PrintResult returns; finding it in the output shows that no exception ended
    // the call early.
    pairs_fixture::stage_result print(int count) {
        return run_in_dir(dir.path(), [count](message_sink& out) {
            PrintResult(count, "./result.txt", "./work/M-S.log", "M", "S", out);
            out.write("done\n");
        });
    }
    scratch_dir dir;
};

TEST_F(PrintResultRun, HeaderOnlyOnFirstPair) {
    const auto first = print(1);
    EXPECT_EQ(first.out, "done\n");
    EXPECT_FALSE(fs::exists(log_path()));
    write_file(log_path(), "0.002000\n0.200000\n");
    const auto second = print(2);
    EXPECT_EQ(second.out, "done\n");
    EXPECT_FALSE(fs::exists(log_path()));

    const std::string table = slurp(dir / "result.txt");
    const std::string header = tarvel::result_header_row();
    // This has to stop the test on failure, because substr below throws when the table is shorter
    // than the header.
    ASSERT_EQ(table.substr(0, header.size()), header);
    const std::string rows = table.substr(header.size());
    EXPECT_EQ(rows.find("No"), std::string::npos);
    EXPECT_EQ(rows.substr(0, 48), "       1,  57,  2900,   A, 15/01/2020_12:34:56.7");
    // The log's 0.001 km and -0.1 km, printed in metres.
    EXPECT_NE(rows.find("      1.00,    -100.00,               M,"), std::string::npos);
    EXPECT_NE(rows.find("HH+HV,  26.1,    5, 240Mbps,"), std::string::npos);  // master WB2
    const std::size_t second_row = rows.find('\n') + 1;
    EXPECT_EQ(rows.substr(second_row, 9), "       2,");
    EXPECT_NE(rows.find("      2.00,     200.00,", second_row), std::string::npos);
    EXPECT_EQ(rows.find('\n', second_row) + 1, rows.size());  // exactly two rows
}

TEST_F(PrintResultRun, MissingLogLinesStillWriteTheRow) {
    struct case_ {
        const char* name;
        const char* log;
        int messages;
        const char* baselines;
    };
    const case_ cases[] = {
        {"one line", "0.001000\n", 1, "      1.00,       0.00,"},
        {"empty", "", 2, "      0.00,       0.00,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(log_path(), c.log);
        // PrintResult appends, so a table left from the previous case would still hold that case's
        // row and could satisfy the search below.
        fs::remove(dir / "result.txt");
        const auto r = print(2);
        std::string expected;
        for (int i = 0; i < c.messages; ++i)
            expected += "ERROR : invalid file format './work/M-S.log'\n";
        EXPECT_EQ(r.out, expected + "done\n");
        EXPECT_FALSE(fs::exists(log_path()));
        EXPECT_NE(slurp(dir / "result.txt").find(c.baselines), std::string::npos);
    }
}

TEST_F(PrintResultRun, FailuresEndTheRunAndStillRemoveTheLog) {
    struct case_ {
        const char* name;
        void (*spoil)(const fs::path& root);
        const char* out;
    };
    // The expected outputs show who reports what. A missing mode table gives two messages, one
    // from the reader that cannot open it and one from PrintResult; a number not in the table
    // gives the second alone. In that case the master's 19 is found, so it is the slave's lookup
    // that fails.
    const case_ cases[] = {
        {"master summary missing",
         [](const fs::path& root) { fs::remove(root / "work" / "M_cmp.dat"); },
         "ERROR : cannot open master prm file './work/M_cmp.dat'\n"},
        {"slave summary missing",
         [](const fs::path& root) { fs::remove(root / "work" / "S_cmp.dat"); },
         "ERROR : cannot open slave prm file './work/S_cmp.dat'\n"},
        {"mode table missing",
         [](const fs::path& root) { fs::remove(root / "lib" / "ondrel_table.dat"); },
         "ERROR : cannot open file './lib/ondrel_table.dat'\n"
         "ERROR : cannot get ondrel_table information\n"},
        {"beam table number not in table",
         [](const fs::path& root) {
             write_file(root / "lib" / "ondrel_table.dat", "19,WB2,HH,5,26.1\n");
         },
         "ERROR : cannot get ondrel_table information\n"},
        {"result file cannot be opened",
         [](const fs::path& root) { fs::create_directory(root / "result.txt"); },
         "ERROR : cannot open output file './result.txt'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its directory, so each gets a new one instead of the fixture's.
        scratch_dir fresh;
        pairs_fixture::lay_out(fresh.path(), {scene{.id = "M", .tblno = "19"}, scene{.id = "S"}});
        write_file(fresh / "work" / "M-S.log", "0.001000\n-0.100000\n");
        c.spoil(fresh.path());
        const auto r = run_in_dir(fresh.path(), [](message_sink& out) {
            PrintResult(1, "./result.txt", "./work/M-S.log", "M", "S", out);
        });
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, c.out);
        EXPECT_FALSE(fs::exists(fresh / "work" / "M-S.log"));
        // Asks for a regular file because the last case itself puts a directory at this path.
        EXPECT_FALSE(fs::is_regular_file(fresh / "result.txt"));
    }
}

// With no log the run must end before the result file is opened, or a header without a row would
// be left behind by this first pair.
TEST_F(PrintResultRun, MissingLogEndsTheRunWritingNothing) {
    fs::remove(log_path());
    const auto r = print(1);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "ERROR : cannot open result file './work/M-S.log'\n");
    EXPECT_FALSE(fs::exists(dir / "result.txt"));
}

TEST_F(PrintResultRun, ShortSummaryIsReportedAndItsValuesShowEmpty) {
    write_file(dir / "work" / "S_cmp.dat", "20191201010203004\n  1.5\n");
    // The short summary has no table number, so the lookup is made with an empty text. The added
    // entry with an empty first field lets it succeed; without it the run would end at the mode
    // table and the row could not be seen. In the row, absent numbers show as 0 and absent texts
    // as blanks.
    write_file(dir / "lib" / "ondrel_table.dat",
               std::string(pairs_fixture::k_mode_table) + ",FBS,HH,1,0.0\n");
    const auto r = print(2);
    EXPECT_EQ(r.out, "ERROR : invalid file format './work/S_cmp.dat'\ndone\n");
    EXPECT_NE(slurp(dir / "result.txt").find("S,   1.500,    0.000,    ,   0,     ,"),
              std::string::npos);
}

}  // namespace
