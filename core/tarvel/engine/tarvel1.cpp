#include "tarvel/engine/tarvel1.h"

#include <cmath>
#include <cstring>

#include "tarvel/engine/baseline.h"
#include "tarvel/engine/earth.h"
#include "tarvel/engine/error.h"
#include "tarvel/engine/messages.h"
#include "tarvel/engine/model.h"
#include "tarvel/engine/nr_util.h"
#include "tarvel/engine/zero_doppler_pair.h"
#include "tarvel/geo/look_angles.h"

namespace msg = tarvel::engine::msg;

bool read_scene_state(std::FILE* fp, double values[6]) {
    int ch;
    do {
        ch = std::getc(fp);
    } while (ch != EOF && ch != '\n');
    for (int i = 0; i < 6; ++i) {
        if (std::fscanf(fp, "%lf", &values[i]) != 1 || !std::isfinite(values[i])) return false;
    }
    return true;
}

void read_state_file(const char* path, double values[6]) {
    std::FILE* fp = std::fopen(path, "r");
    if (fp == nullptr) engine_fail(msg::cannot_open, path);
    const bool ok = read_scene_state(fp, values);
    std::fclose(fp);
    if (!ok) engine_fail(msg::bad_state_file, path);
}

void read_state_text(const std::string* text, const char* path, double values[6]) {
    if (text == nullptr) engine_fail(msg::cannot_open, path);
    bool ok = false;
    if (!text->empty()) {
        std::FILE* fp = fmemopen(const_cast<char*>(text->data()), text->size(), "r");
        if (fp == nullptr) engine_fail(msg::cannot_open, path);
        ok = read_scene_state(fp, values);
        std::fclose(fp);
    }
    if (!ok) engine_fail(msg::bad_state_file, path);
}

void check_file_name(const char* name) {
    if (std::strlen(name) > k_file_name_max)
        engine_fail(msg::name_too_long, static_cast<int>(k_file_name_max), name);
}

pair_result compute_pair(const double master[6], const double slave[6], geometry g,
                         const char* master_name) {
    const dvector_owner facter_m(0, k_model_size);
    const dmatrix_owner data_m(0, k_state_rows, 0, k_state_cols);
    const dmatrix_owner data_s(0, k_state_rows, 0, k_state_cols);

    const double theta = data_ondrel_off[k_look_angle_entry] * k_deg_to_rad;
    set_state(data_m.m, master);
    set_state(data_s.m, slave);

    // Earth radius R below the master, along its geocentric direction.
    const double x = data_m.m[ST_X][0], y = data_m.m[ST_Y][0], z = data_m.m[ST_Z][0];
    double surface[SURF_SIZE];
    earth_r1(x, y, z, surface, 1);
    const double R = surface[SURF_R];
    const double r = std::sqrt(x * x + y * y + z * z);
    if (!(r > R)) engine_fail(msg::below_ellipsoid, master_name);

    pair_result out{};
    double G[3];
    if (g == geometry::fixed_look) {
        // Nearer distance along the ray at off-nadir angle theta to the sphere of
        // radius R (law of cosines in the triangle centre, satellite, ground point).
        const double r_sin = r * std::sin(theta);
        const double rho = r * std::cos(theta) - std::sqrt(R * R - r_sin * r_sin);
        if (!(rho > 0) || !std::isfinite(rho)) engine_fail(msg::no_slant_range, master_name);

        set_model_parameters(facter_m.v);
        coef_calc21(rho, facter_m.v, data_m.m, data_s.m, &out.para_km, &out.perp_km, G);
    } else {
        const tarvel::orbit_state m{{master[0], master[1], master[2]}, {master[3], master[4], master[5]}};
        const tarvel::orbit_state s{{slave[0], slave[1], slave[2]}, {slave[3], slave[4], slave[5]}};
        const tarvel::vec3 ground = zero_doppler_ground_point(m, theta, master_name);
        const tarvel::orbit_state moved = slave_at_zero_doppler(s, ground, master_name).state;
        const double moved_values[6] = {moved.r.x, moved.r.y, moved.r.z, moved.v.x, moved.v.y, moved.v.z};
        set_state(data_s.m, moved_values);

        const dvector_owner fdm(0, k_fdm_size);
        fdm.v[FDM_GX] = G[0] = ground.x;
        fdm.v[FDM_GY] = G[1] = ground.y;
        fdm.v[FDM_GZ] = G[2] = ground.z;
        base_cal1(data_m.m, data_s.m, fdm.v, &out.para_km, &out.perp_km);
    }
    if (!std::isfinite(out.para_km) || !std::isfinite(out.perp_km)) engine_fail(msg::not_a_number);
    // A zero baseline (the same position twice) is printed as 0, never as -0.
    out.para_km += 0.0;
    out.perp_km += 0.0;

    const tarvel::look_figures f = tarvel::figures_of({x, y, z}, {G[0], G[1], G[2]});
    out.slant_range_km = f.slant_range;
    out.look_deg = f.look_deg;
    out.incidence_deg = f.incidence_deg;
    return out;
}

pair_result Tarvel1(const char* master_path, const char* slave_path, geometry g) {
    double master[6], slave[6];
    read_state_file(master_path, master);
    read_state_file(slave_path, slave);
    return compute_pair(master, slave, g, master_path);
}

void Tarvel1(const char* master_path, const char* slave_path, double* para, double* perp) {
    const pair_result r = Tarvel1(master_path, slave_path, geometry::fixed_look);
    *para = r.para_km;
    *perp = r.perp_km;
}
