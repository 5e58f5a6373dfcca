// The time at which a satellite sees a ground point at zero Doppler: its Earth-fixed
// velocity normal to the line from the point to it. One solver for the engine (a
// propagated orbit, searched from its epoch within a bound) and the importer (an
// interpolated orbit, searched within a bracket around its states).
//
// Newton's method on f(t) = v(t) · (r(t) − G), f'(t) = a(t) · (r − G) + |v|².
#pragma once

#include "tarvel/geo/orbit.h"
#include "tarvel/geo/vec3.h"

namespace tarvel {

// How the search is bounded:
//   bounded:    Newton from `start`; a step whose end lies outside [lo, hi] ends the
//               search (left_interval). It stops once a step is at most the
//               tolerance, without taking that step. (The engine: start 0, [-60, 60] s.)
//   bracketed:  f must change sign over [lo, hi] (else not_bracketed); Newton from
//               the secant point, kept inside the bracket, which shrinks around the
//               root: a step that would leave it is replaced by a bisection. It stops
//               when the next time differs from the current one by less than the
//               tolerance, or the bracket is narrower than it, and returns the next
//               time. (The importer: [-margin, span + margin].)
enum class zero_doppler_bound { bounded, bracketed };

struct zero_doppler_search {
    zero_doppler_bound bound = zero_doppler_bound::bounded;
    double lo_s = 0, hi_s = 0;
    double start_s = 0;          // bounded only
    double tolerance_s = 1e-10;  // some 1e-6 m along a low orbit
    int max_passes = 20;
};

enum class zero_doppler_status {
    found,
    not_bracketed,   // bracketed: no change of sign of f over [lo, hi]
    left_interval,   // bounded: a step would end outside [lo, hi]
    not_finite,      // f at a bracket end, or a Newton step, is not a number (bounded)
    no_convergence,  // max_passes passes without meeting the tolerance
};

struct zero_doppler_result {
    zero_doppler_status status = zero_doppler_status::no_convergence;
    double t = 0;        // the time found (the last estimate when not found)
    orbit_state state;   // the orbit's state at t (bounded: as reached by the steps)
    int passes = 0;      // Newton passes taken
};

zero_doppler_result find_zero_doppler(const orbit& o, vec3 G, const zero_doppler_search& search);

}  // namespace tarvel
