// Fuzz targets over the core's table readers: the result table, the detail table and
// the sensor table. Each checks what its reader promises.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/targets.h"
#include "tarvel/io/detail_table.h"
#include "tarvel/io/result_table.h"
#include "tarvel/io/sensor_table.h"

namespace {

std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

bool printable(std::string_view s) {
    for (const char c : s)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

// A whole result table: every row it accepts has finite baselines, non-empty printable
// scene ids and valid times, and no more rows than the text has lines.
int result_table(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = as_text(data, size);
    // The rows accepted up to the first fault.
    std::vector<tarvel::result_row> rows;
    tarvel::result_reader reader("fuzz");
    try {
        for (std::string_view rest = text; !rest.empty();) {
            const std::size_t eol = rest.find('\n');
            tarvel::result_row row;
            if (reader.next(rest.substr(0, eol), row)) rows.push_back(std::move(row));
            rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
        }
    } catch (const tarvel::result_table_error&) {
    }
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    if (rows.size() > lines) __builtin_trap();
    for (const tarvel::result_row& r : rows) {
        if (!std::isfinite(r.bpara_m) || !std::isfinite(r.bperp_m)) __builtin_trap();
        if (r.master.id.empty() || r.slave.id.empty()) __builtin_trap();
        if (!printable(r.master.id) || !printable(r.slave.id)) __builtin_trap();
        for (const tarvel::obs_time* t : {&r.master_time, &r.slave_time})
            if (t->month < 1 || t->month > 12 || t->day < 1 || t->day > 31 || t->hour > 23 || t->minute > 59 ||
                t->second > 60)
                __builtin_trap();
    }
    return 0;
}

// Detail table lines: the header check never throws; a row read and written again reads
// back to the same text (the writer's text is a fixed point of reading and writing).
int detail_table(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = as_text(data, size);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        (void)tarvel::check_detail_header(line);
        tarvel::detail_row row;
        if (tarvel::parse_detail_row(line, row).empty()) {
            std::string once;
            try {
                once = tarvel::format_detail_row(row);
            } catch (const std::exception&) {
                start = end + 1;
                continue;  // values the writer refuses (none it wrote itself)
            }
            tarvel::detail_row again;
            if (!tarvel::parse_detail_row(std::string_view(once).substr(0, once.size() - 1), again).empty())
                __builtin_trap();
            if (tarvel::format_detail_row(again) != once) __builtin_trap();
        }
        start = end + 1;
    }
    return 0;
}

// The sensor table: a table it accepts has unique modes with positive finite
// wavelengths and bandwidths, each found by its mode.
int sensor_table(const std::uint8_t* data, std::size_t size) {
    try {
        const tarvel::sensor_table table = tarvel::sensor_table::parse(as_text(data, size), "fuzz");
        std::set<std::string> modes;
        for (const tarvel::sensor_entry& e : table.entries()) {
            if (!modes.insert(e.mode).second) __builtin_trap();
            if (!(e.wavelength_m > 0) || !std::isfinite(e.wavelength_m)) __builtin_trap();
            if (!(e.range_bandwidth_hz > 0) || !std::isfinite(e.range_bandwidth_hz)) __builtin_trap();
            if (table.find(e.mode) != &e) __builtin_trap();
        }
    } catch (const tarvel::sensor_table_error&) {
        // refused, with its message
    }
    return 0;
}

}  // namespace

const fuzz_target core_fuzz_targets[] = {
    {"result_table", result_table}, {"detail_table", detail_table}, {"sensor_table", sensor_table}};
const std::size_t core_fuzz_target_count = std::size(core_fuzz_targets);
