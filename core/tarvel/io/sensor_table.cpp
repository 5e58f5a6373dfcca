/*
 * Reads the sensor table into a list of entries and looks modes up in it. read loads the file
 * within a size limit and passes its text to parse, which checks it line by line and stops at the
 * first fault with a sensor_table_error. parse calls find on the entries gathered so far to refuse
 * a repeated mode, so a finished table holds a mode once.
 */
#include "tarvel/io/sensor_table.h"

#include "tarvel/text/csv.h"
#include "tarvel/text/field_number.h"
#include "tarvel/text/input_file.h"

namespace tarvel {

namespace {

// Zero is a readable number but is refused here. `v` may have been changed even when the result is
// false.
bool positive_number(std::string_view t, double& v) { return read_field_decimal(t, v) && v > 0; }

[[noreturn]] void fail_sensor_line(const std::string& name, std::size_t line, const std::string& why) {
    throw sensor_table_error("'" + name + "' line " + std::to_string(line) + ": " + why);
}

}  // namespace

sensor_table sensor_table::parse(std::string_view text, const std::string& name) {
    sensor_table table;
    std::size_t line_no = 0;
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The text moves on before the line is checked, so the `continue` for skipped lines cannot
        // loop on the same line.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++line_no;
        if (line.size() > k_sensor_line_max)
            fail_sensor_line(name, line_no, "the line is longer than " + std::to_string(k_sensor_line_max) + " characters");
        // The blank test comes first, as front() needs a character. A '#' after a leading blank
        // does not make a comment line.
        if (trim(line).empty() || line.front() == '#') continue;

        // Five fields; the source, the last, keeps any comma of its own.
        split_fields(line, fields, 5);
        if (fields.size() != 5) fail_sensor_line(name, line_no, "five fields expected: mode,band,wavelength,range bandwidth,source");
        // Trimmed before the checks, so a mode of blanks counts as empty and duplicates are found
        // whatever their padding.
        for (std::string_view& f : fields) f = trim(f);
        sensor_entry e;
        e.mode = std::string(fields[0]);
        e.band = std::string(fields[1]);
        e.source = std::string(fields[4]);
        if (e.mode.empty()) fail_sensor_line(name, line_no, "the mode is empty");
        if (e.band.empty()) fail_sensor_line(name, line_no, "the band of mode " + e.mode + " is empty");
        if (!positive_number(fields[2], e.wavelength_m))
            fail_sensor_line(name, line_no, "the wavelength of mode " + e.mode + " is not a positive number: '" +
                                    std::string(fields[2]) + "'");
        if (!positive_number(fields[3], e.range_bandwidth_hz))
            fail_sensor_line(name, line_no, "the range bandwidth of mode " + e.mode + " is not a positive number: '" +
                                    std::string(fields[3]) + "'");
        // Tested before the entry is added, or it would find itself.
        if (table.find(e.mode) != nullptr) fail_sensor_line(name, line_no, "mode " + e.mode + " is listed twice");
        table.entries_.push_back(std::move(e));
    }
    return table;
}

sensor_table sensor_table::read(const std::string& path) {
    std::string text;
    switch (read_input_file(path, k_sensor_table_max_bytes, text)) {
        // The path serves as the name, so line faults quote the file.
        case input_status::ok: return parse(text, path);
        case input_status::missing: throw sensor_table_error("cannot open the sensor table '" + path + "'");
        case input_status::not_regular:
            throw sensor_table_error("the sensor table '" + path + "' is not a regular file");
        case input_status::too_large:
            throw sensor_table_error("the sensor table '" + path + "' is longer than " +
                                     std::to_string(k_sensor_table_max_bytes) + " bytes");
        // Leaves the switch for the general message below.
        case input_status::read_failed: break;
    }
    throw sensor_table_error("cannot read the sensor table '" + path + "'");
}

// Compares exactly, in file order. The pointer leads into entries_, so it must not be used after
// the table is destroyed or assigned to.
const sensor_entry* sensor_table::find(std::string_view mode) const {
    for (const sensor_entry& e : entries_)
        if (e.mode == mode) return &e;
    return nullptr;
}

}  // namespace tarvel
