#include "driver/result/mode_table.h"

#include <array>
#include <utility>

#include "driver/support/messages.h"
#include "driver/support/paths.h"
#include "driver/support/report.h"
#include "driver/support/text.h"

namespace {

constexpr std::size_t k_fields = 5;
enum : std::size_t { F_TBLNO = 0, F_MODE = 1, F_POL = 2, F_SCAN = 3, F_NADIR = 4 };

// Texts that replace table values depending on the mode name.
constexpr char k_pol_polarimetric[] = "*****";
constexpr char k_scan_none[] = "*";
constexpr char k_rate_wb1[] = "120Mbps";
constexpr char k_rate_wb2[] = "240Mbps";
constexpr char k_rate_none[] = "*******";

// A table line holds at most this many characters, its newline included.
constexpr std::size_t k_table_line_max = 255;

std::string cut(std::string_view text, std::size_t max) { return std::string(text.substr(0, max)); }

}  // namespace

bool parse_ondrel_line(std::string_view line, std::string_view tblno, ondrel_entry& entry) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);

    // Fields 1 to 4 end at a comma; field 5 is the rest of the line, commas and
    // a carriage return included.
    std::array<std::string_view, k_fields> field{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i + 1 < k_fields; ++i) {
        const std::size_t comma = line.find(',', pos);
        if (comma == std::string_view::npos) return false;
        field[i] = line.substr(pos, comma - pos);
        pos = comma + 1;
    }
    field[F_NADIR] = line.substr(pos);
    if (field[F_TBLNO] != tblno) return false;

    const std::string_view mode = field[F_MODE];
    entry.mode = std::string(mode);
    entry.pol = mode == "PLR" ? std::string(k_pol_polarimetric) : cut(field[F_POL], k_ondrel_pol_max);
    entry.scan = mode.starts_with("WB") ? cut(field[F_SCAN], k_ondrel_scan_max) : std::string(k_scan_none);
    entry.nadir = cut(field[F_NADIR], k_ondrel_nadir_max);
    entry.rate = mode == "WB1" ? k_rate_wb1 : mode == "WB2" ? k_rate_wb2 : k_rate_none;
    return true;
}

bool find_ondrel_entry(std::string_view table, std::string_view tblno, ondrel_entry& entry) {
    std::string line;
    std::size_t pos = 0;
    while (next_line(table, pos, line, k_table_line_max)) {
        if (parse_ondrel_line(line, tblno, entry)) return true;
    }
    return false;
}

bool find_ondrel_entry(std::FILE* table, std::string_view tblno, ondrel_entry& entry) {
    std::string line;
    while (read_line(table, line, k_table_line_max)) {
        if (parse_ondrel_line(line, tblno, entry)) return true;
    }
    return false;
}

const ondrel_entry& mode_table::get(const std::string& tblno) {
    if (const auto it = known_.find(tblno); it != known_.end()) return it->second;
    if (!text_) {
        const file_ptr f(std::fopen(path_.c_str(), "r"));
        if (!f) fail("%s%s", format_text(msg::cannot_open_quoted, path_.c_str()).c_str(), msg::result_mode_failed);
        std::string text;
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, n);
        text_ = std::move(text);
    }
    ondrel_entry e;
    if (!find_ondrel_entry(*text_, tblno, e)) fail(msg::result_mode_failed);
    return known_.emplace(tblno, std::move(e)).first->second;
}
