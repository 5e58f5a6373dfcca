// Baseline decomposition: the baseline vector (master minus slave) split along and
// across the master's line of sight to its ground point.
#pragma once

#include "tarvel/engine/model.h"
#include "tarvel/geo/vec3.h"

namespace tarvel::engine {

// Parallel and perpendicular baseline, km.
struct baselines {
    double para_km = 0, perp_km = 0;
};

// The pair's baselines for slant range rho (km), with the master's ground point they
// are split at.
struct baseline_split {
    baselines b;
    vec3 ground;
};
baseline_split coef_calc21(double rho, const model_parameters& facter_m, const orbit_state& data_m,
                           const orbit_state& data_s);

// The split itself, at the master's ground point G.
baselines base_cal1(const orbit_state& data_m, const orbit_state& data_s, vec3 G);

// Unit look vector L/|L| and unit vector across it, L × (M × G) normalised, in the
// plane of the Earth's centre, the master M and the ground point G. An engine_error
// when either is undefined.
struct look_vectors {
    vec3 u_hat, p_hat;
};
look_vectors normal_vectors(vec3 L, const orbit_state& data_m, vec3 G);

}  // namespace tarvel::engine
