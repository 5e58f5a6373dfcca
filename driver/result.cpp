#include "result.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "checked_write.h"
#include "decimal.h"
#include "line_io.h"
#include "settings.h"

namespace {

using lineio::file_ptr;

// Widths of the tokens of summary line 1: year, month, day, hours, minutes,
// seconds, milliseconds.
constexpr std::size_t k_year_width = 4;
constexpr std::size_t k_part_width = 2;
constexpr std::size_t k_millis_width = 3;
// Widths of the latitude, longitude and yaw steering tokens.
constexpr std::size_t k_lat_width = 7;
constexpr std::size_t k_lon_width = 8;
constexpr std::size_t k_yaw_width = 3;

constexpr double k_m_per_km = 1000.0;

struct column_title {
    const char* title;
    int width;
};
constexpr column_title k_columns[] = {
    {"No", 8},       {"RSP", 3},   {"Frame", 5}, {"A/D", 3},
    {"Master_Observation_Time", 23},             {"Slave_Observation_Time", 23},
    {"Bpara", 10},   {"Bperp", 10}, {"Master_SceneID", 15},
    {"Lat", 7},      {"Lon", 8},   {"Orb", 3},   {"TBL", 3},   {"Mode", 4},
    {"Pol", 5},      {"Nadir", 5}, {"Scan", 4},  {"Burst", 7}, {"Yaw", 3},
    {"Slave_SceneID", 15},
    {"Lat", 7},      {"Lon", 8},   {"Orb", 3},   {"TBL", 3},   {"Mode", 4},
    {"Pol", 5},      {"Nadir", 5}, {"Scan", 4},  {"Burst", 7}, {"Yaw", 3},
};
static_assert(std::size(k_columns) == 30);

__attribute__((format(printf, 1, 2))) std::string format_text(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, again);
        out.assign(buf.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
    return out;
}

// The leading decimal integer of a text (0 when there is none), held to the
// range of int.
int leading_int(const std::string& text) {
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// The leading decimal number of a text (0 when there is none); "nan", "inf" and
// values beyond the range of double are no number.
double leading_double(const std::string& text) { return leading_decimal(text).value_or(0.0); }

// The first `count` lines of a file, each ended by a newline (an over-long line
// keeps its first characters; its tail is dropped).
std::string read_head_lines(std::FILE* in, int count) {
    std::string text, line;
    for (int i = 0; i < count && lineio::read_line(in, line); ++i) {
        text += line;
        if (text.back() != '\n') text.push_back('\n');
    }
    return text;
}

}  // namespace

pair_log_values parse_pair_log(std::string_view text) {
    pair_log_values v;
    std::size_t pos = 0;
    std::string line;
    std::string* const values[k_pair_log_lines] = {&v.bpara, &v.bperp};
    for (std::string* value : values) {
        if (lineio::next_line(text, pos, line)) {
            *value = lineio::first_token(line, k_baseline_text_max);
        } else {
            ++v.missing_lines;
        }
    }
    return v;
}

scene_summary parse_scene_summary(std::string_view text) {
    scene_summary s;
    std::size_t pos = 0;
    std::string line;
    for (int n = 1; n <= k_summary_lines && lineio::next_line(text, pos, line); ++n) {
        s.lines = n;
        switch (n) {
            case 1: {
                std::size_t at = 0;
                s.year = lineio::next_token(line, at, k_year_width);
                s.month = lineio::next_token(line, at, k_part_width);
                s.day = lineio::next_token(line, at, k_part_width);
                s.hours = lineio::next_token(line, at, k_part_width);
                s.minutes = lineio::next_token(line, at, k_part_width);
                s.seconds = lineio::next_token(line, at, k_part_width);
                s.millis = lineio::next_token(line, at, k_millis_width);
                break;
            }
            case 2: s.lat = lineio::first_token(line, k_lat_width); break;
            case 3: s.lon = lineio::first_token(line, k_lon_width); break;
            case 4: s.path_no = lineio::first_token(line); break;
            case 5: s.tblno = lineio::first_token(line); break;
            case 6: s.direction = lineio::first_token(line); break;
            case 8: s.mode = lineio::first_token(line); break;
            case 9: s.orbit = lineio::first_token(line); break;
            case 10: s.nadir = lineio::first_token(line); break;
            case 11: s.frame = lineio::first_token(line); break;
            case 12: s.yaw = lineio::first_token(line, k_yaw_width); break;
            default: break;  // line 7, the scene id, is not shown from here
        }
    }
    return s;
}

std::string result_header_row() {
    std::string row;
    for (const column_title& c : k_columns) {
        if (!row.empty()) row += ", ";
        row += format_text("%*s", c.width, c.title);
    }
    row += '\n';
    return row;
}

std::string result_track_text(const scene_summary& m) {
    return format_text(msg::result_row_track, leading_int(m.path_no), leading_int(m.frame),
                       m.direction.c_str());
}

std::string result_time_text(const scene_summary& s) {
    return format_text(msg::result_row_time, s.day.c_str(), s.month.c_str(), s.year.c_str(),
                       s.hours.c_str(), s.minutes.c_str(), s.seconds.c_str(), s.millis.c_str());
}

std::string result_scene_text(const std::string& id, const scene_summary& s, const ondrel_entry& e) {
    return format_text(msg::result_row_scene, id.c_str(), leading_double(s.lat), leading_double(s.lon),
                       s.orbit.c_str(), leading_int(s.tblno), s.mode.c_str(), e.pol.c_str(),
                       leading_double(e.nadir), e.scan.c_str(), e.rate.c_str(), s.yaw.c_str());
}

void append_result_row(std::string& out, int count, const pair_log_values& log,
                       const std::string& master_track, const std::string& master_time,
                       const std::string& slave_time, const std::string& master_scene,
                       const std::string& slave_scene) {
    char number[64];
    int n = std::snprintf(number, sizeof number, msg::result_row_count, count);
    out.append(number, static_cast<std::size_t>(n));
    out += master_track;
    out += master_time;
    out += slave_time;
    // Baselines of ordinary size fit the buffer; a huge one is formatted at its length.
    n = std::snprintf(number, sizeof number, msg::result_row_baselines,
                      leading_double(log.bpara) * k_m_per_km, leading_double(log.bperp) * k_m_per_km);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof number) out.append(number, static_cast<std::size_t>(n));
    else out += format_text(msg::result_row_baselines, leading_double(log.bpara) * k_m_per_km,
                            leading_double(log.bperp) * k_m_per_km);
    out += master_scene;
    out += ", ";
    out += slave_scene;
    out += '\n';
}

