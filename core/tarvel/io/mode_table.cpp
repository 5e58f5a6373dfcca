#include "tarvel/io/mode_table.h"

#include <cmath>

#include "tarvel/text/field_number.h"
#include "tarvel/text/format.h"
#include "tarvel/text/line_reader.h"

namespace tarvel {

namespace {

// Texts that replace table values depending on the mode name.
constexpr char k_pol_polarimetric[] = "*****";
constexpr char k_scan_none[] = "*";
constexpr char k_rate_wb1[] = "120Mbps";
constexpr char k_rate_wb2[] = "240Mbps";
constexpr char k_rate_none[] = "*******";

std::string cut(std::string_view text, std::size_t max) { return std::string(text.substr(0, max)); }

// The number a field 1 text stands for when it is a plain decimal integer, else -1.
int plain_number(std::string_view t) {
    if (t.empty() || t.size() > 6) return -1;
    int v = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string off_nadir_text(double deg) { return format_text("%.1f", deg); }

// The off-nadir angle of a row as the driver's lookup shows it (field 5 cut to
// k_ondrel_nadir_max characters, a CR of a CR LF line end aside): a finite decimal
// number, else none. A row without one is no scene's row: its angle could never be
// shown as the scene's.
std::optional<double> shown_angle(std::string_view field) {
    field = field.substr(0, k_ondrel_nadir_max);
    if (!field.empty() && field.back() == '\r') field.remove_suffix(1);
    double deg = 0;
    if (!read_field_decimal(field, deg)) return std::nullopt;
    return deg;
}

}  // namespace

bool split_mode_line(std::string_view line, std::array<std::string_view, MODE_FIELDS>& fields) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i + 1 < MODE_FIELDS; ++i) {
        const std::size_t comma = line.find(',', pos);
        if (comma == std::string_view::npos) return false;
        fields[i] = line.substr(pos, comma - pos);
        pos = comma + 1;
    }
    fields[MODE_NADIR] = line.substr(pos);
    return true;
}

bool parse_ondrel_line(std::string_view line, std::string_view tblno, ondrel_entry& entry) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::array<std::string_view, MODE_FIELDS> field{};
    if (!split_mode_line(line, field) || field[MODE_NUMBER] != tblno) return false;

    const std::string_view mode = field[MODE_NAME];
    entry.mode = std::string(mode);
    entry.pol = mode == "PLR" ? std::string(k_pol_polarimetric) : cut(field[MODE_POL], k_ondrel_pol_max);
    entry.scan = mode.starts_with("WB") ? cut(field[MODE_SCAN], k_ondrel_scan_max) : std::string(k_scan_none);
    entry.nadir = cut(field[MODE_NADIR], k_ondrel_nadir_max);
    entry.rate = mode == "WB1" ? k_rate_wb1 : mode == "WB2" ? k_rate_wb2 : k_rate_none;
    return true;
}

bool find_ondrel_entry(std::string_view table, std::string_view tblno, ondrel_entry& entry) {
    std::string line;
    std::size_t pos = 0;
    while (next_line(table, pos, line, k_mode_line_max)) {
        if (parse_ondrel_line(line, tblno, entry)) return true;
    }
    return false;
}

bool find_ondrel_entry(std::FILE* table, std::string_view tblno, ondrel_entry& entry) {
    std::string line;
    while (read_line(table, line, k_mode_line_max)) {
        if (parse_ondrel_line(line, tblno, entry)) return true;
    }
    return false;
}

std::string mode_table_row(const mode_row& row) {
    return std::to_string(row.number) + "," + row.mode + "," + row.polarisation + ",1," +
           off_nadir_text(row.off_nadir_deg) + "\n";
}

mode_table::mode_table(std::string_view text) : original_(text), used_(k_last_import_number + 1, false) {
    // The lines as the driver's lookup reads them (a long line's tail skipped), so that
    // a row found here is the row the driver finds for its number.
    std::string l;
    std::size_t pos = 0;
    while (next_line(text, pos, l, k_mode_line_max)) {
        if (!l.empty() && l.back() == '\n') l.pop_back();
        std::array<std::string_view, MODE_FIELDS> f{};
        if (!split_mode_line(l, f)) continue;  // not a row
        const int number = plain_number(f[MODE_NUMBER]);
        // The driver asks for a number as written in decimal and takes the first row
        // of that text: a row written otherwise, or after another of its number, is
        // never the one it finds.
        bool findable = number >= 0 && f[MODE_NUMBER] == std::to_string(number);
        for (const line& earlier : lines_)
            if (earlier.number == f[MODE_NUMBER]) findable = false;
        lines_.push_back({std::string(f[MODE_NUMBER]), std::string(f[MODE_NAME]), std::string(f[MODE_POL]),
                          std::string(f[MODE_NADIR]), findable});
        if (number >= 0 && number <= k_last_import_number) used_[static_cast<std::size_t>(number)] = true;
    }
}

std::optional<int> mode_table::number_for(const std::string& mode, const std::string& polarisation,
                                          double off_nadir_deg, bool angle_counts) {
    for (const line& l : lines_) {
        if (!l.findable || l.mode != mode || l.polarisation != polarisation) continue;
        const std::optional<double> angle = shown_angle(l.off_nadir);
        if (!angle || (angle_counts && !(std::fabs(*angle - off_nadir_deg) <= k_angle_match_deg))) continue;
        return plain_number(l.number);
    }
    for (int n = k_first_import_number; n <= k_last_import_number; ++n) {
        if (used_[static_cast<std::size_t>(n)]) continue;
        used_[static_cast<std::size_t>(n)] = true;
        lines_.push_back({std::to_string(n), mode, polarisation, off_nadir_text(off_nadir_deg), true});
        added_.push_back({n, mode, polarisation, off_nadir_deg});
        return n;
    }
    return std::nullopt;
}

std::string mode_table::text() const {
    std::string t = original_;
    if (!t.empty() && t.back() != '\n') t += '\n';
    for (const mode_row& r : added_) t += mode_table_row(r);
    return t;
}

}  // namespace tarvel
