// The sensor table: wavelength and range bandwidth of each observation mode, read
// from installation data (lib/sensor_table.dat), never built into the programs.
//
// Format: one mode per line, "mode,band,wavelength_m,range_bandwidth_hz,source"; the
// source runs to the end of the line and may hold commas. Lines whose first character
// is '#' and blank lines are ignored. Modes are compared as written (case counts) and
// must be unique; the band is a short name ("L", "C"); wavelength and bandwidth are
// positive decimal numbers.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

inline constexpr char k_sensor_table_file[] = "./lib/sensor_table.dat";
inline constexpr std::size_t k_sensor_line_max = 1024;
// The longest sensor table read (a table of every mode of every mission is a few kB).
inline constexpr std::size_t k_sensor_table_max_bytes = 1 << 20;

struct sensor_entry {
    std::string mode;
    std::string band;
    double wavelength_m = 0;
    double range_bandwidth_hz = 0;
    std::string source;
};

// A table that cannot be read or is not well formed; the message names the file (or
// "sensor table" for a text) and the line.
class sensor_table_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class sensor_table {
public:
    // Reads the table from its text; `name` is used in messages.
    static sensor_table parse(std::string_view text, const std::string& name = "sensor table");
    // Reads the table file.
    static sensor_table read(const std::string& path = k_sensor_table_file);

    // The entry of a mode, or nullptr.
    const sensor_entry* find(std::string_view mode) const;
    const std::vector<sensor_entry>& entries() const { return entries_; }

private:
    std::vector<sensor_entry> entries_;
};

}  // namespace tarvel
