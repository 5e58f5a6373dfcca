/*
 * Turns the text of pair logs and scene summaries into the values and lines of the result table.
 * The baselines and summary fields are kept as short texts and become numbers only when a row, a
 * day number or a time is wanted. A row's scene pieces are built apart from its baselines, so they
 * can be made once per scene and passed to append_result_row for many pairs. The printed_
 * functions give the same baselines and figures straight from an engine result.
 */
#include "tarvel/io/result_rows.h"

#include <charconv>
#include <cmath>

#include "tarvel/run/decimal.h"
#include "tarvel/run/messages.h"
#include "tarvel/run/report.h"
#include "tarvel/run/text.h"
#include "tarvel/io/result_table.h"
#include "tarvel/time/civil_time.h"

namespace tarvel {

namespace {

// Widths of the tokens of summary line 1: year, month, day, hours, minutes,
// seconds, milliseconds.
constexpr std::size_t k_year_width = 4;
constexpr std::size_t k_part_width = 2;
constexpr std::size_t k_millis_width = 3;

constexpr double k_m_per_km = 1000.0;

// The leading decimal number of a text (0 when there is none); "nan", "inf" and
// values beyond the range of double are no number.
double leading_double(std::string_view text) { return leading_decimal(text).value_or(0.0); }

}  // namespace

std::string read_head_lines(std::FILE* in, int count) {
    std::string text, line;
    for (int i = 0; i < count && read_line(in, line, k_work_line_max); ++i) {
        text += line;
        // A line cut at the limit has lost its newline, and without one here the next line would
        // run on into it.
        if (text.back() != '\n') text.push_back('\n');
    }
    return text;
}

pair_log_values parse_pair_log(std::string_view text) {
    pair_log_values v;
    std::size_t pos = 0;
    std::string line;
    std::string* const values[k_pair_log_lines] = {&v.bpara, &v.bperp};
    for (std::string* value : values) {
        if (next_line(text, pos, line, k_work_line_max)) {
            *value = first_token(line, k_baseline_text_max);
        } else {
            ++v.missing_lines;
        }
    }
    return v;
}

// Only the end of each text is stored, and a field begins where the one before it ends, so calls
// must follow the field order. Year "2014" and month "08" give ends 4 and 6, and get() then takes
// the month as two characters from offset 4. The texts come from at most eleven lines of 255
// characters, far below the 65535 that an end can hold.
void scene_summary::set(field f, std::string_view text) {
    const auto i = static_cast<std::size_t>(f);
    // A passed-over field gets the present end, so its length is 0 and the field after it still
    // begins at the right place.
    for (; next_ < i; ++next_) end_[next_] = static_cast<std::uint16_t>(text_.size());
    text_ += text;
    end_[i] = static_cast<std::uint16_t>(text_.size());
    next_ = i + 1;
}

scene_summary parse_scene_summary(std::string_view text) {
    using field = scene_summary::field;
    scene_summary s;
    std::size_t pos = 0;
    std::string line;
    // A shorter file ends the loop early; the fields not reached read as empty, since get()
    // returns nothing from next_ on.
    for (int n = 1; n <= k_summary_lines && next_line(text, pos, line, k_work_line_max); ++n) {
        s.lines = n;
        switch (n) {
            case 1: {
                std::size_t at = 0;
                s.set(field::year, next_token(line, at, k_year_width));
                s.set(field::month, next_token(line, at, k_part_width));
                s.set(field::day, next_token(line, at, k_part_width));
                s.set(field::hours, next_token(line, at, k_part_width));
                s.set(field::minutes, next_token(line, at, k_part_width));
                s.set(field::seconds, next_token(line, at, k_part_width));
                s.set(field::millis, next_token(line, at, k_millis_width));
                break;
            }
            case 2: s.set(field::lat, first_token(line, k_lat_chars)); break;
            case 3: s.set(field::lon, first_token(line, k_lon_chars)); break;
            case 4: s.set(field::path_no, first_token(line)); break;
            case 5: s.set(field::tblno, first_token(line)); break;
            case 6: s.set(field::direction, first_token(line)); break;
            case 8: s.set(field::mode, first_token(line)); break;
            case 9: s.set(field::orbit, first_token(line)); break;
            case 10: s.set(field::nadir, first_token(line)); break;
            case 11: s.set(field::frame, first_token(line)); break;
            case 12: s.set(field::yaw, first_token(line, k_yaw_chars)); break;
            default: break;  // line 7, the scene id, is not shown from here
        }
    }
    return s;
}

long summary_day_number(const scene_summary& s) {
    return tarvel::day_number(tarvel::obs_time{leading_int(s.year()), leading_int(s.month()), leading_int(s.day())});
}

namespace {

// A token of summary line 1 as a whole number (blanks around it allowed); none for
// anything else. (Its tokens hold at most four characters.)
std::optional<int> whole(std::string_view text) {
    const std::size_t a = text.find_first_not_of(' ');
    if (a == std::string_view::npos) return std::nullopt;
    const std::size_t b = text.find_last_not_of(' ');
    int value = 0;
    const char* first = text.data() + a;
    const char* last = text.data() + b + 1;
    const auto [end, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character that is not a digit, so "1a" converts to 1 with
    // `end` short of `last`, and the text is refused.
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int64_t> summary_epoch_ms(const scene_summary& s) {
    const std::optional<int> f[] = {whole(s.year()),    whole(s.month()),   whole(s.day()),   whole(s.hours()),
                                    whole(s.minutes()), whole(s.seconds()), whole(s.millis())};
    for (const std::optional<int>& v : f)
        if (!v) return std::nullopt;
    return tarvel::checked_epoch_ms({*f[0], *f[1], *f[2], *f[3], *f[4], *f[5], *f[6]});
}

std::string result_track_text(const scene_summary& m) {
    return tarvel::result_track_text(leading_int(m.path_no()), leading_int(m.frame()), std::string(m.direction()));
}

std::string result_time_text(const scene_summary& s) {
    return tarvel::result_time_text({std::string(s.year()), std::string(s.month()), std::string(s.day()),
                                     std::string(s.hours()), std::string(s.minutes()), std::string(s.seconds()),
                                     std::string(s.millis())});
}

// The mode name is the summary's, but polarisation, off-nadir angle, scan and rate come from the
// mode table entry; the summary's own nadir field is not used. A latitude, longitude or angle
// without a leading number goes in as 0.
std::string result_scene_text(const std::string& id, const scene_summary& s, const tarvel::ondrel_entry& e) {
    return tarvel::result_scene_text({id, leading_double(s.lat()), leading_double(s.lon()), std::string(s.orbit()),
                                      leading_int(s.tblno()), std::string(s.mode()), e.pol, leading_double(e.nadir),
                                      e.scan, e.rate, std::string(s.yaw())});
}

void append_result_row(std::string& out, int count, const pair_log_values& log,
                       const std::string& master_track, const std::string& master_time,
                       const std::string& slave_time, const std::string& master_scene,
                       const std::string& slave_scene) {
    // A baseline without a leading number goes in as 0 without notice; baseline_not_a_number lets
    // a caller find out beforehand.
    const pair_baselines b = baselines_of(log);
    tarvel::append_result_row(out, count, b.bpara_m, b.bperp_m, master_track, master_time, slave_time, master_scene,
                              slave_scene);
}

std::string result_data_row(int count, const pair_log_values& log, const std::string& master_id,
                            const scene_summary& m, const tarvel::ondrel_entry& mm,
                            const std::string& slave_id, const scene_summary& s,
                            const tarvel::ondrel_entry& sm) {
    std::string row;
    append_result_row(row, count, log, result_track_text(m), result_time_text(m), result_time_text(s),
                      result_scene_text(master_id, m, mm), result_scene_text(slave_id, s, sm));
    return row;
}

// `not_a_number` points into `log`, so the log must outlive any use of that pointer.
pair_baselines baselines_of(const pair_log_values& log) {
    pair_baselines b;
    const struct {
        const std::string& text;
        double& metres;
    } baselines[] = {{log.bpara, b.bpara_m}, {log.bperp, b.bperp_m}};
    for (const auto& [text, metres] : baselines) {
        const std::optional<double> km = leading_decimal(text);
        metres = km.value_or(0.0) * k_m_per_km;
        // The check follows the scaling because a finite number of km can still overflow: 1e306 km
        // fits a double, 1e309 m does not. Only the first bad text is kept, and an empty one does
        // not count as bad.
        if (b.not_a_number == nullptr && !text.empty() && (!km || !std::isfinite(metres))) b.not_a_number = &text;
    }
    return b;
}

const std::string* baseline_not_a_number(const pair_log_values& log) { return baselines_of(log).not_a_number; }

// Takes the whole engine output and steps over its two baseline lines. Unlike parse_pair_log, it
// gives up everything when one line is missing or unreadable, so a caller never gets a mix of real
// figures and zeros.
std::optional<pair_log_figures> parse_pair_log_figures(std::string_view text) {
    std::size_t pos = 0;
    std::string line;
    for (int i = 0; i < k_pair_log_lines; ++i)
        if (!next_line(text, pos, line, k_work_line_max)) return std::nullopt;
    pair_log_figures f;
    for (double* value : {&f.slant_range_km, &f.look_deg, &f.incidence_deg}) {
        if (!next_line(text, pos, line, k_work_line_max)) return std::nullopt;
        const std::optional<double> v = leading_decimal(first_token(line));
        if (!v) return std::nullopt;
        *value = *v;
    }
    return f;
}

// The engine prints every number "%f": six decimals.
constexpr int k_engine_decimals = 6;

pair_baselines printed_baselines(const tarvel::engine::pair_result& result) {
    pair_baselines b;
    b.bpara_m = printed_value(result.para_km, k_engine_decimals, k_baseline_text_max) * k_m_per_km;
    b.bperp_m = printed_value(result.perp_km, k_engine_decimals, k_baseline_text_max) * k_m_per_km;
    return b;
}

// No length limit is passed, just as parse_pair_log_figures passes none when it takes the tokens.
pair_log_figures printed_figures(const tarvel::engine::pair_result& result) {
    return {printed_value(result.slant_range_km, k_engine_decimals), printed_value(result.look_deg, k_engine_decimals),
            printed_value(result.incidence_deg, k_engine_decimals)};
}

scene_summary read_scene_summary(std::FILE* in) {
    return parse_scene_summary(read_head_lines(in, k_summary_lines));
}

}  // namespace tarvel
