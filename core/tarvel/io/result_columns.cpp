/*
 * Builds the result table's header line from k_result_columns, padding each title on the left; a
 * title wider than its column stays whole.
 */
#include "tarvel/io/result_columns.h"

namespace tarvel {

std::string result_header_row() {
    std::string row;
    for (const result_column& c : k_result_columns) {
        if (!row.empty()) row += ", ";
        const std::string title = c.title;
        const auto width = static_cast<std::size_t>(c.width);
        if (title.size() < width) row.append(width - title.size(), ' ');
        row += title;
    }
    row += '\n';
    return row;
}

}  // namespace tarvel
