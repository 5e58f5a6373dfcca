// Earth model: the engine's ellipsoid choices over the library's geodesy
// (tarvel/geo/geodetic.h).
#include "tarvel/engine/earth.h"

#include "tarvel/engine/error.h"
#include "tarvel/engine/messages.h"

namespace tarvel::engine {

// An unknown choice, such as 3 or -1, is no error here: the caller gets the zero axes of
// k_no_ellipsoid.
const ellipsoid& earth_parameters(int choice) {
    switch (choice) {
    case 0: return k_bessel1841_shifted;
    case 1: return k_grs80;
    case 2: return k_iau1976;
    default: return k_no_ellipsoid;
    }
}

surface_point earth_r1(vec3 p, int choice) {
    const ellipsoid& el = earth_parameters(choice);
    return surface_point_along(p - el.centre, el);
}

geodetic_fix earth_r2_iterate(vec3 p, int choice, int max_passes) {
    const ellipsoid& el = earth_parameters(choice);
    return to_geodetic(p - el.centre, el, max_passes);
}

// Zero passes marks an iteration that did not settle, so its last estimate is never returned from
// here. The message shows p as given, before the shift to the ellipsoid's centre.
geodetic_fix earth_r2(vec3 p, int choice) {
    const geodetic_fix fix = earth_r2_iterate(p, choice);
    if (fix.passes == 0) engine_fail(msg::earth_r2_no_convergence, k_earth_r2_max_passes, p.x, p.y, p.z);
    return fix;
}

}  // namespace tarvel::engine
