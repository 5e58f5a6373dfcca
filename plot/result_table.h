// The result table as the pair search driver writes it: a header row of thirty
// titles, then one row per pair; fields are separated by commas and padded with
// blanks. Reading ignores the padding and checks the structure.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tarvel/time/civil_time.h"
#include "tarvel/io/result_table.h"
#include "tarvel/io/detail_table.h"

namespace plot {

inline constexpr std::size_t k_column_count = tarvel::k_result_column_count;
// Longest line accepted; a row of the table is some 300 characters.
inline constexpr std::size_t k_line_max = 4096;

// The column titles of the header row, in order.
extern const std::array<const char*, k_column_count> k_titles;

// The observation details of one scene of a pair (columns 9 to 19 for the master,
// 20 to 30 for the slave, and its time from column 5 or 6).
struct scene_info {
    std::string id;
    tarvel::obs_time time;
    double lat = 0, lon = 0;
    std::string orb;
    int tbl = 0;
    std::string mode, pol;
    double nadir = 0;
    std::string scan, burst, yaw;
};

// One data row.
struct pair_row {
    std::size_t line = 0;     // line number in the file, from 1
    int no = 0;               // pair number
    int rsp = 0;              // master path number
    int frame = 0;            // master centre frame number
    std::string direction;    // master orbit direction
    double bpara_m = 0;       // parallel baseline (m)
    double bperp_m = 0;       // perpendicular baseline, master relative to slave (m)
    scene_info master, slave;
    std::optional<tarvel::detail_row> detail;  // the pair's figures, when a detail table is read
};

struct read_status {
    bool ok = true;
    std::size_t line = 0;     // the offending line, from 1
    std::string detail;       // what is wrong with it
};

// Reads one data row (line `line_no` of the file); the scene time check across rows
// is result_reader's.
read_status parse_result_row(std::string_view line, std::size_t line_no, pair_row& row);

// Reads a result table line by line, with every check of parse_result_table: the
// header row first, then data rows; a scene must keep its time on every row.
class result_reader {
public:
    enum class kind { skipped, row };
    // The next line of the file, without its newline. On a data row `row` is filled
    // and kind::row returned; blank lines and the header give kind::skipped. A fault
    // sets `status`.
    kind feed(std::string_view line, pair_row& row, read_status& status);
    std::size_t line_number() const { return line_no_; }

private:
    bool header_seen_ = false;
    std::size_t line_no_ = 0;
    // Scene id -> (time, line where it was first seen).
    std::unordered_map<std::string, std::pair<tarvel::obs_time, std::size_t>> times_;
};

// Reads a whole result table from its text. An empty text (the driver leaves the
// result file empty when it forms no pair), a header row alone, and blank lines are
// accepted. A scene that appears on several rows must have the same time on all of
// them.
read_status parse_result_table(std::string_view text, std::vector<pair_row>& rows);

}  // namespace plot
