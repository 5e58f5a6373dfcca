/*
 * Collects pairs into parallel columns, where one index means the same pair in each per-pair
 * vector. Scenes are stored once and referred to by position, and numbers are rounded as the
 * tables print them.
 */
#include "tarvel/search/pair_columns.h"

#include <cmath>

#include "tarvel/run/decimal.h"
#include "tarvel/run/text.h"

namespace tarvel::search {

namespace {

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

}  // namespace

std::int64_t time_ms_of(const scene_summary& s) { return summary_epoch_ms(s).value_or(k_no_time); }

// A latitude, longitude or off-nadir text with no leading number becomes 0, whereas a missing time
// becomes k_no_time.
scene_numbers numbers_of(const scene_summary& s, const ondrel_entry& mode) {
    scene_numbers n;
    n.rsp = leading_int(s.path_no());
    n.frame = leading_int(s.frame());
    n.tbl = leading_int(s.tblno());
    n.lat = printed_value(leading_decimal(s.lat()).value_or(0.0), 3);
    n.lon = printed_value(leading_decimal(s.lon()).value_or(0.0), 3);
    n.nadir = printed_value(leading_decimal(mode.nadir).value_or(0.0), 1);
    n.time_ms = time_ms_of(s);
    return n;
}

// Only reserves room for the planned pairs; the columns still grow if more are added.
void pair_columns::open(long long planned) {
    const auto n = static_cast<std::size_t>(planned);
    for (auto* v : {&no, &btemp_days}) v->reserve(n);
    for (auto* v : {&master, &slave}) v->reserve(n);
    for (auto* v : {&bpara_m, &bperp_m, &slant_range_m, &look_deg, &incidence_deg, &wavelength_m, &range_bandwidth_hz,
                    &height_of_ambiguity_m, &critical_baseline_m, &bperp_critical_ratio, &coherence})
        v->reserve(n);
}

// Maps a scene's slot to its place in scenes, adding the scene at first use. If slot 7 comes first
// and slot 3 next, they get positions 0 and 1, and a later slot 7 gives 0 again.
std::uint32_t pair_columns::position(const scene_values& values) {
    if (values.slot >= position_of_slot_.size()) position_of_slot_.resize(values.slot + 1, -1);
    std::int64_t& at = position_of_slot_[values.slot];
    if (at < 0) {
        at = static_cast<std::int64_t>(scenes.size());
        scenes.push_back({*values.id, *values.summary, *values.mode, values.day});
    }
    return static_cast<std::uint32_t>(at);
}

// Each column gets exactly one value per call, NaN where a figure is absent, so that the indices
// stay aligned.
std::optional<std::string> pair_columns::add(const pair_record& pair) {
    no.push_back(pair.no);
    master.push_back(position(*pair.master));
    slave.push_back(position(*pair.slave));
    bpara_m.push_back(printed_value(pair.bpara_m, 2));
    bperp_m.push_back(printed_value(pair.bperp_m, 2));
    const tarvel::detail_row* f = pair.figures;
    // Without figures the day numbers give the span: master day 120 and slave day 74 make 46,
    // positive when the master is later.
    btemp_days.push_back(f != nullptr ? f->btemp_days : pair.master->day - pair.slave->day);
    slant_range_m.push_back(f != nullptr ? f->slant_range_m : k_nan);
    look_deg.push_back(f != nullptr ? f->look_deg : k_nan);
    incidence_deg.push_back(f != nullptr ? f->incidence_deg : k_nan);
    const bool sensor = f != nullptr && f->sensor_figures;
    wavelength_m.push_back(sensor ? f->wavelength_m : k_nan);
    range_bandwidth_hz.push_back(sensor ? f->range_bandwidth_hz : k_nan);
    // This figure can be absent even when the other sensor figures are present.
    height_of_ambiguity_m.push_back(sensor ? f->height_of_ambiguity_m.value_or(k_nan) : k_nan);
    critical_baseline_m.push_back(sensor ? f->critical_baseline_m : k_nan);
    bperp_critical_ratio.push_back(sensor ? f->bperp_critical_ratio : k_nan);
    coherence.push_back(sensor ? f->coherence : k_nan);
    return std::nullopt;
}

}  // namespace tarvel::search
