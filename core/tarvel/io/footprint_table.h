// The footprint table: the footprint of every target scene of a pair search, written by
// the search beside its result table when the run parameter Out_Footprints names it, read
// by the plot and network programs (--footprints FILE) to draw the scenes on a map. CSV
// without padding, a header line, then one row per scene:
//
//   SceneID,Footprint
//   ALOS2012373150-140815,-109.418 24.502;-112.855 25.074;-113.443 21.894;-110.089 21.314
//
// SceneID: the scene id as the result table writes it. Footprint: the catalogue's
// FOOTPRINT text as it stands (tarvel/map/footprint.h gives its form), empty for a scene
// whose catalogue row has none. A row is split at its first comma: a scene id holds none.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

inline constexpr char k_footprint_id_title[] = "SceneID";
inline constexpr char k_footprint_title[] = "Footprint";
// The largest footprint table read.
inline constexpr std::size_t k_footprint_table_max_bytes = std::size_t{1} << 30;

// The header line, with its newline.
std::string footprint_table_header();
// One row with its newline (the texts as they are).
std::string footprint_table_row(std::string_view scene_id, std::string_view footprint);

struct footprint_entry {
    std::size_t line = 0;  // from 1 (the header)
    std::string scene_id;
    std::string footprint;  // the text, unchecked (empty: none)
};

// A fault of a footprint table: what() is the whole message line, newline included:
//   ERROR : '<path>' line <n>: not a footprint table: <detail>
class footprint_table_error : public std::runtime_error {
public:
    footprint_table_error(const std::string& path, std::size_t line, const std::string& detail);
};

// Every row of a table's text (a trailing carriage return of a line allowed, blank lines
// skipped). Throws footprint_table_error for a text without the header, or a row
// without its comma or scene id.
std::vector<footprint_entry> read_footprint_table(std::string_view text, const std::string& path);

}  // namespace tarvel
