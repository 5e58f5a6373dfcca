#include "tarvel/engine/baseline.h"

#include "tarvel/engine/messages.h"
#include "tarvel/engine/model.h"
#include "tarvel/engine/nr_util.h"
#include "tarvel/engine/scan.h"
#include "tarvel/engine/error.h"
#include "tarvel/geo/vec3.h"

namespace msg = tarvel::engine::msg;

using tarvel::vec3;

namespace {
vec3 position(double** data) { return {data[ST_X][0], data[ST_Y][0], data[ST_Z][0]}; }
vec3 from(const double v[3]) { return {v[0], v[1], v[2]}; }
void store(vec3 v, double out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
}  // namespace

void coef_calc21(double rho, const double* facter_m, double** data_m, double** data_s,
                 double* para, double* perp, double* ground) {
    const dvector_owner fdm(0, k_fdm_size);
    doppler_cal4z(rho, data_m, facter_m, fdm.v);
    base_cal1(data_m, data_s, fdm.v, para, perp);
    if (ground != nullptr)
        for (int i = 0; i < 3; ++i) ground[i] = fdm.v[FDM_GX + i];
}

void base_cal1(double** data_m, double** data_s, const double* fdm, double* para, double* perp) {
    const vec3 M = position(data_m);
    const vec3 B = M - position(data_s);  // master minus slave
    const vec3 G{fdm[FDM_GX], fdm[FDM_GY], fdm[FDM_GZ]};
    double L[3], G_arr[3], u_hat[3], p_hat[3];
    store(G - M, L);
    store(G, G_arr);
    normal_vectors(L, data_m, G_arr, u_hat, p_hat);
    *para = dot(B, from(u_hat));
    *perp = dot(B, from(p_hat));
}

void normal_vectors(const double L_arr[3], double** data_m, const double G_arr[3], double u_hat[3],
                    double p_hat[3]) {
    const vec3 L = from(L_arr), G = from(G_arr), M = position(data_m);
    const vec3 N = cross(M, G);  // normal of the plane (centre, master, ground point)
    const vec3 P = cross(L, N);  // in that plane, across the line of sight
    const double l_len = norm(L), p_len = norm(P);
    // A ground point at the master, or on the line through the centre and the
    // master, leaves the directions undefined.
    if (!(l_len > 0) || !(p_len > 0) || !std::isfinite(l_len) || !std::isfinite(p_len))
        engine_fail(msg::degenerate_geometry);
    store(L / l_len, u_hat);
    store(P / p_len, p_hat);
}
