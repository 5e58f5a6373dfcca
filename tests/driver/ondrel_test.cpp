// Observation mode table: field parsing, substitutions by mode name, lookup.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tarvel/geo/beam_angles.h"
#include "tests/support/files.h"
#include "tests/driver/pairs_fixture.h"
#include "tests/driver/reference/plain_pairs.h"
#include "tarvel/search/mode_cache.h"
#include "tarvel/run/text.h"

namespace {

using pairs_fixture::run_in_dir;
using testsupport::scratch_dir;

// A line's fields are the number, the mode, pol, scan and nadir, in that order; rate is not in the
// line but follows from the mode. In these cases names starting with WB keep scan, the others get
// a star, and only the exact names WB1 and WB2 yield a rate.
TEST(OndrelLine, SubstitutionsFollowTheModeName) {
    struct case_ {
        const char* name;
        const char* line;
        const char* pol;
        const char* scan;
        const char* rate;
        const char* nadir;
    };
    // The last case shows the capacities: HH+HV+VV+X is cut to the seven characters HH+HV+V, 1234
    // to 123 and 12.34567890 to 12.3456. The cut is silent, since the parse still succeeds.
    const case_ cases[] = {
        {"WB1 keeps scan, 120Mbps", "7,WB1,HH,5,20.1\n", "HH", "5", "120Mbps", "20.1"},
        {"WB2 keeps scan, 240Mbps", "7,WB2,HH+HV,3,26.1\n", "HH+HV", "3", "240Mbps", "26.1"},
        {"other WB mode keeps scan, no rate", "7,WBD,HH,4,30.6\n", "HH", "4", "*******", "30.6"},
        {"PLR hides pol and scan", "7,PLR,HH+HV+VH+VV,1,21.5\n", "*****", "*", "*******", "21.5"},
        {"strip-map mode", "7,FBD,HH+HV,1,34.3\n", "HH+HV", "*", "*******", "34.3"},
        {"mode compared with case", "7,wb1,HH,5,20.1\n", "HH", "*", "*******", "20.1"},
        {"mode with blank is not WB1", "7, WB1,HH,5,20.1\n", "HH", "*", "*******", "20.1"},
        {"field 5 keeps commas and CR", "7,FBS,HH,1,34.3,x\r\n", "HH", "*", "*******",
         "34.3,x\r"},
        {"last line without newline", "7,WB2,HH,5,36.5", "HH", "5", "240Mbps", "36.5"},
        {"long fields cut to capacity", "7,WB1,HH+HV+VV+X,1234,12.34567890\n", "HH+HV+V", "123",
         "120Mbps", "12.3456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ondrel_entry e;
        ASSERT_TRUE(parse_ondrel_line(c.line, "7", e));
        EXPECT_EQ(e.pol, c.pol);
        EXPECT_EQ(e.scan, c.scan);
        EXPECT_EQ(e.rate, c.rate);
        EXPECT_EQ(e.nadir, c.nadir);
    }
}

TEST(OndrelLine, KeyMustEqualFieldOneExactly) {
    struct case_ {
        const char* name;
        const char* line;
        const char* key;
        bool found;
    };
    // Keys are compared as text, not as numbers, so 07 does not match 7, and a shared prefix fails
    // in both directions. A matching key is not enough: the line with four fields is refused for
    // want of the fifth. An empty key gets no special treatment and matches an empty first field.
    const case_ cases[] = {
        {"equal", "7,FBS,HH,1,34.3\n", "7", true},
        {"leading zero", "07,FBS,HH,1,34.3\n", "7", false},
        {"blank before", " 7,FBS,HH,1,34.3\n", "7", false},
        {"prefix of key", "1,FBS,HH,1,34.3\n", "18", false},
        {"key is prefix", "18,FBS,HH,1,34.3\n", "1", false},
        {"four fields only", "7,FBS,HH,1\n", "7", false},
        {"no comma", "7\n", "7", false},
        {"empty line", "\n", "7", false},
        {"empty key on empty field", ",FBS,HH,1,34.3\n", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ondrel_entry e;
        EXPECT_EQ(parse_ondrel_line(c.line, c.key, e), c.found);
    }
}

// The stream reads the caller's string in place, hence the non-const reference: the string has to
// outlive the file and stay unresized while it is open. Each call starts a new stream at the first
// byte, so one text can serve several lookups.
file_ptr memory_file(std::string& text) { return file_ptr(fmemopen(text.data(), text.size(), "r")); }

TEST(OndrelTable, FirstWellFormedEntryWins) {
    std::string table = "7,FBS\n7,WB1,HH,5,20.1\n7,WB2,HH,5,26.1\n";
    ondrel_entry e;
    ASSERT_TRUE(find_ondrel_entry(memory_file(table).get(), "7", e));
    EXPECT_EQ(e.rate, "120Mbps");  // "7,FBS" lacks fields and is skipped; WB1 comes first
    EXPECT_FALSE(find_ondrel_entry(memory_file(table).get(), "34", e));
}

TEST(OndrelTable, TailOfOverLongLineIsNotAnEntry) {
    // A line of 255 characters before what looks like an entry for 9: the rest
    // of an over-long line is dropped, not read as a line of its own.
    std::string table = std::string(255, 'x') + "9,WB2,HH,5,1.0\n8,FBS,HH,1,2.0\n";
    ondrel_entry e;
    // If reading broke off after 255 characters and went on from there, the next piece would be
    // exactly 9,WB2,HH,5,1.0 and would match.
    EXPECT_FALSE(find_ondrel_entry(memory_file(table).get(), "9", e));
    // Finding 8 shows that reading picks up again after the newline that ends the over-long line.
    EXPECT_TRUE(find_ondrel_entry(memory_file(table).get(), "8", e));
}

TEST(ReadOndrelTable, LooksUpTheInstalledFile) {
    scratch_dir dir;
    // With no scenes this still writes lib/ondrel_table.dat, whose line for 19 is
    // 19,WB2,HH+HV,5,26.1.
    pairs_fixture::lay_out(dir.path(), {});
    const auto r = run_in_dir(dir.path(), [](message_sink& out) {
        std::string pol = "p", nadir = "n", scan = "s", rate = "r";
        const int found = ReadOndrelTable("19", pol, nadir, scan, rate, out);
        say(out, "%d %s %s %s %s\n", found, pol.c_str(), nadir.c_str(), scan.c_str(), rate.c_str());
        // The number 8 is not in the table: the call returns 1 and leaves the four strings alone,
        // so the values found for 19 are printed a second time.
        const int missing = ReadOndrelTable("8", pol, nadir, scan, rate, out);
        say(out, "%d %s %s %s %s\n", missing, pol.c_str(), nadir.c_str(), scan.c_str(), rate.c_str());
    });
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "0 HH+HV 26.1 5 240Mbps\n1 HH+HV 26.1 5 240Mbps\n");
}

TEST(ReadOndrelTable, MissingTableIsReported) {
    scratch_dir dir;
    // Nothing is laid out, so ./lib does not exist. The one-letter start values show that a failed
    // open writes to none of the outputs.
    const auto r = run_in_dir(dir.path(), [](message_sink& out) {
        std::string pol = "p", nadir = "n", scan = "s", rate = "r";
        const int status = ReadOndrelTable("7", pol, nadir, scan, rate, out);
        say(out, "%d %s %s %s %s\n", status, pol.c_str(), nadir.c_str(), scan.c_str(), rate.c_str());
    });
    EXPECT_EQ(r.out, "ERROR : cannot open file './lib/ondrel_table.dat'\n1 p n s r\n");
}

// The mode table of a run: read once, each number looked up once; a table that
// cannot be read, or a number it does not hold, ends the run.
TEST(ModeTable, LooksUpAndFailsAsTheRunNeeds) {
    scratch_dir dir;
    testsupport::write_file(dir / "modes.dat", "7,FBS,HH,1,34.3\n19,WB2,HH+HV,5,26.1\n");
    mode_cache modes((dir / "modes.dat").string());
    EXPECT_EQ(modes.get("19").rate, "240Mbps");
    EXPECT_EQ(modes.get("7").scan, "*");
    try {
        modes.get("8");
        ADD_FAILURE() << "no entry for 8";
    } catch (const driver_error& e) {
        EXPECT_EQ(std::string(e.what()), "ERROR : the mode table '" + (dir / "modes.dat").string() +
                                             "' has no beam table number '8'\nERROR : cannot get ondrel_table information\n");
        EXPECT_EQ(e.status(), 1);
    }
    // Construction stays outside the try block: a missing file must not throw until an entry is
    // asked for.
    mode_cache missing((dir / "none.dat").string());
    try {
        missing.get("7");
        ADD_FAILURE() << "no table";
    } catch (const driver_error& e) {
        EXPECT_EQ(std::string(e.what()), "ERROR : cannot open file '" + (dir / "none.dat").string() +
                                             "'\nERROR : cannot get ondrel_table information\n");
    }
}

// The shipped table: one entry per beam table number 0 to 34 whose off-nadir
// angle is the engine's entry of that number.
TEST(ShippedOndrelTable, CoversEveryBeamTableNumber) {
    const auto& engine_off_nadir_deg = tarvel::k_beam_off_nadir_deg;
    std::string table = testsupport::slurp(std::string(SOURCE_DIR) + "/data/ondrel_table.dat");
    ASSERT_FALSE(table.empty());
    for (int n = 0; n < 35; ++n) {
        SCOPED_TRACE(n);
        ondrel_entry e;
        // Keys are text, so the unpadded digits of to_string have to match the file's own
        // spelling, 7 and not 07.
        ASSERT_TRUE(find_ondrel_entry(memory_file(table).get(), std::to_string(n), e));
        EXPECT_DOUBLE_EQ(std::stod(e.nadir), engine_off_nadir_deg[n]);
        EXPECT_LE(e.pol.size(), 5u);  // fits the result table's column
    }
    ondrel_entry e;
    // 35 is the first number past the range, so the table must not hold an entry for it.
    EXPECT_FALSE(find_ondrel_entry(memory_file(table).get(), "35", e));
}

}  // namespace
