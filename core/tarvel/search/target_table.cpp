#include "tarvel/search/target_table.h"

#include "tarvel/run/paths.h"
#include "tarvel/run/text.h"

namespace {

// Characters of summary line 1 that hold the date number.
constexpr std::size_t k_date_chars = 8;

// The summary lines that the match test compares (1-based), in reading order.
constexpr int k_match_lines[] = {4, 6, 11};

}  // namespace

long summary_date_number(std::string_view line1) { return leading_long(line1.substr(0, k_date_chars)); }

int summary_lines_match(std::FILE* first, std::FILE* second) {
    std::string a, b;
    int line_no = 0;
    for (const int wanted : k_match_lines) {
        while (line_no < wanted) {
            const bool got_a = read_line(first, a, k_work_line_max);
            const bool got_b = read_line(second, b, k_work_line_max);
            if (!got_a || !got_b) return 0;
            ++line_no;
        }
        if (a != b) return 0;
    }
    return 1;
}

target make_target(std::string id, std::string_view summary_text) {
    target t;
    t.id = std::move(id);
    t.summary = parse_scene_summary(summary_text);
    std::size_t pos = 0;
    std::string line;
    for (int n = 1; n <= 11 && next_line(summary_text, pos, line, k_work_line_max); ++n) {
        if (n == 1) t.date = summary_date_number(line);
        // Lines end with their newline, so the three joined stay apart.
        if (n == 4 || n == 6 || n == 11) t.track += line;
    }
    return t;
}
