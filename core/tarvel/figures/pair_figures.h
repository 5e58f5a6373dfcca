// Quality figures of an interferometric pair from its geometry and the sensor:
// height of ambiguity, critical baseline and a modelled coherence.
//
// Inputs: the perpendicular baseline B_perp (m, signed), the slant range R from the
// master to its ground point (m), the incidence angle theta at that ground point
// (degrees, from the ellipsoid normal), the temporal baseline B_t (days), the
// wavelength lambda (m) and the range bandwidth B_r (Hz) of the pair's mode.
//
//   height of ambiguity   h_a = lambda R sin(theta) / (2 B_perp)        signed with B_perp
//   critical baseline     B_c = lambda (B_r / c) R tan(theta)
//   modelled coherence    max(0, 1 - |B_perp| / B_c)
//                         * ((gamma0 - gamma_inf) exp(-|B_t| / tau) + gamma_inf)
//
// The coherence is a planning model: the spatial term is the loss of the common range
// spectrum, the temporal term an exponential decay to a long-term value. It ignores
// volume, thermal and processing decorrelation and the land cover, and is not a
// measurement.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvel {

inline constexpr double k_speed_of_light = 299792458.0;  // m/s

// Parameters of the temporal term: coherence gamma0 at zero time, long-term coherence
// gamma_inf, decay time tau (days).
struct coherence_model {
    double gamma0 = 1.0;
    double gamma_inf = 0.2;
    double tau_days = 200.0;

    friend bool operator==(const coherence_model&, const coherence_model&) = default;
};

// The documented defaults of a band ("L" or "C"); none for another band.
//   L: gamma0 1, gamma_inf 0.2, tau 200 days;
//   C: gamma0 1, gamma_inf 0.2, tau 11 days (the L-band decay time scaled by the square
//      of the wavelength ratio, 0.0555 m / 0.236 m, as random motion of the scatterers
//      decorrelates with the square of the phase per metre of motion).
std::optional<coherence_model> default_coherence(std::string_view band);

// Empty when the parameters are usable: 0 <= gamma_inf <= gamma0 <= 1, tau > 0, all
// finite; otherwise what is wrong.
std::string check_coherence_model(const coherence_model& model);

// A figure's input out of its domain (a non-positive slant range, wavelength or
// bandwidth, an incidence angle outside (0, 90) degrees, a value that is not finite).
class figures_error : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// h_a in metres; none for a zero perpendicular baseline.
std::optional<double> height_of_ambiguity(double wavelength_m, double slant_range_m, double incidence_deg,
                                          double bperp_m);

// B_c in metres.
double critical_baseline(double wavelength_m, double range_bandwidth_hz, double slant_range_m,
                         double incidence_deg);

// max(0, 1 - |B_perp| / B_c).
double spatial_coherence(double bperp_m, double critical_baseline_m);

// (gamma0 - gamma_inf) exp(-|B_t| / tau) + gamma_inf.
double temporal_coherence(double btemp_days, const coherence_model& model);

struct pair_geometry {
    double btemp_days = 0;
    double bperp_m = 0;
    double slant_range_m = 0;
    double incidence_deg = 0;
};

struct sensor_band {
    double wavelength_m = 0;
    double range_bandwidth_hz = 0;
};

struct pair_figures {
    std::optional<double> height_of_ambiguity_m;
    double critical_baseline_m = 0;
    double bperp_critical_ratio = 0;  // |B_perp| / B_c
    double coherence = 0;
};

// All figures of a pair; throws figures_error for inputs out of their domain or an
// unusable coherence model.
pair_figures compute_figures(const pair_geometry& geometry, const sensor_band& sensor,
                             const coherence_model& model);

}  // namespace tarvel
