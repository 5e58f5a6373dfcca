// The target table: what the search's selection hands to its pair runs. One entry per target
// scene, in the order its inventory row was read, with the values of its scene
// summary file that the pairing and the result rows need, taken the way the
// readers of that file take them.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/io/result_rows.h"
#include "tarvel/run/settings.h"

inline constexpr std::size_t k_max_targets = 100000;

struct target {
    std::string id;
    long date = 0;          // date number, from the first eight characters of summary line 1
    std::string track;      // summary lines 4, 6 and 11 (path, direction, frame) as compared
    scene_summary summary;  // the values of the result row
    std::string footprint;  // the catalogue row's FOOTPRINT text; empty: none (or no such column)
};

struct target_table {
    int com_class = CLASS_ALL;
    std::vector<target> targets;
    // The target whose id equals the Scene_ID setting ignoring case (the last
    // such), or -1.
    int master_index = -1;
    // Class M: the master's scene id as its inventory row writes it.
    std::string master_id;
};

// The target of scene `id` whose scene summary file holds `summary_text`.
target make_target(std::string id, std::string_view summary_text);

// The date number held by the first eight characters of a summary line 1, read
// as a decimal integer (leading blanks and a sign allowed); 0 when they hold no
// number.
long summary_date_number(std::string_view line1);

// Compares lines 4, 6 and 11 of two open summary files. 1 when all three are
// equal, 0 at the first that differs or when either file ends before line 11.
int summary_lines_match(std::FILE* first, std::FILE* second);
