// Off-nadir angles (degrees) of the instrument's beam table numbers 0..34: the
// engine takes its look angle from this table, the catalogue generator the
// off-nadir angle of each simulated scene. The shipped observation mode table
// (lib/ondrel_table.dat) carries the same angles in its last field.
#pragma once

#include <cstddef>

namespace tarvel {

inline constexpr double k_beam_off_nadir_deg[35] = {
    9.9,  14.0, 18.0, 21.5, 25.8, 28.8, 30.8, 34.3, 36.9, 38.9, 41.5, 43.4,
    45.2, 46.6, 47.5, 49.0, 50.0, 50.8, 20.1, 26.1, 30.6, 34.1, 36.5, 9.7,
    13.8, 16.2, 17.3, 18.1, 19.3, 20.5, 21.5, 23.1, 24.2, 25.2, 26.2};

inline constexpr std::size_t k_beam_count = sizeof k_beam_off_nadir_deg / sizeof k_beam_off_nadir_deg[0];

}  // namespace tarvel
