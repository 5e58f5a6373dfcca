// A pair log file read as the result table reads it: its first two lines through the
// core's reader of the work directory's files. The reference pair runs read the log of
// each pair with it.
#pragma once

#include <cstdio>

#include "tarvel/io/result_rows.h"
#include "tests/support/core_names.h"

namespace testsupport {

inline pair_log_values read_pair_log(std::FILE* in) {
    return parse_pair_log(read_head_lines(in, k_pair_log_lines));
}

}  // namespace testsupport
