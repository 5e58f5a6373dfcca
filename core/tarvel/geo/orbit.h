// Orbits: a satellite's Earth-fixed state at a time, behind one interface, with the
// three ways the programs know an orbit:
//   propagated_orbit  the engine's: two-body + J2 motion integrated by fourth-order
//                     Runge-Kutta from one catalogued state (km, km/s);
//   hermite_orbit     the importer's: the cubic Hermite interpolant of two states
//                     (position and velocity at two times, any length unit);
//   repeat orbits     the catalogue generator's: a circular, sun-synchronous repeat
//                     orbit with the secular drift of the node and of the argument of
//                     latitude caused by J2 (km, km/s, rad).
// Frames: inertial (non-rotating, z along the Earth's axis) and Earth-fixed (rotating
// with the Earth about z at k_earth_rotation_rad_s). Constants: tarvel/geo/ellipsoid.h.
#pragma once

#include "tarvel/geo/vec3.h"

namespace tarvel {

// A satellite state: position and velocity (units of the orbit).
struct orbit_state {
    vec3 r, v;
};

class orbit {
public:
    virtual ~orbit() = default;
    // The Earth-fixed state t seconds after the orbit's epoch (before it for t < 0).
    virtual orbit_state state_at(double t) const = 0;
    // The state dt seconds after the state s, which holds at time t. A propagator
    // continues from s, so that a sequence of steps follows the path piece by piece;
    // an interpolator evaluates state_at(t + dt).
    virtual orbit_state advance(const orbit_state& s, double t, double dt) const {
        (void)s;
        return state_at(t + dt);
    }
    // The Earth-fixed acceleration at state s, time t.
    virtual vec3 acceleration(const orbit_state& s, double t) const = 0;
};

// ---- the engine's propagator (km, km/s) -------------------------------------------

// Integration step bound, s. Fourth-order Runge-Kutta with steps of 1 s errs by
// some 1e-11 km per step on a low orbit: far below a millimetre over a minute.
inline constexpr double k_max_step_s = 1.0;

// Acceleration (km/s²) of central attraction plus J2 at position r (km), in the
// non-rotating frame (the J2 axis is the rotation axis z in both frames).
vec3 gravity(vec3 r);

// Acceleration (km/s²) of a satellite in the Earth-fixed frame: gravity plus the
// Coriolis and centrifugal terms of the frame's rotation.
vec3 earth_fixed_acceleration(const orbit_state& s);

// The Earth-fixed state dt seconds after s (before it for negative dt): fourth-order
// Runge-Kutta in a non-rotating frame that coincides with the Earth-fixed one at the
// start, with ceil(|dt| / k_max_step_s) equal steps; the result is turned back into
// the Earth-fixed frame, which has rotated by omega * dt meanwhile. A dt of more than
// 1e6 steps, or not a number, gives a state that is not a number.
orbit_state propagate(const orbit_state& s, double dt);

class propagated_orbit final : public orbit {
public:
    explicit propagated_orbit(const orbit_state& epoch) : epoch_(epoch) {}
    // At the epoch (t == 0) the epoch state itself, else propagate(epoch, t).
    orbit_state state_at(double t) const override;
    orbit_state advance(const orbit_state& s, double, double dt) const override { return propagate(s, dt); }
    vec3 acceleration(const orbit_state& s, double) const override { return earth_fixed_acceleration(s); }

private:
    orbit_state epoch_;
};

// ---- the importer's interpolator ----------------------------------------------------

class hermite_orbit final : public orbit {
public:
    // States at time 0 and at time `span` (> 0) seconds.
    hermite_orbit(const orbit_state& first, const orbit_state& second, double span);

    struct sample {
        vec3 r, v, a;  // position, velocity, acceleration of the interpolant
    };
    // The interpolant at time t after the first state (also a little outside).
    sample at(double t) const;
    double span() const { return span_; }

    orbit_state state_at(double t) const override;
    vec3 acceleration(const orbit_state&, double t) const override { return at(t).a; }

private:
    orbit_state first_, second_;
    double span_;
};

// ---- the catalogue generator's repeat orbits (km, km/s, rad, s) ----------------------
//
// Secular J2 rates of a circular orbit (first order, e = 0), with n = √(GM/a³) and
// k = (3/2)·J2·(R/a)²:
//   node:                  Ω̇ = −k·n·cos i
//   argument of latitude:  u̇ = ω̇ + Ṁ = n·(1 + k·(4cos²i − 1))
// Sun-synchronous: Ω̇ equals the rate of the mean Sun. Repeat: N nodal periods last
// D nodal days, N·2π/u̇ = D·2π/(ω_E − Ω̇).

// Rate of the mean Sun in right ascension: one turn per tropical year.
inline constexpr double k_sun_rate_rad_s = 2.0 * 3.14159265358979323846 / (365.2421897 * 86400.0);

// A circular repeat orbit: `revolutions` nodal periods last exactly `days` nodal days
// (a nodal day is one turn of the Earth relative to the orbit plane, 2π/(ω − Ω̇)),
// and the node drifts with the mean Sun.
struct repeat_orbit {
    int revolutions = 0;
    int days = 0;
    double a_km = 0;             // semi-major axis
    double incl_rad = 0;         // inclination
    double u_rate_rad_s = 0;     // rate of the argument of latitude (mean motion with J2)
    double node_rate_rad_s = 0;  // secular drift of the ascending node
    double nodal_period_s = 0;   // 2π / u_rate
    double cycle_s = 0;          // revolutions · nodal period = days nodal days
};

struct design_limits {
    double tol_km = 1e-9;
    int max_iter = 100;
};
struct design_result {
    repeat_orbit orbit;
    int iterations = 0;
    bool converged = false;  // false also when no sun-synchronous inclination exists
};

// Semi-major axis and inclination of the sun-synchronous orbit that repeats its
// ground track after `revolutions` revolutions in `days` nodal days.
design_result design_repeat_orbit(int revolutions, int days, const design_limits& lim = {});

// Greenwich mean sidereal angle (rad, 0..2π) at `days_j2000` days of UT after
// 2000-01-01 12:00 UT, advancing at the Earth's rotation rate.
double greenwich_angle_rad(double days_j2000);

// Inertial state on the orbit at argument of latitude u (rad) with ascending node
// at right ascension raan (rad); the velocity includes the drift of the node.
orbit_state inertial_state(const repeat_orbit& orb, double raan_rad, double u_rad);

// Earth-fixed state of an inertial one when the Greenwich angle is theta:
// r_ef = R3(θ)·r,  v_ef = R3(θ)·v − ω × r_ef.
orbit_state earth_fixed(const orbit_state& inertial, double theta_rad);

// A repeat orbit flown from an epoch at which the node lies at right ascension raan0,
// the satellite at argument of latitude u0 and the Greenwich angle is theta0.
class repeat_orbit_path final : public orbit {
public:
    repeat_orbit_path(const repeat_orbit& orb, double raan0_rad, double u0_rad, double theta0_rad)
        : orb_(orb), raan0_(raan0_rad), u0_(u0_rad), theta0_(theta0_rad) {}
    orbit_state state_at(double t) const override;
    // By the central difference of the velocity over ±0.5 ms (relative error some 1e-8).
    vec3 acceleration(const orbit_state&, double t) const override;

private:
    repeat_orbit orb_;
    double raan0_, u0_, theta0_;
};

}  // namespace tarvel
