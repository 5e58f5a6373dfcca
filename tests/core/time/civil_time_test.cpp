// Civil time against independent references: day numbers against the C library's
// timegm, the calendar's rules (leap years, month lengths), texts of the result table,
// ISO 8601 and the archive records.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "tarvel/time/civil_time.h"

namespace {

// ---- day numbers and the archive records' UTC times ----------------------------------

TEST(CivilTime, DaysAgreeWithTheCLibrary) {
    // The years include 2000 and 2400, which are leap years, and 2100, which is not. Days 1 and 28
    // exist in every month, and January to March lie on both sides of the leap day.
    for (int y : {1000, 1899, 1970, 2000, 2016, 2100, 2400, 9999})
        for (int m : {1, 2, 3, 12})
            for (int d : {1, 28}) {
                // Zeroed hours, minutes and seconds make timegm return a midnight, a multiple of
                // 86400, so the division below is exact for years before 1970 too.
                std::tm tm{};
                tm.tm_year = y - 1900;
                tm.tm_mon = m - 1;
                tm.tm_mday = d;
                const auto expected = static_cast<std::int64_t>(timegm(&tm) / 86400);
                EXPECT_EQ(tarvel::days_from_civil(y, m, d), expected) << y << "-" << m << "-" << d;
                int yy = 0, mm = 0, dd = 0;
                tarvel::civil_from_days(expected, yy, mm, dd);
                // Packing the date into one number compares three parts at once: 28 December 2016
                // becomes 20161228.
                EXPECT_EQ(yy * 10000 + mm * 100 + dd, y * 10000 + m * 100 + d);
            }
}

TEST(CivilTime, IsoTextsAcceptedAndRefused) {
    struct c {
        const char* text;
        bool ok;
        const char* date;  // catalogue forms when ok
        const char* time;
    };
    // The fraction is rounded to milliseconds, so .059549 gives .060. A space may replace the T,
    // and the zone may be absent, Z or +00:00, while +02:00 is refused rather than converted. A
    // point without digits after it and a year below 1000 are refused too.
    const c cases[] = {
        {"2014-08-15T19:20:53Z", true, "2014-08-15", "19:20:53.000"},
        {"2021-01-02T03:20:43.000000", true, "2021-01-02", "03:20:43.000"},
        {"2021-01-02T03:20:58.059549Z", true, "2021-01-02", "03:20:58.060"},
        {"2021-01-02 03:20:58.0595+00:00", true, "2021-01-02", "03:20:58.060"},
        {"2016-02-29T00:00:00Z", true, "2016-02-29", "00:00:00.000"},
        {"2021-12-31T23:59:59.9996Z", true, "2022-01-01", "00:00:00.000"},  // rounds into the next year
        {"2015-02-29T00:00:00Z", false, "", ""},
        {"2014-13-01T00:00:00Z", false, "", ""},
        {"2014-08-15T24:00:00Z", false, "", ""},
        {"2014-08-15T19:60:00Z", false, "", ""},
        {"2014-08-15T19:20:53.Z", false, "", ""},
        {"2014-08-15T19:20:53+02:00", false, "", ""},
        {"2014-08-15", false, "", ""},
        {"0999-08-15T19:20:53Z", false, "", ""},
        {"14-08-15T19:20:53Z", false, "", ""},
        {"", false, "", ""},
    };
    for (const c& k : cases) {
        SCOPED_TRACE(k.text);
        const auto t = tarvel::parse_iso_time(k.text);
        ASSERT_EQ(t.has_value(), k.ok);
        // The assertion above has already matched the outcome with the row, so an empty result
        // here is an expected refusal with nothing to convert.
        if (!t) continue;
        const tarvel::catalogue_time ct = tarvel::to_catalogue(*t);
        EXPECT_EQ(ct.date, k.date);
        EXPECT_EQ(ct.time, k.time);
    }
}

TEST(CivilTime, MovingAcrossMidnight) {
    const auto t = tarvel::parse_iso_time("2020-02-28T23:59:50Z");
    ASSERT_TRUE(t);
    // One day after 28 February 2020, 23:59:50, is the same time on the 29th, as 2020 is a leap
    // year. Another 15.25 seconds pass midnight into 1 March, 00:00:05.250.
    const tarvel::utc_time later = tarvel::add_seconds(*t, 86400 + 15.25);
    EXPECT_EQ(tarvel::to_catalogue(later).date, "2020-03-01");
    EXPECT_EQ(tarvel::to_catalogue(later).time, "00:00:05.250");
    EXPECT_DOUBLE_EQ(tarvel::seconds_between(*t, later), 86415.25);
    EXPECT_EQ(tarvel::to_catalogue(tarvel::add_seconds(*t, -86400.0)).date, "2020-02-27");
}

TEST(CivilTime, MonthsOutsideTheYearCarryIntoTheNextOrPreviousYear) {
    // timegm normalises its fields the same way.
    struct case_ { int y, m, d; };
    // Month 0 of 2020 is December 2019, month 13 is January 2021 and month -1 of 2021 is November
    // 2020. Days past the month's end carry as well: month 26 of 2019 is February 2021, whose day
    // 31 is 3 March.
    const case_ cases[] = {{2020, 0, 1}, {2020, 13, 1}, {2020, 14, 29}, {2019, 26, 31}, {2021, -1, 15}, {2020, 2, 30}};
    for (const case_& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        std::tm tm{};
        tm.tm_year = c.y - 1900;
        tm.tm_mon = c.m - 1;
        tm.tm_mday = c.d;
        EXPECT_EQ(tarvel::days_from_civil(c.y, c.m, c.d), static_cast<long>(timegm(&tm) / 86400));
    }
}

TEST(CivilTime, IsoDatesAcceptedAndRefused) {
    struct case_ { const char* text; bool ok; tarvel::civil_date d; };
    // Unlike days_from_civil, which carries 30 February into March, the parser refuses a day the
    // month lacks. The text must have its full width: "+015-01-06" has the right length, but a
    // sign is no digit.
    const case_ cases[] = {
        {"2015-01-06", true, {2015, 1, 6}},   {"2000-02-29", true, {2000, 2, 29}},
        {"1000-01-01", true, {1000, 1, 1}},   {"9999-12-31", true, {9999, 12, 31}},
        {"1900-02-29", false, {}},             {"0999-12-31", false, {}},
        {"2015-1-06", false, {}},              {"2015-01-06T", false, {}},
        {"2015/01/06", false, {}},             {"2015-13-01", false, {}},
        {"2015-00-10", false, {}},             {"2015-04-31", false, {}},
        {"+015-01-06", false, {}},             {"", false, {}},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = tarvel::parse_iso_date(c.text);
        ASSERT_EQ(d.has_value(), c.ok);
        if (d) {
            EXPECT_EQ(*d, c.d);
        }
    }
}

// ---- the result table's acquisition times ---------------------------------------------

TEST(ObservationTime, ReadsTheTableTimeAndChecksTheCalendar) {
    struct case_ { const char* text; bool ok; tarvel::obs_time t; };
    // Second 60 is accepted here, whereas checked_epoch_ms refuses it in the EpochMs test, so a
    // time that parses does not always have an epoch value. Blanks may pad a part, but its width
    // stays fixed.
    const case_ cases[] = {
        {"20/02/2020_13:42:19.874", true, {2020, 2, 20, 13, 42, 19, 874}},
        {"29/02/2020_00:00:00.000", true, {2020, 2, 29, 0, 0, 0, 0}},      // leap year
        {"31/12/1999_23:59:60.999", true, {1999, 12, 31, 23, 59, 60, 999}},  // leap second
        {" 5/ 1/2020_ 3: 4: 5.006", true, {2020, 1, 5, 3, 4, 5, 6}},          // padded parts
        {"29/02/2100_00:00:00.000", false, {}},  // 2100 is not a leap year
        {"00/01/2020_00:00:00.000", false, {}},
        {"01/13/2020_00:00:00.000", false, {}},
        {"01/01/2020_00:60:00.000", false, {}},
        {"01/01/20_00:00:00.000", false, {}},     // two-digit year
        {"01/01/2020_00:00:00.00", false, {}},    // two-digit milliseconds
        {"01/01/2020_00:00:00", false, {}},
        {"01/01/2020 00:00:00.000", false, {}},
        {"1a/01/2020_00:00:00.000", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row gets a fresh t, so no part can be left from the row before. It is compared only
        // after success; its content after a refusal is not specified here.
        tarvel::obs_time t;
        EXPECT_EQ(tarvel::parse_obs_time(c.text, t), c.ok);
        if (c.ok) {
            EXPECT_EQ(t, c.t);
        }
    }
}

TEST(ObservationTime, DayNumbersAndIsoText) {
    EXPECT_EQ(tarvel::days_from_civil(1970, 1, 1), 0);
    EXPECT_EQ(tarvel::days_from_civil(2000, 3, 1) - tarvel::days_from_civil(2000, 2, 28), 2);  // 29 Feb 2000
    EXPECT_EQ(tarvel::days_from_civil(2021, 1, 1) - tarvel::days_from_civil(2020, 1, 1), 366);
    EXPECT_EQ(tarvel::days_from_civil(1969, 12, 31), -1);
    // Day -800000 lies before year 1, so the round trip also covers negative years. Day 18262 is 1
    // January 2020, a year's first day.
    for (const long d : {-800000L, -1L, 0L, 18262L, 60000L}) {  // round trip
        int y = 0, m = 0, day = 0;
        tarvel::civil_from_days(d, y, m, day);
        EXPECT_EQ(tarvel::days_from_civil(y, m, day), d);
    }
    EXPECT_EQ(tarvel::iso_8601({2021, 3, 10, 2, 11, 5, 90}), "2021-03-10T02:11:05.090");
    // The date is taken as it stands: one millisecond before midnight does not round up to the
    // next day.
    EXPECT_EQ(tarvel::iso_date({2021, 3, 5, 23, 59, 59, 999}), "2021-03-05");
    EXPECT_EQ(tarvel::compact_date({2021, 3, 5, 23, 59, 59, 999}), "20210305");
}

TEST(CatalogueDateTime, DateNumberFromEitherSeparator) {
    // The number is year * 10000 + month * 100 + day, so 0001-01-01 gives 10000 + 100 + 1 = 10101,
    // its leading zeros gone.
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
        const auto date = tarvel::catalogue_date_number(c.text);
        // An empty result becomes the 0 that marks refused rows. No date in the table gives 0.
        EXPECT_EQ(date.value_or(0), c.date);
    }
}

TEST(CatalogueDateTime, TimeSplitAtItsSeparators) {
    // The parts are compared as text, so "07" keeps its zero and the fraction keeps all the digits
    // written, six in the second row.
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
        const auto t = tarvel::parse_catalogue_clock(c.text);
        ASSERT_EQ(t.has_value(), c.ok);
        if (!t) continue;
        EXPECT_EQ(t->hours, c.h);
        EXPECT_EQ(t->minutes, c.m);
        EXPECT_EQ(t->seconds, c.s);
        EXPECT_EQ(t->fraction, c.f);
    }
}

