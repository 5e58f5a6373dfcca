#include "tarvel/search/pair_columns.h"

#include <charconv>
#include <cmath>

#include "tarvel/run/decimal.h"
#include "tarvel/time/civil_time.h"
#include "tarvel/run/text.h"

namespace tarvel::search {

namespace {

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// A token of summary line 1 as a whole number (blanks around it allowed); none for
// anything else.
std::optional<long> whole(const std::string& text) {
    const std::size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return std::nullopt;
    const std::size_t b = text.find_last_not_of(' ');
    long value = 0;
    const char* first = text.data() + a;
    const char* last = text.data() + b + 1;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

}  // namespace

std::int64_t time_ms_of(const scene_summary& s) {
    const auto y = whole(s.year), mo = whole(s.month), d = whole(s.day);
    const auto h = whole(s.hours), mi = whole(s.minutes), sec = whole(s.seconds), ms = whole(s.millis);
    if (!y || !mo || !d || !h || !mi || !sec || !ms) return k_no_time;
    // The summary's date fields hold at most four and two digits: within int and the
    // calendar's years.
    if (!tarvel::is_civil_date(static_cast<int>(*y), static_cast<int>(*mo), static_cast<int>(*d)) || *h < 0 || *h > 23 || *mi < 0 ||
        *mi > 59 || *sec < 0 || *sec > 59 || *ms < 0 || *ms > 999)
        return k_no_time;
    const std::int64_t day = tarvel::days_from_civil(static_cast<int>(*y), static_cast<int>(*mo), static_cast<int>(*d));
    return ((day * 24 + *h) * 60 + *mi) * 60000 + *sec * 1000 + *ms;
}

scene_numbers numbers_of(const scene_summary& s, const ondrel_entry& mode) {
    scene_numbers n;
    n.rsp = leading_int(s.path_no);
    n.frame = leading_int(s.frame);
    n.tbl = leading_int(s.tblno);
    n.lat = printed_value(leading_decimal(s.lat).value_or(0.0), 3);
    n.lon = printed_value(leading_decimal(s.lon).value_or(0.0), 3);
    n.nadir = printed_value(leading_decimal(mode.nadir).value_or(0.0), 1);
    n.time_ms = time_ms_of(s);
    return n;
}

void pair_columns::open(long long planned) {
    const auto n = static_cast<std::size_t>(planned);
    for (auto* v : {&no, &btemp_days}) v->reserve(n);
    for (auto* v : {&master, &slave}) v->reserve(n);
    for (auto* v : {&bpara_m, &bperp_m, &slant_range_m, &look_deg, &incidence_deg, &wavelength_m, &range_bandwidth_hz,
                    &height_of_ambiguity_m, &critical_baseline_m, &bperp_critical_ratio, &coherence})
        v->reserve(n);
}

std::uint32_t pair_columns::position(const scene_values& values) {
    if (values.slot >= position_of_slot_.size()) position_of_slot_.resize(values.slot + 1, -1);
    std::int64_t& at = position_of_slot_[values.slot];
    if (at < 0) {
        at = static_cast<std::int64_t>(scenes.size());
        scenes.push_back({*values.id, *values.summary, *values.mode, values.day});
    }
    return static_cast<std::uint32_t>(at);
}

std::optional<std::string> pair_columns::add(const pair_record& pair) {
    no.push_back(pair.no);
    master.push_back(position(*pair.master));
    slave.push_back(position(*pair.slave));
    bpara_m.push_back(printed_value(pair.bpara_m, 2));
    bperp_m.push_back(printed_value(pair.bperp_m, 2));
    const tarvel::detail_row* f = pair.figures;
    btemp_days.push_back(f != nullptr ? f->btemp_days : pair.master->day - pair.slave->day);
    slant_range_m.push_back(f != nullptr ? f->slant_range_m : k_nan);
    look_deg.push_back(f != nullptr ? f->look_deg : k_nan);
    incidence_deg.push_back(f != nullptr ? f->incidence_deg : k_nan);
    const bool sensor = f != nullptr && f->sensor_figures;
    wavelength_m.push_back(sensor ? f->wavelength_m : k_nan);
    range_bandwidth_hz.push_back(sensor ? f->range_bandwidth_hz : k_nan);
    height_of_ambiguity_m.push_back(sensor ? f->height_of_ambiguity_m.value_or(k_nan) : k_nan);
    critical_baseline_m.push_back(sensor ? f->critical_baseline_m : k_nan);
    bperp_critical_ratio.push_back(sensor ? f->bperp_critical_ratio : k_nan);
    coherence.push_back(sensor ? f->coherence : k_nan);
    return std::nullopt;
}

}  // namespace tarvel::search
