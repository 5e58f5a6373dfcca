// Dates and times of the library, on the proleptic Gregorian calendar of <chrono>
// (std::chrono::sys_days, year_month_day): day numbers, the result table's
// acquisition times (DD/MM/YYYY_hh:mm:ss.fff), ISO 8601 texts and the UTC times of
// the archive records. Leap seconds are not counted (as in the records' own times).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvel {

// ---- day numbers ------------------------------------------------------------------

struct civil_date {
    int year = 1970, month = 1, day = 1;
    friend bool operator==(const civil_date&, const civil_date&) = default;
};

// Days from 1970-01-01 to the civil date y-m-d (negative before it). A day past the
// month's end counts on into the next months, and a month outside 1..12 into the
// next or previous years (month 0 is December of the year before, 13 January of the
// year after). Years within std::chrono::year's range, -32767 to 32767 (every caller
// reads four digits).
long days_from_civil(int y, int m, int d);
// The civil date of a day number of days_from_civil.
civil_date civil_from_days(long days);
void civil_from_days(long days, int& y, int& m, int& d);

// Whether y-m-d is a date of the calendar (month 1..12, day 1..its last).
bool is_civil_date(int y, int m, int d);

// "YYYY-MM-DD", ten characters, years 1000 to 9999, a date of the calendar.
std::optional<civil_date> parse_iso_date(std::string_view text);

// ---- the catalogue's scene centre date and time (SCN_CDATE, SCN_CTIME) ---------------

// The date number year * 10000 + month * 100 + day of a date written YYYY?MM?DD (any
// single separator characters); none for any other form. The parts are not checked
// against the calendar.
std::optional<long> catalogue_date_number(std::string_view cdate);

// A time written hh?mm?ss?fff (any single separators; a fraction of three digits or
// more), as its digits.
struct catalogue_clock {
    std::string_view hours, minutes, seconds, fraction;
};
// None for any other form.
std::optional<catalogue_clock> parse_catalogue_clock(std::string_view ctime);

// ---- acquisition times of the result table ------------------------------------------

struct obs_time {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;

    friend bool operator==(const obs_time&, const obs_time&) = default;
};

// Reads the table's time text "DD/MM/YYYY_hh:mm:ss.fff". Each part may carry leading
// blanks (the table pads short parts on the left); the year takes four digits and
// the milliseconds three. The date must exist on the calendar and the time of day
// must be valid (a leap second, :60, is accepted). False when the text is not such
// a time.
bool parse_obs_time(std::string_view text, obs_time& t);

// The day number of the acquisition date (the time of day is not counted).
long day_number(const obs_time& t);
// Days and fraction of day since 1970-01-01 00:00, for placing a scene on a time axis.
double days_since_epoch(const obs_time& t);

// Milliseconds from 1970-01-01 00:00 to t (negative before it), its fields taken as
// they are.
std::int64_t epoch_ms(const obs_time& t);
// The same when t is a time of the calendar (a date that exists, hours 0..23, minutes
// and seconds 0..59, milliseconds 0..999); none otherwise.
std::optional<std::int64_t> checked_epoch_ms(const obs_time& t);
// The time `ms` milliseconds from 1970-01-01 00:00 (either sign).
obs_time obs_time_of_ms(std::int64_t ms);

// Orders by time, earliest first.
bool earlier(const obs_time& a, const obs_time& b);

// "YYYY-MM-DDThh:mm:ss.fff", "YYYY-MM-DD" and "YYYYMMDD".
std::string iso_8601(const obs_time& t);
std::string iso_date(const obs_time& t);
std::string compact_date(const obs_time& t);

// ---- UTC times of the archive records -----------------------------------------------

// A UTC time as whole days since 1970-01-01 and seconds into that day, [0, 86400).
struct utc_time {
    std::int64_t day = 0;
    double second = 0.0;
};

// "YYYY-MM-DDThh:mm:ss[.f...][Z|z|+00:00]" (a blank may stand for the T); none for
// any other text or a field out of range. Years 1000 to 9999.
std::optional<utc_time> parse_iso_time(std::string_view text);

// to - from, in seconds.
double seconds_between(const utc_time& from, const utc_time& to);

// t moved by s seconds (either sign), normalised to a second of day in [0, 86400).
utc_time add_seconds(const utc_time& t, double s);

// The catalogue's forms of t rounded to the millisecond: "YYYY-MM-DD" and "hh:mm:ss.fff".
struct catalogue_time {
    std::string date;
    std::string time;
};
catalogue_time to_catalogue(const utc_time& t);
// The catalogue's forms of the time `ms` milliseconds from 1970-01-01 00:00.
catalogue_time catalogue_time_of_ms(std::int64_t ms);

}  // namespace tarvel
