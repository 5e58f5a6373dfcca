// Seasons: windows of days of the year, month-day to month-day (MMDD), read once for
// the driver's TermSeasonD key and Tarvel_network's --season option. The two read
// different texts (each program keeps its own rules and messages):
//   term_key     (TermSeasonD) "start-end", "start" or "-end": each side is a number
//                as the driver's keys are read (blanks, a sign, digits, anything after
//                them ignored); a missing or zero start is 0101, a missing or zero end
//                1231; a negative side is a syntax fault.
//   strict_mmdd  (--season) "MMDD-MMDD": exactly four digits on each side of the dash.
// Both then require months 01 to 12 and days 01 to 31 (a day past the month's end,
// such as 0231, is accepted: it only bounds the window).
#pragma once

#include <string_view>

namespace tarvel {

// A window of days of the year, both bounds included; a start after the end wraps
// over the new year.
struct season_window {
    int start = 101, end = 1231;
    bool wraps() const { return start > end; }
    bool contains(int month_day) const {
        return start <= end ? month_day >= start && month_day <= end : month_day >= start || month_day <= end;
    }
    friend bool operator==(const season_window&, const season_window&) = default;
};

enum class season_syntax { term_key, strict_mmdd };

// What is wrong with a season text, in the order the checks are made: its form, then
// for the start and then the end its month, then its day.
enum class season_fault { none, syntax, month, day };

struct season_reading {
    season_window window;  // when fault is none
    season_fault fault = season_fault::none;
};

season_reading parse_season(std::string_view text, season_syntax syntax);

}  // namespace tarvel
