#include "tarvel/search/scene_files.h"

#include "tarvel/engine/tarvel1.h"
#include "tarvel/run/text.h"

namespace tarvel::search {

namespace {

void add_line(std::string& out, std::string_view text, std::size_t width) {
    out += right_aligned(text, width);
    out += '\n';
}

// Widths of the summary's line 1 fields as its reader takes them: year, month,
// day (of the eight-digit date number), then hours, minutes and seconds, then the
// milliseconds (the first three digits of the fraction).
constexpr std::size_t k_year_digits = 4, k_part_digits = 2, k_millis_digits = 3;

// A summary line of `text` right-aligned in `width`, as a reader of the file takes
// it: at most k_work_line_max characters, line end included. The padding is blanks,
// which every token reader skips; only a text of that length or more is cut.
std::string_view line_text(std::string_view text) { return text.substr(0, k_work_line_max); }

// The line as the scene comparison reads it: padded, ended, cut.
void add_read_line(std::string& out, std::string_view text, std::size_t width) {
    std::string line = right_aligned(text, width);
    line += '\n';
    out += std::string_view(line).substr(0, k_work_line_max);
}

}  // namespace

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

std::string scene_summary_text(long date, const tarvel::catalogue_clock& time, const scene_row& row) {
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

scene_summary scene_summary_of(long date, const tarvel::catalogue_clock& time, const scene_row& row) {
    using field = scene_summary::field;
    // Line 1: the eight digits of the date number, then the time's digits, no blanks.
    const std::string day = std::to_string(date);
    const std::string_view d = day;
    scene_summary s;
    s.set(field::year, d.substr(0, k_year_digits));
    s.set(field::month, d.substr(k_year_digits, k_part_digits));
    s.set(field::day, d.substr(k_year_digits + k_part_digits, k_part_digits));
    s.set(field::hours, time.hours);
    s.set(field::minutes, time.minutes);
    s.set(field::seconds, time.seconds);
    s.set(field::millis, time.fraction.substr(0, k_millis_digits));
    s.set(field::lat, first_token(line_text(row.clat), k_lat_chars));
    s.set(field::lon, first_token(line_text(row.clon), k_lon_chars));
    s.set(field::path_no, first_token(line_text(row.pathno)));
    s.set(field::tblno, first_token(line_text(row.tblno)));
    s.set(field::direction, first_token(line_text(row.obtdir)));
    s.set(field::mode, first_token(line_text(row.opemd)));
    s.set(field::orbit, std::string(1, orbit_status_code(row.orbitstat)));
    s.set(field::nadir, first_token(line_text(row.offnadir)));
    s.set(field::frame, first_token(line_text(row.cenflmno)));
    s.set(field::yaw, first_token(line_text(row.steering), k_yaw_chars));
    s.lines = k_summary_lines;
    return s;
}

std::string scene_track_key(const scene_row& row) {
    std::string key;
    add_read_line(key, row.pathno, k_width_pathno);
    add_read_line(key, row.obtdir, k_width_obtdir);
    add_read_line(key, row.cenflmno, k_width_cenflmno);
    return key;
}

std::optional<tarvel::orbit_state> scene_state_of(const scene_row& row) {
    const std::string_view lines[] = {row.pos_x, row.pos_y, row.pos_z, row.spd_x, row.spd_y, row.spd_z};
    return tarvel::engine::scene_state_of_lines(lines);
}

}  // namespace tarvel::search
