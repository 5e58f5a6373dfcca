// The detail table read against its result table line by line, as the plot and network
// programs and the page explorer check it: blank lines skipped, the header first, then
// one row per result row that matches it (detail_mismatch), and nothing after the last.
// Whoever reads the lines (from a file, from a text that comes in pieces) gives them
// here one by one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tarvel/io/detail_table.h"
#include "tarvel/io/result_table.h"

namespace tarvel::tracks {

class detail_match {
public:
    // The tables' names as the messages give them.
    detail_match(std::string path, std::string result_path)
        : path_(std::move(path)), result_path_(std::move(result_path)) {}

    // The next line of the detail table (without its line end). `result` is the result
    // row the next detail row belongs to, or null when every result row has its own.
    // True when the line is that row, read into `row` (its ids' storage kept); false for
    // a blank line or the header. Throws driver_error: a header that is not the
    // table's, a row that does not read or does not match, a row beyond the last.
    bool line(std::string_view text, const result_row* result, detail_row& row);
    // The detail table has ended before the result row `result` (null: after the last,
    // as it should). Throws driver_error when `result` is given.
    void end(const result_row* result) const;

private:
    std::string path_, result_path_;
    std::size_t line_no_ = 0;
    bool header_seen_ = false;
};

}  // namespace tarvel::tracks
