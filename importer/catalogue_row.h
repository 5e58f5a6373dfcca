// The scene catalogue (inventory) file the importer writes: the header row and one row
// per scene, comma-separated, in the forms the pair search reads.
#pragma once

#include <string>

#include "importer/granule.h"
#include "tarvel/io/catalogue.h"

namespace importer {

// The header row (the catalogue's import columns), with its line end.
const std::string& catalogue_header();

// One scene's row with its line end.
std::string catalogue_row(const scene_values& s, int beam_table_number);

// Longest row the pair search reads, line end included.
using tarvel::k_max_row_length;

}  // namespace importer
