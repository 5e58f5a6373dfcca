// The clean export of a result table for scripts: CSV without padding and JSON,
// with every column of the table, the temporal baseline in days ("Btemp", master
// date minus slave date), the times in ISO 8601 and the track ("Track", the name of
// the track's plot).
#pragma once

#include <string>
#include <vector>

#include "result_table.h"

namespace plot {

// The export's column names, in order: the table's columns (the scene columns named
// Master_... and Slave_...), then Btemp and Track.
std::vector<std::string> export_columns();

// A header line and one line per row.
std::string export_csv(const std::vector<pair_row>& rows);

// An array of one object per row, keyed by the export's column names.
std::string export_json(const std::vector<pair_row>& rows);

}  // namespace plot
