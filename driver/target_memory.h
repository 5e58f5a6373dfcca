// What the pair runs need of every target, kept in memory as its scene summary
// file is written, so that the pairs are formed and their rows made without
// reading any scene file again.
#pragma once

#include <string>
#include <vector>

#include "result.h"

struct target_record {
    bool complete = false;  // the summary has its twelve lines and a first line to date
    long date = 0;          // date number, as the scene comparison reads it
    std::string match_key;  // lines 4, 6 and 11 (path, direction, frame) as compared
    scene_summary summary;  // the values of the result row
};

// One record per target, in target table order.
extern std::vector<target_record> target_records;

// The record of a scene summary file with the text `summary_text`, taken the way
// the scene comparison and the result table read that file.
target_record make_target_record(const std::string& summary_text);

// remember_target() and forget_targets() are declared in targets.h.
