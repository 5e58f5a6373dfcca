/*
 * Finds the time when a satellite's velocity is perpendicular to its line to ground point G, the
 * root of f = v · (r − G), by Newton's method. One search walks from a start time and gives up
 * when a step would leave the interval; the other needs a sign change across the interval and
 * keeps the root enclosed, halving when Newton's step falls outside. Both report the outcome in
 * the result's status.
 */
#include "tarvel/geo/zero_doppler.h"

#include <cmath>

namespace tarvel {

namespace {

// Newton's step -f/f' at state s, time t, with f = v · (r − G).
struct newton_step {
    double f, step;
};
newton_step step_at(const orbit& o, const orbit_state& s, double t, vec3 G) {
    const vec3 d = s.r - G;
    const double f = dot(s.v, d);
    // G is fixed, so the product rule gives f' = a · (r − G) + v · v.
    const double df = dot(o.acceleration(s, t), d) + dot(s.v, s.v);
    return {f, -f / df};
}

zero_doppler_result bounded_search(const orbit& o, vec3 G, const zero_doppler_search& z) {
    zero_doppler_result res;
    double t = z.start_s;
    orbit_state s = o.state_at(t);
    for (int pass = 0; pass < z.max_passes; ++pass) {
        res.passes = pass + 1;
        const double step = step_at(o, s, t, G).step;
        if (!std::isfinite(step)) {
            res.status = zero_doppler_status::not_finite;
            break;
        }
        // The small remaining step is not applied, so t and s stay a matching pair.
        if (std::fabs(step) <= z.tolerance_s) {
            res.status = zero_doppler_status::found;
            break;
        }
        if (!(t + step >= z.lo_s && t + step <= z.hi_s)) {
            res.status = zero_doppler_status::left_interval;
            break;
        }
        // Must come before t changes, since s is the state at the t passed in; a propagator
        // continues from s.
        s = o.advance(s, t, step);
        t += step;
    }
    res.t = t;
    res.state = s;
    return res;
}

zero_doppler_result bracketed_search(const orbit& o, vec3 G, const zero_doppler_search& z) {
    zero_doppler_result res;
    auto f = [&](double t) {
        const orbit_state s = o.state_at(t);
        return dot(s.v, s.r - G);
    };
    auto found = [&](double t) {
        res.status = zero_doppler_status::found;
        res.t = t;
        res.state = o.state_at(t);
        return res;
    };
    double lo = z.lo_s, hi = z.hi_s;
    double flo = f(lo);
    const double fhi = f(hi);
    if (!std::isfinite(flo) || !std::isfinite(fhi)) {
        res.status = zero_doppler_status::not_finite;
        return res;
    }
    if (flo == 0.0) return found(lo);
    if (fhi == 0.0) return found(hi);
    if ((flo < 0) == (fhi < 0)) {
        res.status = zero_doppler_status::not_bracketed;
        return res;
    }
    // Start where the chord crosses zero: lo = -10, hi = 10, flo = -3, fhi = 1 gives t = 5.
    double t = lo + (hi - lo) * flo / (flo - fhi);
    for (int pass = 0; pass < z.max_passes; ++pass) {
        res.passes = pass + 1;
        const newton_step n = step_at(o, o.state_at(t), t, G);
        if (n.f == 0.0) return found(t);
        if ((n.f < 0) == (flo < 0)) {
            lo = t;
            flo = n.f;
        } else {
            hi = t;
        }
        double next = t + n.step;
        // A NaN step fails both comparisons and so also falls back to the midpoint.
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - t) < z.tolerance_s || hi - lo < z.tolerance_s) return found(next);
        t = next;
    }
    res.t = t;
    res.state = o.state_at(t);
    return res;
}

}  // namespace

zero_doppler_result find_zero_doppler(const orbit& o, vec3 G, const zero_doppler_search& search) {
    return search.bound == zero_doppler_bound::bracketed ? bracketed_search(o, G, search)
                                                         : bounded_search(o, G, search);
}

}  // namespace tarvel
