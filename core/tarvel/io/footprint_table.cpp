/*
 * Writes and reads the two-column footprint table. The header and row functions return single
 * lines for a writer to join, header first. The reader makes one pass over the text: its first
 * line must be the header, and each later line that is not blank becomes an entry carrying its
 * line number. The first fault throws, so no partial list comes back.
 */
#include "tarvel/io/footprint_table.h"

#include "tarvel/io/catalogue.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/format.h"
#include "tarvel/text/line_reader.h"

namespace tarvel {

namespace {
constexpr char k_error[] = "ERROR : '%s' line %zu: not a footprint table: %s\n";
}

std::string footprint_table_header() {
    return std::string(k_footprint_id_title) + "," + k_footprint_title + "\n";
}

std::string footprint_table_row(std::string_view scene_id, std::string_view footprint) {
    std::string row(scene_id);
    row += ',';
    row += footprint;
    row += '\n';
    return row;
}

footprint_table_error::footprint_table_error(const std::string& path, std::size_t line, const std::string& detail)
    : std::runtime_error(format_text(k_error, path.c_str(), line, detail.c_str())) {}

std::vector<footprint_entry> read_footprint_table(std::string_view text, const std::string& path) {
    std::vector<footprint_entry> rows;
    std::size_t pos = 0, line_no = 0;
    bool header = false;
    std::string line;
    std::vector<std::string_view> fields;
    while (next_line(text, pos, line)) {
        ++line_no;
        // The line feed goes first, because a carriage return is the last character only once it
        // is gone.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!header) {
            if (line_no == 1) drop_byte_order_mark(line);
            split_fields(line, fields, 2);
            if (fields.size() != 2 || !equals_ignore_case(trim(fields[0]), k_footprint_id_title) ||
                !equals_ignore_case(trim(fields[1]), k_footprint_title))
                throw footprint_table_error(path, line_no, "the header 'SceneID,Footprint' expected");
            header = true;
            continue;
        }
        if (trim(line).empty()) continue;
        split_fields(line, fields, 2);
        if (fields.size() != 2) throw footprint_table_error(path, line_no, "a row without its comma");
        if (fields[0].empty()) throw footprint_table_error(path, line_no, "a row without a scene id");
        rows.push_back({line_no, std::string(fields[0]), std::string(fields[1])});
    }
    if (!header) throw footprint_table_error(path, line_no == 0 ? 1 : line_no, "no header");
    return rows;
}

}  // namespace tarvel
