#include "tarvel1.h"

#include <cmath>
#include <cstring>

#include "baseline.h"
#include "earth.h"
#include "messages.h"
#include "model.h"
#include "nr_util.h"
#include "stop.h"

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
    if (fp == nullptr) engine_stop(msg::cannot_open, path);
    const bool ok = read_scene_state(fp, values);
    std::fclose(fp);
    if (!ok) engine_stop(msg::bad_state_file, path);
}

void check_file_name(const char* name) {
    if (std::strlen(name) > k_file_name_max)
        engine_stop(msg::name_too_long, static_cast<int>(k_file_name_max), name);
}

void compute_pair(const double master[6], const double slave[6], const char* master_name,
                  double* para, double* perp) {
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
    if (!(r > R)) engine_stop(msg::below_ellipsoid, master_name);

    // Nearer distance along the ray at off-nadir angle theta to the sphere of
    // radius R (law of cosines in the triangle centre, satellite, ground point).
    const double r_sin = r * std::sin(theta);
    const double rho = r * std::cos(theta) - std::sqrt(R * R - r_sin * r_sin);
    if (!(rho > 0) || !std::isfinite(rho)) engine_stop(msg::no_slant_range, master_name);

    set_model_parameters(facter_m.v);
    coef_calc21(rho, facter_m.v, data_m.m, data_s.m, para, perp);
    if (!std::isfinite(*para) || !std::isfinite(*perp)) engine_stop(msg::not_a_number);
    // A zero baseline (the same position twice) is printed as 0, never as -0.
    *para += 0.0;
    *perp += 0.0;
}

void Tarvel1(const char* master_path, const char* slave_path, double* para, double* perp) {
    double master[6], slave[6];
    read_state_file(master_path, master);
    read_state_file(slave_path, slave);
    compute_pair(master, slave, master_path, para, perp);
}
