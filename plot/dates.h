// Acquisition times of the result table: reading DD/MM/YYYY_hh:mm:ss.fff, day
// arithmetic on the proleptic Gregorian calendar and ISO 8601 text.
#pragma once

#include <string>
#include <string_view>

namespace plot {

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

// Days from 1970-01-01 to the civil date y-m-d (negative before it).
long days_from_civil(int y, int m, int d);
// The civil date of a day number of days_from_civil.
void civil_from_days(long days, int& y, int& m, int& d);

// The day number of the acquisition date (the time of day is not counted).
long day_number(const obs_time& t);
// Days and fraction of day since 1970-01-01 00:00, for placing a scene on a time axis.
double days_since_epoch(const obs_time& t);

// Orders by time, earliest first.
bool earlier(const obs_time& a, const obs_time& b);

// "YYYY-MM-DDThh:mm:ss.fff" and "YYYY-MM-DD".
std::string iso_8601(const obs_time& t);
std::string iso_date(const obs_time& t);

}  // namespace plot
