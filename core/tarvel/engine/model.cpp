/*
 * Makes only the velocity inertial; the position and vz pass through unchanged.
 */
#include "tarvel/engine/model.h"

namespace tarvel::engine {

orbit_state set_state(const orbit_state& ef) {
    const double x = ef.r.x, y = ef.r.y;
    return {ef.r, {ef.v.x - k_earth_rotation_rad_s * y, ef.v.y + k_earth_rotation_rad_s * x, ef.v.z}};
}

}  // namespace tarvel::engine
