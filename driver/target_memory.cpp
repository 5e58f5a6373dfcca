#include "target_memory.h"

#include <cstdio>

#include "compare.h"
#include "line_io.h"
#include "targets.h"

std::vector<target_record> target_records;

namespace {

// The text as a stream, so that it is read by exactly the readers of the files.
lineio::file_ptr open_text(const std::string& text) {
    if (text.empty()) return lineio::file_ptr(std::fopen("/dev/null", "r"));
    return lineio::file_ptr(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
}

}  // namespace

target_record make_target_record(const std::string& summary_text) {
    target_record r;
    {
        const auto f = open_text(summary_text);
        if (!f) return r;
        r.summary = read_scene_summary(f.get());
    }
    const auto f = open_text(summary_text);
    if (!f) return r;
    std::string line;
    bool dated = false;
    for (int n = 1; n <= 11 && lineio::read_line(f.get(), line); ++n) {
        if (n == 1) {
            r.date = summary_date_number(line);
            dated = true;
        }
        // Lines end with their newline, so the three joined stay apart.
        if (n == 4 || n == 6 || n == 11) r.match_key += line;
        if (n == 11) r.complete = dated && r.summary.lines == k_summary_lines;
    }
    return r;
}

void remember_target(int index, const std::string& summary_text) {
    target_records.resize(static_cast<std::size_t>(index));
    target_records.push_back(make_target_record(summary_text));
}

void forget_targets() { target_records.clear(); }
