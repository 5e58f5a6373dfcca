// Scan point search and master ground point.
#pragma once

#include "tarvel/engine/model.h"
#include "tarvel/geo/vec3.h"

namespace tarvel::engine {

// The ground point G (km) that the radar on the engine state `data_m` sees at slant
// range `rho` (km), on the look side and with the attitude of `facter_m`, and the
// Newton passes the search ran (0 when it was skipped; at most 31). G is (0, 0, 0)
// when the range is shorter than the satellite's height.
struct scan_result {
    vec3 ground;
    int passes = 0;
};
scan_result scan_point_search(const model_parameters& facter_m, const orbit_state& data_m, double rho);

// The ground point of scan_point_search.
vec3 scan_point_sar_2(const model_parameters& facter_m, const orbit_state& data_m, double rho);

// The master's ground point at slant range rho, by the model that facter_m selects
// (4, the scan point search; any other is an engine_error).
vec3 doppler_cal4z(double rho, const orbit_state& data_m, const model_parameters& facter_m);

}  // namespace tarvel::engine
