#include "tarvel/search/scene_files.h"

#include "tarvel/run/text.h"

namespace {

// Positions (0-based) in the catalogue's date and time texts.
constexpr std::size_t k_date_length = 10;        // YYYY?MM?DD
constexpr std::size_t k_year_at = 0, k_year_len = 4;
constexpr std::size_t k_month_at = 5, k_month_len = 2;
constexpr std::size_t k_day_at = 8, k_day_len = 2;
constexpr std::size_t k_hours_at = 0, k_minutes_at = 3, k_seconds_at = 6;
constexpr std::size_t k_fraction_at = 9;          // hh?mm?ss?fff...
constexpr std::size_t k_fraction_min = 3;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view text) {
    for (const char c : text) {
        if (!is_digit(c)) return false;
    }
    return !text.empty();
}

long number_of(std::string_view digits) {
    long value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

void add_line(std::string& out, std::string_view text, std::size_t width) {
    out += right_aligned(text, width);
    out += '\n';
}

}  // namespace

std::optional<long> scene_date_number(std::string_view cdate) {
    if (cdate.size() != k_date_length) return std::nullopt;
    const auto year = cdate.substr(k_year_at, k_year_len);
    const auto month = cdate.substr(k_month_at, k_month_len);
    const auto day = cdate.substr(k_day_at, k_day_len);
    if (!all_digits(year) || !all_digits(month) || !all_digits(day)) return std::nullopt;
    return number_of(year) * 10000 + number_of(month) * 100 + number_of(day);
}

std::optional<scene_time> parse_scene_time(std::string_view ctime) {
    if (ctime.size() < k_fraction_at + k_fraction_min) return std::nullopt;
    const scene_time t{ctime.substr(k_hours_at, k_width_clock),
                       ctime.substr(k_minutes_at, k_width_clock),
                       ctime.substr(k_seconds_at, k_width_clock), ctime.substr(k_fraction_at)};
    if (!all_digits(t.hours) || !all_digits(t.minutes) || !all_digits(t.seconds) ||
        !all_digits(t.fraction)) {
        return std::nullopt;
    }
    return t;
}

char orbit_status_code(std::string_view orbitstat) {
    constexpr std::size_t sixth = 5;
    if (!orbitstat.empty() && orbitstat.front() == 'P') return 'G';
    if (orbitstat.size() > sixth && orbitstat[sixth] == 'D') return 'D';
    return 'P';
}

const char* orbit_status_text(char code) {
    switch (code) {
        case 'G': return "Precision";
        case 'D': return "Fast Determined";
        default: return "Unknown";
    }
}

std::string scene_summary_text(long date, const scene_time& time, const scene_row& row) {
    std::string out = std::to_string(date);
    out += right_aligned(time.hours, k_width_clock);
    out += right_aligned(time.minutes, k_width_clock);
    out += right_aligned(time.seconds, k_width_clock);
    out += right_aligned(time.fraction, k_width_fraction);
    out += '\n';
    add_line(out, row.clat, k_width_clat);
    add_line(out, row.clon, k_width_clon);
    add_line(out, row.pathno, k_width_pathno);
    add_line(out, row.tblno, k_width_tblno);
    add_line(out, row.obtdir, k_width_obtdir);
    add_line(out, row.scnid, k_width_scnid);
    add_line(out, row.opemd, k_width_opemd);
    out += orbit_status_code(row.orbitstat);
    out += '\n';
    add_line(out, row.offnadir, k_width_offnadir);
    add_line(out, row.cenflmno, k_width_cenflmno);
    add_line(out, row.steering, k_width_steering);
    return out;
}

std::string scene_state_text(const scene_row& row) {
    std::string out = std::to_string(leading_int(row.tblno));
    out += '\n';
    add_line(out, row.pos_x, k_width_position);
    add_line(out, row.pos_y, k_width_position);
    add_line(out, row.pos_z, k_width_position);
    add_line(out, row.spd_x, k_width_velocity);
    add_line(out, row.spd_y, k_width_velocity);
    add_line(out, row.spd_z, k_width_velocity);
    return out;
}
