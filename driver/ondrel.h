// Observation mode table: polarisation, off-nadir angle, scan value and data rate
// of a beam table number, from the installed table "./lib/ondrel_table.dat".
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace msg {
inline constexpr char ondrel_open_fail[] = "ERROR : cannot open file '%s'\n";
}  // namespace msg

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
};

// Looks `tblno` up in the table file. 0 with the four outputs filled for the
// first entry whose beam table number equals `tblno` exactly; 1 when the file
// cannot be opened (after a message) or holds no such entry (outputs unchanged).
int ReadOndrelTable(const std::string& tblno, std::string& pol, std::string& nadir,
                    std::string& scan, std::string& rate);

// Readers over text, free of messages.

// One table line "number,mode,polarisation,scan,off-nadir" (newline optional).
// True when the line has five fields and its number equals `tblno`; `entry`
// then holds its values after the substitutions. Lines with fewer fields never
// match.
bool parse_ondrel_line(std::string_view line, std::string_view tblno, ondrel_entry& entry);

// The first entry for `tblno` in an open table; false when there is none.
bool find_ondrel_entry(std::FILE* table, std::string_view tblno, ondrel_entry& entry);
