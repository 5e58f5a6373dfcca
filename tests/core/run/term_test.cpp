// Term conditions: number reading, the bounds of an accepted term, and the date test.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "tarvel/run/term.h"
#include "tests/support/core_names.h"

namespace {

// Leading blanks are skipped, one sign may follow, and digits are read up to the first other
// character. Text without digits in that place gives 0, so the result alone does not tell "abc"
// from "0".
TEST(TermNumber, SignAndDigitsUpToTheFirstOtherCharacter) {
    // "- 5" gives 0 because a blank follows the sign, and "2020-01-01" stops at the first dash and
    // gives 2020. "0401" must be read as decimal 401; read as octal it would be 257. The
    // twenty-digit numbers exceed the range of long and stop at its ends.
    const struct {
        const char* text;
        long value;
    } rows[] = {
        {"", 0},           {"abc", 0},       {"-", 0},          {"- 5", 0},
        {"42", 42},        {"  \t\n42", 42}, {"+7", 7},         {"-7", -7},
        {"0401", 401},     {"12x3", 12},     {"2020-01-01", 2020}, {"20200101 ", 20200101},
        {"99999999999999999999", LONG_MAX},  {"-99999999999999999999", LONG_MIN},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(read_term_long(r.text), r.value);
    }
}

// Where long has 64 bits, 3000000000 fits in it but not in an int, so the narrowing has to clamp
// as well. A plain cast would typically wrap to -1294967296 and turn a far year into a negative
// one.
TEST(TermNumber, YearsSaturateAtTheIntRange) {
    EXPECT_EQ(read_term_int("2147483647"), INT_MAX);
    EXPECT_EQ(read_term_int("3000000000"), INT_MAX);
    EXPECT_EQ(read_term_int("-2147483648"), INT_MIN);
    EXPECT_EQ(read_term_int("-3000000000"), INT_MIN);
}

// The four term settings as written by the user. The tables below fill them by position:
// contiguous start, contiguous end, years, days of the year. A key left out is an empty text, not
// a null pointer, so it can be assigned to a string.
struct term_keys {
    const char* st = "";
    const char* ed = "";
    const char* y = "";
    const char* d = "";
};

// Only the four term keys are set. All other settings keep their defaults, so a result depends on
// nothing but the keys of the case.
run_settings settings_of(const term_keys& k) {
    run_settings s;
    s.termcont_st = k.st;
    s.termcont_ed = k.ed;
    s.termseasony = k.y;
    s.termseasond = k.d;
    return s;
}

// All seven fields of the term are compared, so a bound that belongs to the other kind of term
// must keep its default value as well.
TEST(MakeTerm, BoundsOfAcceptedTerms) {
    struct row {
        const char* name;
        term_keys keys;
        term_conditions expected;
    };
    // Years and month-days stay at their defaults, which is what a contiguous term is expected to
    // leave there.
    const auto contiguous = [](long st, long ed) {
        term_conditions t;
        t.mode = term_mode::contiguous;
        t.start_date = st;
        t.end_date = ed;
        return t;
    };
    // The mode follows from the order of the two month-days: 1101 > 228 runs over the new year and
    // wraps, while 401 to 630 does not. Equal days count as not wrapping.
    const auto seasonal = [](int y1, int y2, long md1, long md2) {
        term_conditions t;
        t.mode = md1 > md2 ? term_mode::wrapping_seasonal : term_mode::seasonal;
        t.start_year = y1;
        t.end_year = y2;
        t.start_md = md1;
        t.end_md = md2;
        return t;
    };
    // Bounds are plain numbers, so 0401 becomes 401. An open side is filled with the widest value:
    // 99991231 for an end date, 0 and 9999 for years, 101 and 1231 for days. A leading dash marks
    // an open start, not a negative number: "-2015" gives the years 0 to 2015. 31 February is
    // accepted as it stands.
    const row rows[] = {
        {"none", {}, term_conditions{}},
        {"contiguous", {"20200101", "20201231", "", ""}, contiguous(20200101, 20201231)},
        {"open end", {"20200101", "", "", ""}, contiguous(20200101, 99991231)},
        {"end 0", {"20200101", "0", "", ""}, contiguous(20200101, 99991231)},
        {"31 February", {"20200231", "", "", ""}, contiguous(20200231, 99991231)},
        {"same day", {"20200101", "20200101", "", ""}, contiguous(20200101, 20200101)},
        {"Y", {"", "", "2015", ""}, seasonal(2015, 9999, 101, 1231)},
        {"-Y", {"", "", "-2015", ""}, seasonal(0, 2015, 101, 1231)},
        {"Y-", {"", "", "2015-", ""}, seasonal(2015, 9999, 101, 1231)},
        {"Y1-Y2", {"", "", "2000-2010", ""}, seasonal(2000, 2010, 101, 1231)},
        {"D range", {"", "", "", "0401-0630"}, seasonal(0, 9999, 401, 630)},
        {"D start", {"", "", "", "0401"}, seasonal(0, 9999, 401, 1231)},
        {"-D", {"", "", "", "-0630"}, seasonal(0, 9999, 101, 630)},
        {"D-", {"", "", "", "0401-"}, seasonal(0, 9999, 401, 1231)},
        {"over the new year", {"", "", "2015-2016", "1101-0228"}, seasonal(2015, 2016, 1101, 228)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Built anew for each case, so no bound can be left over from the case before.
        term_conditions t;
        t.mode = term_mode::contiguous;  // overwritten
        string_sink sink;
        const bool ok = make_term(settings_of(r.keys), t, sink);
        // ASSERT ends the test at the first refused term, since its fields would say nothing; the
        // cases after it are then not run.
        ASSERT_TRUE(ok);
        EXPECT_EQ(t.mode, r.expected.mode);
        EXPECT_EQ(t.start_date, r.expected.start_date);
        EXPECT_EQ(t.end_date, r.expected.end_date);
        EXPECT_EQ(t.start_year, r.expected.start_year);
        EXPECT_EQ(t.end_year, r.expected.end_year);
        EXPECT_EQ(t.start_md, r.expected.start_md);
        EXPECT_EQ(t.end_md, r.expected.end_md);
    }
}

// Both ends of each range belong to the term, so every mode is tried on its end days and on the
// days just outside them. Date 0 stands for an unreadable date and matches only when no term is
// set.
TEST(TermMatches, DatesAgainstEachMode) {
    term_conditions none;
    term_conditions contiguous;
    contiguous.mode = term_mode::contiguous;
    contiguous.start_date = 20200101;
    contiguous.end_date = 20201231;
    term_conditions seasonal;
    seasonal.mode = term_mode::seasonal;
    seasonal.start_year = 2015;
    seasonal.end_year = 2016;
    seasonal.start_md = 401;
    seasonal.end_md = 630;
    // Copied after the years are set, so it keeps 2015 to 2016 and changes only the mode and the
    // two days.
    term_conditions wrapping = seasonal;
    wrapping.mode = term_mode::wrapping_seasonal;
    wrapping.start_md = 1101;
    wrapping.end_md = 228;

    struct row {
        const char* name;
        // A reference to one of the terms above, so these must be set up before the loop runs and
        // must outlive the table.
        const term_conditions& term;
        long date;
        bool matched;
    };
    // In wrapping mode a day matches from 1101 on or up to 228: 1215 and 115 do, 615 lies in the
    // gap. The year is that of the date itself, not of the season's start. So 20150228 matches
    // although its winter began in 2014, and 20170115 does not although its winter began in 2016.
    const row rows[] = {
        {"none: any date", none, 20200101, true},
        {"none: unreadable date", none, 0, true},
        {"contiguous: day before start", contiguous, 20191231, false},
        {"contiguous: start", contiguous, 20200101, true},
        {"contiguous: inside", contiguous, 20200615, true},
        {"contiguous: end", contiguous, 20201231, true},
        {"contiguous: day after end", contiguous, 20210101, false},
        {"contiguous: unreadable date", contiguous, 0, false},
        {"seasonal: first day, first year", seasonal, 20150401, true},
        {"seasonal: last day, last year", seasonal, 20160630, true},
        {"seasonal: day before", seasonal, 20150331, false},
        {"seasonal: day after", seasonal, 20150701, false},
        {"seasonal: year before", seasonal, 20140501, false},
        {"seasonal: year after", seasonal, 20170501, false},
        {"seasonal: unreadable date", seasonal, 0, false},
        {"wrapping: 15 December", wrapping, 20151215, true},
        {"wrapping: 15 January", wrapping, 20160115, true},
        {"wrapping: 15 June", wrapping, 20150615, false},
        {"wrapping: start day", wrapping, 20151101, true},
        {"wrapping: end day", wrapping, 20150228, true},
        {"wrapping: day before start", wrapping, 20151031, false},
        {"wrapping: day after end", wrapping, 20150301, false},
        {"wrapping: January of the year before", wrapping, 20140115, false},
        {"wrapping: January after the last year", wrapping, 20170115, false},
        {"wrapping: December of the last year", wrapping, 20161231, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(term_matches(r.term, r.date), r.matched);
    }
}

// set_up_term returns the term itself, which is then tried on its first and last day and on the
// days next to them.
TEST(TermSetup, FixesTheTermOfTheRun) {
    run_settings s;
    s.termcont_st = "20200101";
    s.termcont_ed = "20200131";
    string_sink out;
    const term_conditions t = set_up_term(s, out);
    // A valid term is accepted without a word; only a run without any term is announced, as the
    // last test shows.
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(term_matches(t, 20191231));
    EXPECT_TRUE(term_matches(t, 20200101));
    EXPECT_TRUE(term_matches(t, 20200131));
    EXPECT_FALSE(term_matches(t, 20200201));
}

// A faulty term ends the run: the fault is the error's message (whole lines as
// printed, the second piece of the season fault without its line end), and
// nothing is said before it.
TEST(TermSetup, FaultEndsTheRunWithItsMessage) {
    // Day 32 is a fault, while the test of accepted terms lets 20200231 through: the day is not
    // held against the length of its month. The season message ends after "and " with no line end,
    // and the comparison is exact, so the trailing blank counts.
    const struct {
        const char* name;
        term_keys keys;
        const char* message;
    } rows[] = {
        {"newer start", {"20200201", "20200101", "", ""},
         "ERROR : TermCont_ST is newer than TermCont_ED\nTermCont_ST = '20200201' and TermCont_ED = '20200101'\n"},
        {"newer start year", {"", "", "2016-2015", ""},
         "ERROR : start year of TermSeasonY is newer than end year\nTermSeasonY = '2016-2015' and "},
        {"end day 32", {"20200101", "20200132", "", ""},
         "ERROR : invalid day of TermCont_ED = '20200132' is specified\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        string_sink out;
        try {
            set_up_term(settings_of(r.keys), out);
            // Reached only when no error was thrown. Without this line a faulty term that was
            // accepted would pass unnoticed, as the checks in the handler would never run.
            ADD_FAILURE() << "accepted";
        } catch (const driver_error& e) {
            // Wrapped in a string so that the texts are compared and not two pointers.
            EXPECT_EQ(std::string(e.what()), r.message);
            EXPECT_EQ(e.status(), 1);
        }
        // The sink must still be empty after the error, as the message travels in the exception
        // alone.
        EXPECT_EQ(out.text(), "");
    }
    string_sink out;
    // Default settings hold no term, which is no fault: the call returns and the sink receives one
    // message line.
    set_up_term(run_settings{}, out);
    EXPECT_EQ(out.text(), "MESSAGE : No Term Conditions are set\n");
}

}  // namespace
