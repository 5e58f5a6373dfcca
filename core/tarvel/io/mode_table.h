// The observation mode table ("lib/ondrel_table.dat"): one line per beam table number,
//
//   number,mode,polarisation,scan,off-nadir angle
//
// Fields 1 to 4 end at a comma; field 5 is the rest of the line, commas and a
// carriage return included. A line with fewer than four commas is not a row.
//  - The driver looks a number up (find_ondrel_entry): the first row whose field 1
//    equals the number as written, lines read as at most k_mode_line_max characters,
//    and its values after the substitutions steered by the mode name.
//  - The importer grows it (mode_table): a scene's number is the first row of its mode
//    and polarisation (and off-nadir angle when that counts) among the rows the driver
//    finds by their numbers and shows with a finite angle, else a new row with the
//    lowest free number from k_first_import_number; the text is rewritten with the
//    new rows at its end (mode_table_row).
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// A table line holds at most this many characters, its newline included, for the
// driver's lookup; the tail of a longer line is skipped.
inline constexpr std::size_t k_mode_line_max = 255;
// The longest mode table read (a table of every beam of every mission is some kB; a
// file beyond this is no mode table).
inline constexpr std::size_t k_mode_table_max_bytes = std::size_t{16} << 20;

// The five fields of a table line (without its line feed); false when the line has
// fewer than four commas.
enum : std::size_t { MODE_NUMBER = 0, MODE_NAME, MODE_POL, MODE_SCAN, MODE_NADIR, MODE_FIELDS };
bool split_mode_line(std::string_view line, std::array<std::string_view, MODE_FIELDS>& fields);

// ---- The driver's lookup. ----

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

// One table line (newline optional). True when the line has five fields and its
// number equals `tblno` as written; `entry` then holds its values after the
// substitutions. Lines with fewer fields never match.
bool parse_ondrel_line(std::string_view line, std::string_view tblno, ondrel_entry& entry);

// The first entry for `tblno` in table text, or in an open table; false when
// there is none.
bool find_ondrel_entry(std::string_view table, std::string_view tblno, ondrel_entry& entry);
bool find_ondrel_entry(std::FILE* table, std::string_view tblno, ondrel_entry& entry);

// ---- The importer's growing table, and the writer of a row. ----

// Numbers given to imported combinations: the lowest free one in this range. The
// numbers below are left to the instrument's own beam tables.
inline constexpr int k_first_import_number = 100;
inline constexpr int k_last_import_number = 999;

// A row's off-nadir angle is the scene's when they differ by at most this much.
inline constexpr double k_angle_match_deg = 1e-6;

struct mode_row {
    int number = 0;
    std::string mode;
    std::string polarisation;
    double off_nadir_deg = 0;
};

// One table line of an added row, newline included: "number,mode,pol,1,angle" with
// the angle in degrees to one decimal.
std::string mode_table_row(const mode_row& row);

class mode_table {
public:
    // From the table's text as it stands (empty for a table not yet there).
    explicit mode_table(std::string_view text);

    // The beam table number of a scene: the first row of its mode and polarisation
    // (and, when `angle_counts`, its off-nadir angle to k_angle_match_deg) whose
    // off-nadir angle, as the lookup shows it, is a finite number (not "nan", "inf"
    // or text); a new row when none fits. None when no number is left.
    std::optional<int> number_for(const std::string& mode, const std::string& polarisation, double off_nadir_deg,
                                  bool angle_counts);

    // The rows added so far, in the order added.
    const std::vector<mode_row>& added() const { return added_; }

    // The table's whole text with the added rows at its end.
    std::string text() const;

private:
    struct line {
        std::string number;  // field 1 as written
        std::string mode;
        std::string polarisation;
        std::string off_nadir;  // field 5 as written
        bool findable = true;   // the row the driver's lookup finds for its number
    };
    std::string original_;
    std::vector<line> lines_;
    std::vector<bool> used_;  // used_[n]: number n (0..999) is taken
    std::vector<mode_row> added_;
};

}  // namespace tarvel
