/*
 * Finds the values of one beam table number in a comma-separated table. ReadOndrelTable opens the
 * file, find_ondrel_entry goes through it line by line, and parse_ondrel_line both tests a line
 * and fills the entry. The first match ends the search, so the order of lines decides between
 * duplicates.
 */
#include "ondrel.h"

#include <array>
#include <utility>

#include "line_io.h"
#include "settings.h"

namespace {

using lineio::file_ptr;

constexpr std::size_t k_fields = 5;
enum : std::size_t { F_TBLNO = 0, F_MODE = 1, F_POL = 2, F_SCAN = 3, F_NADIR = 4 };

// Texts that replace table values depending on the mode name.
constexpr char k_pol_polarimetric[] = "*****";
constexpr char k_scan_none[] = "*";
constexpr char k_rate_wb1[] = "120Mbps";
constexpr char k_rate_wb2[] = "240Mbps";
constexpr char k_rate_none[] = "*******";

std::string cut(std::string_view text, std::size_t max) {
    return std::string(text.substr(0, max));
}

}  // namespace

bool parse_ondrel_line(std::string_view line, std::string_view tblno, ondrel_entry& entry) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);

    // Fields 1 to 4 end at a comma; field 5 is the rest of the line, commas and
    // a carriage return included.
    std::array<std::string_view, k_fields> field{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i + 1 < k_fields; ++i) {
        const std::size_t comma = line.find(',', pos);
        // Four commas are required, so a blank or short line is passed over rather than reported.
        if (comma == std::string_view::npos) return false;
        field[i] = line.substr(pos, comma - pos);
        pos = comma + 1;
    }
    field[F_NADIR] = line.substr(pos);
    // Tested before anything is stored, so a line that does not match leaves entry as it was.
    if (field[F_TBLNO] != tblno) return false;

    const std::string_view mode = field[F_MODE];
    entry.pol = cut(field[F_POL], k_ondrel_pol_max);
    entry.scan = cut(field[F_SCAN], k_ondrel_scan_max);
    entry.nadir = cut(field[F_NADIR], k_ondrel_nadir_max);
    if (mode == "PLR") entry.pol = k_pol_polarimetric;
    // The scan value depends on the prefix, the rate on the whole name: a mode "WB3" would keep
    // its scan value but get the rate "*******".
    if (!mode.starts_with("WB")) entry.scan = k_scan_none;
    if (mode == "WB1") {
        entry.rate = k_rate_wb1;
    } else if (mode == "WB2") {
        entry.rate = k_rate_wb2;
    } else {
        entry.rate = k_rate_none;
    }
    return true;
}

bool find_ondrel_entry(std::FILE* table, std::string_view tblno, ondrel_entry& entry) {
    std::string line;
    while (lineio::read_line(table, line)) {
        if (parse_ondrel_line(line, tblno, entry)) return true;
    }
    return false;
}

int ReadOndrelTable(const std::string& tblno, std::string& pol, std::string& nadir,
                    std::string& scan, std::string& rate) {
    const file_ptr table(std::fopen(ONDREL_TABLE_FILE, "r"));
    if (!table) {
        std::printf(msg::ondrel_open_fail, ONDREL_TABLE_FILE);
        return 1;
    }
    ondrel_entry entry;
    // The search fills a local entry, so the caller's strings change only once a match is certain.
    if (!find_ondrel_entry(table.get(), tblno, entry)) return 1;
    pol = std::move(entry.pol);
    nadir = std::move(entry.nadir);
    scan = std::move(entry.scan);
    rate = std::move(entry.rate);
    return 0;
}
