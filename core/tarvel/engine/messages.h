// The message texts of the baseline engine's pair computation, as Tarvel_core prints
// them (the program's prompt, usage help and version are in engine/messages.h): one
// home of these texts, each a printf format checked by the compiler where it is used.
#pragma once

namespace tarvel::engine::msg {
// The argument error: this line, then the usage line for the program.
inline constexpr char argument_error[] = "argument error\n";
inline constexpr char usage[] = "USAGE%% %s [master-file slave-file] \n";

// Results.
inline constexpr char result_two_args[] = "%f\n%f\n";
// With --figures, after the two baselines: slant range (km), look angle and
// incidence angle (degrees).
inline constexpr char result_figures[] = "%f\n%f\n%f\n";

// Scene state files.
inline constexpr char cannot_open[] = "can't open %s\n";
inline constexpr char name_too_long[] = "file name too long (at most %d characters): %s\n";
inline constexpr char bad_state_file[] =
    "invalid scene state file %s: six finite numbers expected after line 1\n";

// Geometry.
inline constexpr char below_ellipsoid[] =
    "master position of %s is not above the ellipsoid\n";
inline constexpr char no_slant_range[] =
    "no slant range at the look angle for the master position of %s\n";
inline constexpr char earth_r2_no_convergence[] =
    "geodetic conversion did not converge in %d passes at (%.9f, %.9f, %.9f)\n";
inline constexpr char bad_model_selector[] = "unsupported model selector %d\n";
inline constexpr char degenerate_geometry[] =
    "degenerate geometry: the line of sight to the ground point is undefined\n";
inline constexpr char no_zero_doppler_plane[] =
    "no zero-Doppler plane for the master state of %s: its velocity is zero or along its position\n";
inline constexpr char no_zero_doppler[] =
    "the slave does not reach zero Doppler to the ground point of %s within %.0f s of its orbit\n";
inline constexpr char not_a_number[] = "the baseline of the pair is not a number\n";
}  // namespace tarvel::engine::msg
