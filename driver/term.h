// Term conditions: the date range (contiguous, or seasonal within a range of years)
// that the scenes of classes ALL and M must fall into.
#pragma once

#include <cstdio>
#include <string_view>

#include "settings.h"

// Turns the four term settings into the term of this run. Prints at most one
// message; on a fault it prints the fault and ends the driver with status 1.
void term_setup(const run_settings& s);

// Whether a scene dated `date` (YYYYMMDD) satisfies the term of this run.
bool is_term_matched(long date);

// ---- The pieces behind term_setup and is_term_matched ----

enum class term_mode { none, contiguous, seasonal, wrapping_seasonal };

struct term_conditions {
    term_mode mode = term_mode::none;
    long start_date = 0;  // contiguous: YYYYMMDD
    long end_date = 0;
    int start_year = 0;   // seasonal: years and month-days (MMDD)
    int end_year = 0;
    long start_md = 0;
    long end_md = 0;
};

// A number written in `text`: leading white space, an optional sign and the digits
// that follow, up to the first other character; 0 when there is no such number.
// Values beyond the range of the type read as its nearest bound.
long read_term_long(std::string_view text);
int read_term_int(std::string_view text);

// Builds the term from the four term settings. Returns true with `t` filled, after
// printing "MESSAGE : No Term Conditions are set" on `out` when no term key is
// given; returns false after printing the fault on `out`.
bool make_term(const run_settings& s, term_conditions& t, std::FILE* out);

// Whether `date` (YYYYMMDD) lies within term `t`; all bounds inclusive.
bool term_matches(const term_conditions& t, long date);
