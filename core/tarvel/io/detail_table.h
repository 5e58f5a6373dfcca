// The detail table: the per-pair figures written beside a result table, one row per
// result row in the same order. CSV without padding, a header line, then rows:
//
//   No,Master_SceneID,Slave_SceneID,Btemp,Bpara,Bperp,Slant_Range,Look_Angle,
//   Incidence_Angle,Wavelength,Range_Bandwidth,Height_of_Ambiguity,Critical_Baseline,
//   Bperp_Critical_Ratio,Coherence
//
// No: the result table's pair number. Btemp: days, master date minus slave date.
// Bpara, Bperp: metres, two decimals, as in the result table. Slant_Range: metres,
// three decimals. Look_Angle, Incidence_Angle: degrees, six decimals. Wavelength (m)
// and Range_Bandwidth (Hz): as the sensor table gives them (shortest exact decimal).
// Height_of_Ambiguity: metres, two decimals, signed with Bperp, empty for a zero
// Bperp. Critical_Baseline: metres, two decimals. Bperp_Critical_Ratio: six
// decimals. Coherence: modelled, 0 to 1, four decimals.
// A pair whose observation mode the sensor table does not know has the figures that
// need the sensor (Wavelength to Coherence) empty, all six together.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tarvel/figures/pair_figures.h"
#include "tarvel/io/result_table.h"
#include "tarvel/io/sensor_table.h"

namespace tarvel {

inline constexpr std::size_t k_detail_columns = 15;
extern const std::array<const char*, k_detail_columns> k_detail_titles;

// The header line, with its newline.
std::string detail_header();

struct detail_row {
    long no = 0;
    std::string master_id, slave_id;
    long btemp_days = 0;
    double bpara_m = 0, bperp_m = 0;
    double slant_range_m = 0, look_deg = 0, incidence_deg = 0;
    double wavelength_m = 0, range_bandwidth_hz = 0;
    std::optional<double> height_of_ambiguity_m;
    double critical_baseline_m = 0, bperp_critical_ratio = 0, coherence = 0;
    // False when the mode's wavelength and bandwidth are unknown: the six figures
    // from Wavelength on are then empty and the values above are not used.
    bool sensor_figures = true;
};

// A row from the pair's values and the sensor entry of its mode; the figures are
// computed with `model`. Throws figures_error for inputs out of their domain and
// std::invalid_argument for a scene id that a CSV field cannot hold as it is (empty,
// or holding a comma, quote, or a character that is not printable ASCII).
detail_row make_detail_row(long no, std::string master_id, std::string slave_id, long btemp_days,
                           double bpara_m, double bperp_m, double slant_range_m, double look_deg,
                           double incidence_deg, const sensor_entry& sensor, const coherence_model& model);

// A row whose mode is not in the sensor table: the geometry without the figures
// that need the sensor. Throws as make_detail_row does.
detail_row make_detail_row_without_sensor(long no, std::string master_id, std::string slave_id, long btemp_days,
                                          double bpara_m, double bperp_m, double slant_range_m, double look_deg,
                                          double incidence_deg);

// One CSV line with its newline.
std::string format_detail_row(const detail_row& row);

// The figure columns, 7 to 15 (Slant_Range to Coherence): their titles are
// k_detail_titles from k_detail_figure_first on, and a row's figures as the table
// writes them (the six from Wavelength on empty without the sensor's figures).
inline constexpr std::size_t k_detail_figure_first = 6;
inline constexpr std::size_t k_detail_figures = k_detail_columns - k_detail_figure_first;
std::array<std::string, k_detail_figures> detail_figure_texts(const detail_row& row);

// Reads one data line (without its newline; a trailing carriage return is allowed).
// Empty on success, otherwise what is wrong. The row's ids keep their storage, as
// parse_result_row's texts do.
std::string parse_detail_row(std::string_view line, detail_row& row);

// Empty when the line is the header (a trailing carriage return allowed).
std::string check_detail_header(std::string_view line);

// Empty when the detail row belongs to the result row (same No, ids, and Bpara and
// Bperp to the centimetre); otherwise what differs.
std::string detail_mismatch(const detail_row& detail, const result_row& result);

}  // namespace tarvel
