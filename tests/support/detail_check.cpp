/*
 * Reads the two files side by side, one non-blank line from each per round, and stops at the first
 * difference. Headers are consumed first, then rows are parsed and compared in pairs until both
 * files end together.
 */
#include "tests/support/detail_check.h"

#include <fstream>
#include <string_view>

#include "tarvel/io/detail_table.h"
#include "tarvel/io/result_table.h"
#include "tarvel/text/csv.h"

namespace testsupport {

using tarvel::trim;

std::string check_detail_table(const std::string& detail_path, const std::string& result_path) {
    std::ifstream detail(detail_path, std::ios::binary), result(result_path, std::ios::binary);
    if (!detail) return "cannot open detail table '" + detail_path + "'";
    if (!result) return "cannot open result table '" + result_path + "'";
    const auto at = [&detail_path](std::size_t line, const std::string& why) {
        return "'" + detail_path + "' line " + std::to_string(line) + ": " + why;
    };
    std::string d_line, r_line;
    std::size_t d_no = 0, r_no = 0;
    // Blank lines are skipped but still counted, so the numbers in messages are those of the file.
    const auto next = [](std::ifstream& in, std::string& line, std::size_t& no) {
        while (std::getline(in, line)) {
            ++no;
            if (!trim(line).empty()) return true;
        }
        return false;
    };
    const bool have_result_header = next(result, r_line, r_no);
    if (!next(detail, d_line, d_no)) {
        // An empty detail table is accepted when the result table has no line after its header.
        if (!have_result_header || !next(result, r_line, r_no)) return {};  // both without pairs
        return "'" + detail_path + "' is empty but the result table holds pairs";
    }
    if (std::string why = tarvel::check_detail_header(d_line); !why.empty()) return at(d_no, why);
    for (;;) {
        // Both files are advanced before either result is looked at, which keeps the rows in step.
        const bool more_result = have_result_header && next(result, r_line, r_no);
        const bool more_detail = next(detail, d_line, d_no);
        if (!more_result && !more_detail) return {};
        if (!more_detail) return at(d_no + 1, "the detail table ends before the result table's line " + std::to_string(r_no));
        if (!more_result) return at(d_no, "a row beyond the result table's last pair");
        tarvel::detail_row d;
        if (std::string why = tarvel::parse_detail_row(d_line, d); !why.empty()) return at(d_no, why);
        tarvel::result_row k;
        if (std::string why = tarvel::parse_result_row(r_line, r_no, k); !why.empty())
            return "'" + result_path + "' line " + std::to_string(r_no) + ": not a result table row: " + why;
        if (std::string why = tarvel::detail_mismatch(d, k); !why.empty())
            return at(d_no, why + " (line " + std::to_string(r_no) + ")");
    }
}

}  // namespace testsupport