TEST(EpochMs, AgreesWithKnownInstantsBothWays) {
    struct case_ {
        const char* name;
        tarvel::obs_time t;
        std::int64_t ms;  // from the POSIX time of the instant (date -u -d ... +%s), times 1000
    };
    // Before 1970 the day number is negative while the time of day still counts forward: the last
    // millisecond of 1969 is -1 * 86400000 + 86399999 = -1. The 1900 row is day -25508 at noon,
    // past a February of 28 days.
    const case_ cases[] = {
        {"epoch", {1970, 1, 1, 0, 0, 0, 0}, 0},
        {"2000", {2000, 1, 1, 0, 0, 0, 0}, 946684800000},
        {"leap day, afternoon", {2016, 2, 29, 13, 45, 7, 123}, 1456753507123},
        {"last millisecond before the epoch", {1969, 12, 31, 23, 59, 59, 999}, -1},
        {"1900", {1900, 3, 1, 12, 0, 0, 0}, -2203848000000},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tarvel::epoch_ms(c.t), c.ms);
        EXPECT_EQ(tarvel::checked_epoch_ms(c.t), c.ms);
        // The way back needs division that rounds down. For -1 ms that gives day -1 and 86399999
        // ms, which is 23:59:59.999; rounding towards zero would give day 0 and a negative time.
        EXPECT_EQ(tarvel::obs_time_of_ms(c.ms), c.t);
    }
    // Times that are none of the calendar's.
    for (const tarvel::obs_time& t : {tarvel::obs_time{2015, 2, 29, 0, 0, 0, 0}, tarvel::obs_time{2016, 1, 1, 24, 0, 0, 0},
                                      tarvel::obs_time{2016, 1, 1, 0, 60, 0, 0}, tarvel::obs_time{2016, 1, 1, 0, 0, 60, 0},
                                      tarvel::obs_time{2016, 1, 1, 0, 0, 0, 1000}, tarvel::obs_time{2016, 1, 1, -1, 0, 0, 0}})
        EXPECT_FALSE(tarvel::checked_epoch_ms(t)) << tarvel::iso_8601(t);
}

}  // namespace
