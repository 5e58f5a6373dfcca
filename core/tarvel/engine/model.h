// The engine's state of a scene and its model parameters: the values every part of a
// pair's geometry reads. Units: km, km/s, rad, in the Earth-centred, Earth-fixed frame.
#pragma once

#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/orbit.h"

namespace tarvel::engine {

// A scene's state as the geometry takes it (its state matrix): the catalogued
// Earth-fixed position (km) with the inertial velocity (km/s), the Earth-fixed
// velocity plus the Earth's rotation crossed with the position:
//   (vx − Ω y, vy + Ω x, vz).
orbit_state set_state(const orbit_state& earth_fixed);

// The fixed settings of the geometry (the model parameter vector facter_m).
struct model_parameters {
    int model = 4;             // model selector: 4, the scan point search
    int ellipsoid_choice = 1;  // ellipsoid of the satellite's height (earth_r2): GRS80
    double look_side = 1.0;    // +1 looks right of the flight direction, −1 left
    double yaw_rad = 0, roll_rad = 0, pitch_rad = 0;  // attitude of the beam
    ellipsoid search = k_search_ellipsoid;            // the ground point's ellipsoid (a, b)
};

// The engine's fixed settings, the same for every pair.
inline model_parameters set_model_parameters() { return {}; }

}  // namespace tarvel::engine
