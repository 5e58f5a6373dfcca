// Baseline decomposition: the baseline vector (master minus slave) split along and
// across the master's line of sight to its ground point.
#pragma once

// Parallel and perpendicular baseline (km) of the pair for slant range rho; the
// master's ground point also goes to `ground` when it is given.
void coef_calc21(double rho, const double* facter_m, double** data_m, double** data_s,
                 double* para, double* perp, double* ground = nullptr);

// The split itself, with the ground point in fdm[2..4].
void base_cal1(double** data_m, double** data_s, const double* fdm, double* para, double* perp);

// Unit look vector L/|L| and unit vector across it, L × (M × G) normalised, in the
// plane of the Earth's centre, the master M and the ground point G.
void normal_vectors(const double L[3], double** data_m, const double G[3], double u_hat[3],
                    double p_hat[3]);
