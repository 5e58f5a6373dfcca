// The scene catalogue (inventory) file the importer writes: the header row and one row
// per scene, comma-separated, in the forms the pair search reads.
#pragma once

#include <string>

#include "importer/granule.h"

namespace importer {

// The header row, with its line end.
const std::string& catalogue_header();

// One scene's row with its line end.
std::string catalogue_row(const scene_values& s, int beam_table_number);

// Longest row the pair search reads, line end included.
inline constexpr std::size_t k_max_row_length = 1023;

}  // namespace importer
