/*
 * Steps through a detail table one line at a time, holding just the line count and whether the
 * header has been met. The caller pairs each line with the result row still waiting for its
 * detail, moves on when line() returns true, and calls end() after the last line.
 */
#include "tarvel/tracks/detail_match.h"

#include "tarvel/run/report.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/format.h"
#include "tarvel/tracks/messages.h"

namespace tarvel::tracks {

bool detail_match::line(std::string_view text, const result_row* result, detail_row& row) {
    // Blank lines are counted too, so messages give the line's real position in the table.
    ++line_no_;
    if (trim(text).empty()) return false;
    if (!header_seen_) {
        header_seen_ = true;
        const std::string why = check_detail_header(text);
        // After the last result row a header alone is a table without pairs.
        if (why.empty()) return false;
        // With no result row left, a wrong header is not reported here but falls through to the
        // extra-row failure below.
        if (result != nullptr) fail_run(msg::not_a_detail_table, path_.c_str(), line_no_, why.c_str());
    }
    if (result == nullptr) fail_run(msg::detail_extra_row, path_.c_str(), line_no_, result_path_.c_str());
    if (text.size() > k_result_line_max)
        fail_run(msg::not_a_detail_table, path_.c_str(), line_no_, format_text(msg::line_too_long, k_result_line_max).c_str());
    if (const std::string why = parse_detail_row(text, row); !why.empty())
        fail_run(msg::not_a_detail_table, path_.c_str(), line_no_, why.c_str());
    if (const std::string why = detail_mismatch(row, *result); !why.empty())
        fail_run(msg::detail_mismatch, path_.c_str(), line_no_, result_path_.c_str(), result->line, why.c_str());
    return true;
}

void detail_match::end(const result_row* result) const {
    if (result != nullptr) fail_run(msg::detail_ends, path_.c_str(), result->line, result_path_.c_str());
}

}  // namespace tarvel::tracks
