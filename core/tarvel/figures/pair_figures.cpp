/*
 * Computes height of ambiguity, critical baseline and modelled coherence from lengths in metres,
 * angles in degrees and times in days. compute_figures chains the single formulas, feeding the
 * critical baseline into both the ratio and the spatial term. Each formula checks its own inputs
 * and throws figures_error, so it can also be called alone.
 */
#include "tarvel/figures/pair_figures.h"

#include <algorithm>
#include <cmath>

#include "tarvel/geo/angles.h"

namespace tarvel {

namespace {

void require(bool ok, const char* what) {
    if (!ok) throw figures_error(what);
}

void check_geometry(double wavelength_m, double slant_range_m, double incidence_deg) {
    require(std::isfinite(wavelength_m) && wavelength_m > 0, "the wavelength must be a positive number");
    require(std::isfinite(slant_range_m) && slant_range_m > 0, "the slant range must be a positive number");
    // Both ends are excluded: at 0 the critical baseline would be zero, and it is a divisor later;
    // towards 90 the tangent grows without bound.
    require(std::isfinite(incidence_deg) && incidence_deg > 0 && incidence_deg < 90,
            "the incidence angle must lie between 0 and 90 degrees");
}

}  // namespace

// The match is exact and case-sensitive, so "l" gives none.
std::optional<coherence_model> default_coherence(std::string_view band) {
    if (band == "L") return coherence_model{1.0, 0.2, 200.0};
    if (band == "C") return coherence_model{1.0, 0.2, 11.0};
    return std::nullopt;
}

std::string check_coherence_model(const coherence_model& m) {
    // Comparisons with a value that is not a number are false, so the range tests alone would let
    // it through. The first fault found is the one returned, and the test of gamma_inf relies on
    // gamma0 having passed.
    if (!std::isfinite(m.gamma0) || m.gamma0 < 0 || m.gamma0 > 1) return "gamma0 must lie in [0, 1]";
    if (!std::isfinite(m.gamma_inf) || m.gamma_inf < 0 || m.gamma_inf > m.gamma0)
        return "the long-term coherence must lie in [0, gamma0]";
    if (!std::isfinite(m.tau_days) || m.tau_days <= 0) return "the decay time must be a positive number of days";
    return {};
}

std::optional<double> height_of_ambiguity(double wavelength_m, double slant_range_m, double incidence_deg,
                                          double bperp_m) {
    check_geometry(wavelength_m, slant_range_m, incidence_deg);
    require(std::isfinite(bperp_m), "the perpendicular baseline must be a number");
    if (bperp_m == 0) return std::nullopt;
    // For 0.236 m, 850 km, 30 degrees and a baseline of 500 m this is 100300 / 1000 = 100.3 m; a
    // baseline of -500 m gives -100.3 m.
    return wavelength_m * slant_range_m * std::sin(incidence_deg * k_rad_per_deg) / (2 * bperp_m);
}

double critical_baseline(double wavelength_m, double range_bandwidth_hz, double slant_range_m,
                         double incidence_deg) {
    check_geometry(wavelength_m, slant_range_m, incidence_deg);
    require(std::isfinite(range_bandwidth_hz) && range_bandwidth_hz > 0,
            "the range bandwidth must be a positive number");
    // For 0.236 m, 30 MHz, 850 km and 45 degrees this is about 20074 m.
    return wavelength_m * (range_bandwidth_hz / k_speed_of_light) * slant_range_m * std::tan(incidence_deg * k_rad_per_deg);
}

double spatial_coherence(double bperp_m, double critical_baseline_m) {
    require(std::isfinite(bperp_m), "the perpendicular baseline must be a number");
    require(std::isfinite(critical_baseline_m) && critical_baseline_m > 0,
            "the critical baseline must be a positive number");
    // With a critical baseline of 20000 m, 5000 m gives 0.75, while 25000 m would give -0.25 and
    // is held at 0.
    return std::max(0.0, 1.0 - std::fabs(bperp_m) / critical_baseline_m);
}

double temporal_coherence(double btemp_days, const coherence_model& model) {
    require(std::isfinite(btemp_days), "the temporal baseline must be a number");
    const std::string fault = check_coherence_model(model);
    if (!fault.empty()) throw figures_error(fault);
    // With gamma0 1, gamma_inf 0.2 and tau 200, a gap of 200 days gives 0.8 / e + 0.2, about
    // 0.494; the sign of the gap does not matter.
    return (model.gamma0 - model.gamma_inf) * std::exp(-std::fabs(btemp_days) / model.tau_days) + model.gamma_inf;
}

pair_figures compute_figures(const pair_geometry& g, const sensor_band& s, const coherence_model& model) {
    pair_figures f;
    // This call also rejects a baseline that is not finite before the ratio below uses it.
    f.height_of_ambiguity_m = height_of_ambiguity(s.wavelength_m, g.slant_range_m, g.incidence_deg, g.bperp_m);
    f.critical_baseline_m = critical_baseline(s.wavelength_m, s.range_bandwidth_hz, g.slant_range_m, g.incidence_deg);
    f.bperp_critical_ratio = std::fabs(g.bperp_m) / f.critical_baseline_m;  // B_c > 0 in the domain
    f.coherence = spatial_coherence(g.bperp_m, f.critical_baseline_m) * temporal_coherence(g.btemp_days, model);
    return f;
}

}  // namespace tarvel
