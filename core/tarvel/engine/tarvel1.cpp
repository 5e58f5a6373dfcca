/*
 * Gets two orbit states from files or catalogue lines and computes the baselines and look figures
 * of the pair. Tarvel1 reads the master, then the slave, and passes both to compute_pair. There
 * the chosen geometry decides how the ground point and the slave's state are found; both branches
 * then meet in the same finiteness check and figure calculation. Failures leave as engine errors,
 * except in the parsers, which return an empty optional.
 */
#include "tarvel/engine/tarvel1.h"

#include <cmath>
#include <cstdio>

#include "tarvel/engine/baseline.h"
#include "tarvel/engine/earth.h"
#include "tarvel/engine/error.h"
#include "tarvel/engine/messages.h"
#include "tarvel/engine/model.h"
#include "tarvel/engine/zero_doppler_pair.h"
#include "tarvel/geo/look_angles.h"
#include "tarvel/text/input_file.h"

namespace tarvel::engine {

namespace {

// Six "%lf" conversions over `text` (which must end with a NUL: a std::string's data).
std::optional<orbit_state> scan_six(const std::string& text) {
    double values[6];
    const char* at = text.c_str();
    for (double& v : values) {
        int used = 0;
        // %n stores how many characters were consumed, skipped blanks included, and does not count
        // in sscanf's result, so 1 means a number was read. "%lf" also accepts "nan" and "inf",
        // hence the finiteness test.
        if (std::sscanf(at, "%lf%n", &v, &used) != 1 || !std::isfinite(v)) return std::nullopt;
        at += used;
    }
    return orbit_state{{values[0], values[1], values[2]}, {values[3], values[4], values[5]}};
}

}  // namespace

std::optional<orbit_state> parse_scene_state(std::string_view text) {
    const std::size_t line_end = text.find('\n');
    if (line_end == std::string_view::npos) return std::nullopt;
    return scan_six(std::string(text.substr(line_end + 1)));
}

std::optional<orbit_state> scene_state_of_lines(std::span<const std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        // Without a separator the cells "1" and "2" would be read as the single number 12.
        text += '\n';
    }
    return scan_six(text);
}

orbit_state read_state_file(const std::string& path) {
    std::string text;
    const input_status st = read_input_file(path, k_state_file_max, text);
    if (st == input_status::missing) engine_fail(msg::cannot_open, path.c_str());
    std::optional<orbit_state> state;
    // Any status but missing and ok leaves the state empty and so ends in the same message as
    // unreadable text.
    if (st == input_status::ok) state = parse_scene_state(text);
    if (!state) engine_fail(msg::bad_state_file, path.c_str());
    return *state;
}

void check_file_name(std::string_view name) {
    if (name.size() > k_file_name_max)
        engine_fail(msg::name_too_long, static_cast<int>(k_file_name_max), std::string(name).c_str());
}

pair_result compute_pair(const orbit_state& master, const orbit_state& slave, look_geometry g,
                         std::string_view master_name) {
    // Entry 7, counted from 0, is 34.3 degrees, about 0.5986 rad.
    const double theta = data_ondrel_off[k_look_angle_entry] * k_engine_deg_to_rad;
    const orbit_state data_m = set_state(master);

    // Earth radius R below the master, along its geocentric direction.
    const vec3 M = data_m.r;
    const double R = earth_r1(M, 1).radius;
    const double r = std::sqrt(M.x * M.x + M.y * M.y + M.z * M.z);
    // Written as a negation so that a radius that is not a number fails too.
    if (!(r > R)) engine_fail(msg::below_ellipsoid, std::string(master_name).c_str());

    pair_result out;
    vec3 G;
    baselines b;
    if (g == look_geometry::fixed_look) {
        // Nearer distance along the ray at off-nadir angle theta to the sphere of
        // radius R (law of cosines in the triangle centre, satellite, ground point).
        const double r_sin = r * std::sin(theta);
        // With r = 7070 km and R = 6370 km this is about 5840.5 - 4970.3 = 870 km. If the ray
        // misses the sphere the root is of a negative number, rho is not a number, and the next
        // test stops the run.
        const double rho = r * std::cos(theta) - std::sqrt(R * R - r_sin * r_sin);
        if (!(rho > 0) || !std::isfinite(rho)) engine_fail(msg::no_slant_range, std::string(master_name).c_str());
        const baseline_split split = coef_calc21(rho, set_model_parameters(), data_m, set_state(slave));
        b = split.b;
        G = split.ground;
        out.slave_at_master_time = slave;
    } else {
        // G must come first, because the slave's time is searched against it. Both steps take the
        // Earth-fixed states as given; set_state is applied to the slave only after it has been
        // moved.
        G = zero_doppler_ground_point(master, theta, master_name);
        const orbit_state moved = slave_at_zero_doppler(slave, G, master_name).state;
        b = base_cal1(data_m, set_state(moved), G);
        out.slave_at_master_time = moved;
    }
    if (!std::isfinite(b.para_km) || !std::isfinite(b.perp_km)) engine_fail(msg::not_a_number);
    // A zero baseline (the same position twice) is printed as 0, never as -0.
    out.para_km = b.para_km + 0.0;
    // In the default rounding mode -0.0 + 0.0 gives +0.0 and other values stay as they are, so the
    // additions are not redundant.
    out.perp_km = b.perp_km + 0.0;

    const look_figures f = figures_of(M, G);
    out.slant_range_km = f.slant_range;
    out.look_deg = f.look_deg;
    out.incidence_deg = f.incidence_deg;
    return out;
}

pair_result Tarvel1(const std::string& master_path, const std::string& slave_path, look_geometry g) {
    const orbit_state master = read_state_file(master_path);
    const orbit_state slave = read_state_file(slave_path);
    return compute_pair(master, slave, g, master_path);
}

// The outputs are written only after the pair has succeeded; an engine_error leaves them
// untouched.
void Tarvel1(const char* master_path, const char* slave_path, double* para, double* perp) {
    const pair_result r = Tarvel1(master_path, slave_path, look_geometry::fixed_look);
    *para = r.para_km;
    *perp = r.perp_km;
}

}  // namespace tarvel::engine