std::string result_data_row(int count, const pair_log_values& log, const std::string& master_id,
                            const scene_summary& m, const ondrel_entry& mm,
                            const std::string& slave_id, const scene_summary& s,
                            const ondrel_entry& sm) {
    std::string row;
    append_result_row(row, count, log, result_track_text(m), result_time_text(m), result_time_text(s),
                      result_scene_text(master_id, m, mm), result_scene_text(slave_id, s, sm));
    return row;
}

namespace {

// Reads a scene summary file; false when it cannot be opened.
bool load_summary(const std::string& path, scene_summary& out) {
    const file_ptr f(std::fopen(path.c_str(), "r"));
    if (!f) return false;
    out = read_scene_summary(f.get());
    // A summary file is always written whole; a short one is reported, and its
    // missing values show as empty.
    if (out.lines < k_summary_lines) std::printf(msg::result_bad_format, path.c_str());
    return true;
}

ondrel_entry lookup_mode(const scene_summary& s) {
    ondrel_entry e;
    if (ReadOndrelTable(s.tblno, e.pol, e.nadir, e.scan, e.rate) != 0) {
        std::printf(msg::result_ondrel_fail);
        driver_exit(1);
    }
    return e;
}

}  // namespace

const std::string* baseline_not_a_number(const pair_log_values& log) {
    for (const std::string* value : {&log.bpara, &log.bperp})
        if (!value->empty() && !leading_decimal(*value, k_m_per_km)) return value;
    return nullptr;
}

pair_log_values read_pair_log(std::FILE* in) {
    return parse_pair_log(read_head_lines(in, k_pair_log_lines));
}

scene_summary read_scene_summary(std::FILE* in) {
    return parse_scene_summary(read_head_lines(in, k_summary_lines));
}

int PrintResult(const int* count, const std::string& result_path, const std::string& log_path,
                const std::string& master_id, const std::string& slave_id) {
    pair_log_values log;
    {
        const file_ptr f(std::fopen(log_path.c_str(), "r"));
        if (!f) {
            std::printf(msg::result_log_open_fail, log_path.c_str());
            driver_exit(1);
        }
        log = read_pair_log(f.get());
    }
    for (int i = 0; i < log.missing_lines; ++i) std::printf(msg::result_bad_format, log_path.c_str());
    // A baseline that is there but is not a finite decimal number of metres
    // ("nan", "inf", 1e400, 4e307, letters) never reaches the table; the pair
    // log stays for a look.
    if (const std::string* value = baseline_not_a_number(log)) {
        std::printf(msg::result_not_a_number, value->c_str(), log_path.c_str());
        driver_exit(1);
    }
    std::remove(log_path.c_str());

    scene_summary master, slave;
    const std::string master_path = scene_file_path(master_id, "_cmp.dat");
    if (!load_summary(master_path, master)) {
        std::printf(msg::result_master_open_fail, master_path.c_str());
        driver_exit(1);
    }
    const std::string slave_path = scene_file_path(slave_id, "_cmp.dat");
    if (!load_summary(slave_path, slave)) {
        std::printf(msg::result_slave_open_fail, slave_path.c_str());
        driver_exit(1);
    }
    const ondrel_entry master_mode = lookup_mode(master);
    const ondrel_entry slave_mode = lookup_mode(slave);

    const file_ptr out(std::fopen(result_path.c_str(), "a"));
    if (!out) {
        std::printf(msg::result_output_open_fail, result_path.c_str());
        driver_exit(1);
    }
    std::string rows;
    if (*count == 1) rows = result_header_row();
    rows += result_data_row(*count, log, master_id, master, master_mode, slave_id, slave,
                            slave_mode);
    // A row that cannot be written whole is as lost as one whose file cannot be
    // opened, and is reported the same way.
    // A row cut short is taken back, so the rows already there stay whole.
    if (!append_whole(out.get(), rows)) {
        std::printf(msg::result_output_open_fail, result_path.c_str());
        driver_exit(1);
    }
    return 0;
}
