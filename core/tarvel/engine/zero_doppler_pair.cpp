#include "tarvel/engine/zero_doppler_pair.h"

#include <optional>

#include "tarvel/engine/error.h"
#include "tarvel/engine/messages.h"
#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/look_angles.h"
#include "tarvel/geo/zero_doppler.h"

namespace msg = tarvel::engine::msg;

tarvel::vec3 zero_doppler_ground_point(const tarvel::orbit_state& master, double look, const char* master_name) {
    const std::optional<tarvel::vec3> u = tarvel::zero_doppler_look_direction(master.r, master.v, look);
    if (!u) engine_fail(msg::no_zero_doppler_plane, master_name);
    const std::optional<double> t =
        tarvel::ray_ellipsoid_distance(master.r, *u, tarvel::k_search_a_km, tarvel::k_search_b_km);
    if (!t) engine_fail(msg::no_slant_range, master_name);
    return master.r + *t * *u;
}

zero_doppler_fix slave_at_zero_doppler(const tarvel::orbit_state& slave, tarvel::vec3 G, const char* master_name) {
    const tarvel::propagated_orbit orbit(slave);
    tarvel::zero_doppler_search search;
    search.bound = tarvel::zero_doppler_bound::bounded;
    search.lo_s = -k_max_orbit_move;
    search.hi_s = k_max_orbit_move;
    search.start_s = 0;
    search.tolerance_s = k_zero_doppler_tolerance;
    search.max_passes = k_zero_doppler_max_passes;
    const tarvel::zero_doppler_result r = tarvel::find_zero_doppler(orbit, G, search);
    if (r.status != tarvel::zero_doppler_status::found) engine_fail(msg::no_zero_doppler, master_name, k_max_orbit_move);
    return {r.state, r.t};
}
