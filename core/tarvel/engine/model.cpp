#include "tarvel/engine/model.h"

#include "tarvel/engine/nr_util.h"
#include "tarvel/geo/ellipsoid.h"

void set_model_parameters(double* facter_m) {
    set_zero_double(facter_m, k_model_size);
    facter_m[FM_MODEL] = 4.0;
    facter_m[FM_ELLIPSOID] = 1.0;
    facter_m[FM_LOOK_SIDE] = 1.0;
    facter_m[FM_SEARCH_A] = tarvel::k_search_a_km;
    facter_m[FM_SEARCH_B] = tarvel::k_search_b_km;
}

void set_state(double** data, const double values[6]) {
    for (int row = 0; row <= ST_VZ; ++row)
        for (int col = 0; col <= 2; ++col) data[row][col] = 0.0;
    const double x = values[0], y = values[1], z = values[2];
    data[ST_X][0] = x;
    data[ST_Y][0] = y;
    data[ST_Z][0] = z;
    data[ST_VX][0] = values[3] - tarvel::k_earth_rotation_rad_s * y;
    data[ST_VY][0] = values[4] + tarvel::k_earth_rotation_rad_s * x;
    data[ST_VZ][0] = values[5];
}
