// Observation mode table: polarisation, off-nadir angle, scan value and data rate
// of a beam table number, from the installed table "./lib/ondrel_table.dat".
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "driver/support/paths.h"

// Longest texts returned; longer table fields are cut to these lengths.
inline constexpr std::size_t k_ondrel_pol_max = 7;
inline constexpr std::size_t k_ondrel_nadir_max = 7;
inline constexpr std::size_t k_ondrel_scan_max = 3;

// Values of one table entry after the substitutions steered by its mode name.
struct ondrel_entry {
    std::string pol;
    std::string nadir;
    std::string scan;
    std::string rate;
    std::string mode = {};  // the mode name (field 2) as written
};

// One table line "number,mode,polarisation,scan,off-nadir" (newline optional).
// True when the line has five fields and its number equals `tblno`; `entry`
// then holds its values after the substitutions. Lines with fewer fields never
// match.
bool parse_ondrel_line(std::string_view line, std::string_view tblno, ondrel_entry& entry);

// The first entry for `tblno` in table text, or in an open table; false when
// there is none.
bool find_ondrel_entry(std::string_view table, std::string_view tblno, ondrel_entry& entry);
bool find_ondrel_entry(std::FILE* table, std::string_view tblno, ondrel_entry& entry);

// The table of a run: read once, when the first beam table number is looked
// up; each number is looked up once.
class mode_table {
public:
    explicit mode_table(std::string path = ONDREL_TABLE_FILE) : path_(std::move(path)) {}

    // The entry of `tblno`. Throws driver_error when the table cannot be read
    // or has no entry for it.
    const ondrel_entry& get(const std::string& tblno);

private:
    std::string path_;
    std::optional<std::string> text_;
    std::map<std::string, ondrel_entry, std::less<>> known_;
};
