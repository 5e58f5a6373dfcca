// The observation mode table of the run directory (one line per beam table number:
// number,mode,polarisation,scan,off-nadir angle), read whole, looked up, and grown by the
// rows the imported scenes need.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importer/granule.h"

namespace importer {

// Numbers given to imported combinations: the lowest free one in this range. The numbers
// below are left to the instrument's own beam tables.
inline constexpr int k_first_import_number = 100;
inline constexpr int k_last_import_number = 999;

struct mode_row {
    int number = 0;
    std::string mode;
    std::string polarisation;
    double off_nadir_deg = 0;
};

class mode_table {
public:
    // From the table's text as it stands (empty for a table not yet there).
    explicit mode_table(std::string_view text);

    // The beam table number of a scene: the first row of its mode and polarisation
    // (ALOS-2: and off-nadir angle, each beam its own row); a new row when none fits.
    // None when no number is left.
    std::optional<int> number_for(const scene_values& s);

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
    };
    std::string original_;
    std::vector<line> lines_;
    std::vector<bool> used_;  // used_[n]: number n (0..999) is taken
    std::vector<mode_row> added_;
};

}  // namespace importer
