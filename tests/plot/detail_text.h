// Detail tables for the plot and network tests: rows made with the shared detail table
// code for every row of a result table, with a made-up but realistic geometry.
#pragma once

#include <string>
#include <vector>

#include "tarvel/io/detail_table.h"
#include "tarvel/io/result_table.h"
#include "tarvel/tracks/track_model.h"

namespace detailtext {

// The detail rows of a result table's text: slant range 850 km + 1 km per pair number,
// look angle 34.3, incidence 38.5 degrees, the fine beam mode's wavelength and bandwidth
// and the L-band coherence defaults.
inline std::vector<tarvel::detail_row> rows_for(const std::string& result_text) {
    const std::vector<tarvel::result_row> rows = tarvel::read_result_table(result_text, "result.txt");
    const tarvel::sensor_entry fbs{"FBS", "L", 0.2360571, 28e6, "test"};
    std::vector<tarvel::detail_row> out;
    for (const auto& r : rows)
        out.push_back(tarvel::make_detail_row(r.no, r.master.id, r.slave.id, tarvel::tracks::temporal_baseline_days(r),
                                              r.bpara_m, r.bperp_m, 850000.0 + 1000.0 * r.no, 34.3, 38.5, fbs,
                                              *tarvel::default_coherence("L")));
    return out;
}

inline std::string text_of(const std::vector<tarvel::detail_row>& rows) {
    std::string text = tarvel::detail_header();
    for (const auto& r : rows) text += tarvel::format_detail_row(r);
    return text;
}

}  // namespace detailtext
