#include "compare.h"

#include <cerrno>
#include <cstdlib>

#include "line_io.h"
#include "settings.h"

namespace {

using lineio::file_ptr;

// Characters of summary line 1 that hold the date number.
constexpr std::size_t k_date_chars = 8;

// The summary lines that the match test compares (1-based), in reading order.
constexpr int k_match_lines[] = {4, 6, 11};

}  // namespace

long summary_date_number(std::string_view line1) {
    const std::string head(line1.substr(0, k_date_chars));
    return std::strtol(head.c_str(), nullptr, 10);
}

int summary_lines_match(std::FILE* first, std::FILE* second) {
    std::string a, b;
    int line_no = 0;
    for (const int wanted : k_match_lines) {
        while (line_no < wanted) {
            const bool got_a = lineio::read_line(first, a);
            const bool got_b = lineio::read_line(second, b);
            if (!got_a || !got_b) return 0;
            ++line_no;
        }
        if (a != b) return 0;
    }
    return 1;
}

long get_scene_date(const std::string& id) {
    const std::string path = scene_file_path(id, "_cmp.dat");
    errno = 0;
    const file_ptr f(std::fopen(path.c_str(), "r"));
    if (!f) {
        const int err = errno;
        std::printf(msg::date_open_fail, err, path.c_str());
        return 0;
    }
    std::string line;
    if (!lineio::read_line(f.get(), line)) {
        std::printf(msg::date_bad_format, path.c_str());
        return 0;
    }
    return summary_date_number(line);
}

int is_scene_matched(const std::string& id1, const std::string& id2) {
    const std::string path1 = scene_file_path(id1, "_cmp.dat");
    const std::string path2 = scene_file_path(id2, "_cmp.dat");
    errno = 0;
    const file_ptr f1(std::fopen(path1.c_str(), "r"));
    if (!f1) {
        const int err = errno;
        std::printf(msg::match_open_fail, err, path1.c_str());
        driver_exit(k_match_fail_status);
    }
    errno = 0;
    const file_ptr f2(std::fopen(path2.c_str(), "r"));
    if (!f2) {
        const int err = errno;
        std::printf(msg::match_open_fail, err, path2.c_str());
        driver_exit(k_match_fail_status);
    }
    return summary_lines_match(f1.get(), f2.get());
}
