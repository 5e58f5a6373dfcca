// Scan point search and master ground point.
#pragma once

// Ground point G (km) that the radar on the orbit state in column 0 of `data`
// sees at slant range `rho` (km), on the look side and with the attitude given in
// `facter_m`. G is (0, 0, 0) when the range is shorter than the satellite's height.
void scan_point_sar_2(const double* facter_m, double** data, double rho, double G[3]);

// The search behind scan_point_sar_2, also telling how many Newton passes it ran
// (0 when it was skipped; at most 31).
int scan_point_search(const double* facter_m, double** data, double rho, double G[3]);

// Finds the master's ground point at slant range rho and stores it in fdm[2..4].
void doppler_cal4z(double rho, double** data_m, const double* facter_m, double* fdm);
