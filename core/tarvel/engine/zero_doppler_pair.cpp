/*
 * Finds where the master's zero-Doppler ray meets the ellipsoid, then when the slave sees that
 * point at zero Doppler. The second function needs the first one's ground point. Both turn a
 * library result that reports failure into an engine error naming the master, even when the
 * slave's search failed.
 */
#include "tarvel/engine/zero_doppler_pair.h"

#include <optional>

#include "tarvel/engine/error.h"
#include "tarvel/engine/messages.h"
#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/look_angles.h"
#include "tarvel/geo/zero_doppler.h"

namespace tarvel::engine {

vec3 zero_doppler_ground_point(const orbit_state& master, double look, std::string_view master_name) {
    const std::optional<vec3> u = zero_doppler_look_direction(master.r, master.v, look);
    if (!u) engine_fail(msg::no_zero_doppler_plane, std::string(master_name).c_str());
    const std::optional<double> t = ray_ellipsoid_distance(master.r, *u, k_search_ellipsoid);
    if (!t) engine_fail(msg::no_slant_range, std::string(master_name).c_str());
    return master.r + *t * *u;
}

zero_doppler_fix slave_at_zero_doppler(const orbit_state& slave, vec3 G, std::string_view master_name) {
    // Search times count from the slave's given state: 0 is that state, and the window runs from
    // -60 s to +60 s.
    const propagated_orbit orbit(slave);
    zero_doppler_search search;
    search.bound = zero_doppler_bound::bounded;
    search.lo_s = -k_max_orbit_move;
    search.hi_s = k_max_orbit_move;
    search.start_s = 0;
    search.tolerance_s = k_zero_doppler_tolerance;
    search.max_passes = k_zero_doppler_max_passes;
    const zero_doppler_result r = find_zero_doppler(orbit, G, search);
    if (r.status != zero_doppler_status::found) engine_fail(msg::no_zero_doppler, std::string(master_name).c_str(), k_max_orbit_move);
    return {r.state, r.t};
}

}  // namespace tarvel::engine
