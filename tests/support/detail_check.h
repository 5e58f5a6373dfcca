// Checking a detail table file against its result table file, for the tests of every
// program that writes the two.
#pragma once

#include <string>

namespace testsupport {

// Checks a whole detail table file against its result table file: header, one row per
// result row, every row matching (same No, ids, and Bpara and Bperp to the
// centimetre). Empty on success, otherwise one line (without a newline) naming the
// file and the line.
std::string check_detail_table(const std::string& detail_path, const std::string& result_path);

}  // namespace testsupport
