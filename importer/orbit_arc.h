// The satellite's path between two orbit states (position and velocity at two times),
// as the cubic Hermite interpolant of the two, and the time at which it sees a ground
// point at zero Doppler.
#pragma once

#include <optional>

#include "importer/geodesy.h"

namespace importer {

struct arc_state {
    vec3 pos;  // position
    vec3 vel;  // velocity (position units per second)
    vec3 acc;  // acceleration of the interpolant
};

class hermite_arc {
public:
    // States at time 0 and at time `span` (> 0) seconds.
    hermite_arc(const vec3& p0, const vec3& v0, const vec3& p1, const vec3& v1, double span);

    // The interpolant at time t seconds after the first state (also a little outside).
    arc_state at(double t) const;

    double span() const { return span_; }

    // The time t in [-margin, span + margin] at which (P(t) - target) . V(t) = 0; none when
    // the function has no change of sign over that interval.
    std::optional<double> zero_doppler_time(const vec3& target, double margin) const;

private:
    vec3 p0_, v0_, p1_, v1_;
    double span_;
};

}  // namespace importer
