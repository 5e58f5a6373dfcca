// Term conditions: the date range (contiguous, or seasonal within a range of years)
// that the scenes of classes ALL and M must fall into.
#pragma once

#include "settings.h"

// Turns the four term settings into the term of this run. Prints at most one
// message; on a fault it prints the fault and ends the driver with status 1.
void term_setup(const run_settings& s);

// Whether a scene dated `date` (YYYYMMDD) satisfies the term of this run.
bool is_term_matched(long date);
