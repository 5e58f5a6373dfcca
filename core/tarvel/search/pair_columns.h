// The pairs of a search collected as typed columns, for callers in process: per pair
// the positions of its two scenes, its baselines and figures as numbers; per scene
// (each scene of a pair, once) its values. The numbers are those of the result table
// and the detail table: the values their texts show (bpara_m, bperp_m to the table's
// two decimals; a scene's latitude, longitude and off-nadir angle to the table's
// decimals), so that a caller never reads text back.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tarvel/search/pair_sink.h"

namespace tarvel::search {

// The numbers of one scene that the result table shows.
struct scene_numbers {
    long rsp = 0, frame = 0, tbl = 0;  // path, centre frame, beam table number
    double lat = 0, lon = 0, nadir = 0;
    // Acquisition time in ms from 1970-01-01; k_no_time when summary line 1 holds no
    // valid date and time.
    std::int64_t time_ms = 0;
};
inline constexpr std::int64_t k_no_time = std::numeric_limits<std::int64_t>::min();

scene_numbers numbers_of(const scene_summary& summary, const ondrel_entry& mode);
// The acquisition time of summary line 1 in ms from 1970-01-01, or k_no_time.
std::int64_t time_ms_of(const scene_summary& summary);

class pair_columns final : public pair_sink {
public:
    void open(long long planned) override;
    std::optional<std::string> add(const pair_record& pair) override;
    std::size_t pending() const override { return 0; }
    std::optional<failure> commit() override { return std::nullopt; }

    // Per pair.
    std::vector<std::int64_t> no;
    std::vector<std::uint32_t> master, slave;  // positions in `scenes`
    std::vector<double> bpara_m, bperp_m;
    std::vector<std::int64_t> btemp_days;
    std::vector<double> slant_range_m, look_deg, incidence_deg, wavelength_m, range_bandwidth_hz,
        height_of_ambiguity_m, critical_baseline_m, bperp_critical_ratio, coherence;
    // Per scene of a pair, in the order of first use: its values, kept.
    struct scene {
        std::string id;
        scene_summary summary;
        ondrel_entry mode;
        long day = 0;
    };
    std::vector<scene> scenes;

private:
    std::uint32_t position(const scene_values& values);
    std::vector<std::int64_t> position_of_slot_;  // -1: not yet in `scenes`
};

}  // namespace tarvel::search
