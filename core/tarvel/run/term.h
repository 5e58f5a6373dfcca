// Term conditions: the date range (contiguous, or seasonal within a range of
// years) that the scenes of classes ALL and M must fall into.
#pragma once

#include <string_view>

#include "tarvel/run/settings.h"
#include "tarvel/run/report.h"

namespace tarvel {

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

// A number written in `text` as the term keys are read (leading_integer).
long read_term_long(std::string_view text);
int read_term_int(std::string_view text);

// Builds the term from the four term settings. Returns true with `t` filled,
// after reporting "MESSAGE : No Term Conditions are set" on `out` when no term
// key is given; returns false after reporting the fault on `out`.
bool make_term(const run_settings& s, term_conditions& t, message_sink& out);

// The term of a run: as make_term, but a fault throws driver_error (status 1)
// carrying its message.
term_conditions set_up_term(const run_settings& s, message_sink& out);

// Whether `date` (YYYYMMDD) lies within term `t`; all bounds inclusive.
bool term_matches(const term_conditions& t, long date);

}  // namespace tarvel
