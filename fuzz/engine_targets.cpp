#include <algorithm>
#include <cmath>
#include <string_view>

#include "tarvel/engine/error.h"
#include "fuzz/input.h"
#include "tarvel/engine/options.h"
#include "fuzz/targets.h"
#include "tarvel/engine/tarvel1.h"

namespace {

// The scene state file reader.
int state_file(const std::uint8_t* data, std::size_t size) {
    input_stream in(data, size);
    if (in.get() == nullptr) return 0;
    double values[6];
    if (read_scene_state(in.get(), values)) {
        for (double v : values)
            if (!std::isfinite(v)) __builtin_trap();  // the reader promises finite numbers
    }
    return 0;
}

// A batch request's option field: accepted only when made of known option words.
int batch_options(const std::uint8_t* data, std::size_t size) {
    const std::string_view field(reinterpret_cast<const char*>(data), size);
    run_options options;
    if (!read_option_field(field, options)) return 0;
    std::size_t words = 0;
    for (std::size_t at = 0; at <= field.size() && !field.empty(); ++words) {
        const std::size_t end = std::min(field.find(' ', at), field.size());
        const std::string_view word = field.substr(at, end - at);
        if (word != "--figures" && word != "--geometry=fixed_look" && word != "--geometry=zero_doppler")
            __builtin_trap();
        at = end + 1;
    }
    if (words > 2) __builtin_trap();  // each option at most once
    return 0;
}

// A pair in both geometries from two scene states: the master's state file, then
// the slave's, whose line 1 is the rest of the master's last line. The engine
// either fails with its message or gives finite numbers, in bounded time.
int pair_geometry(const std::uint8_t* data, std::size_t size) {
    input_stream in(data, size);
    if (in.get() == nullptr) return 0;
    double master[6], slave[6];
    if (!read_scene_state(in.get(), master) || !read_scene_state(in.get(), slave)) return 0;
    for (const geometry g : {geometry::fixed_look, geometry::zero_doppler}) {
        try {
            const pair_result r = compute_pair(master, slave, g, "master");
            for (double v : {r.para_km, r.perp_km, r.slant_range_km, r.look_deg, r.incidence_deg})
                if (!std::isfinite(v)) __builtin_trap();
        } catch (const engine_error& e) {
            if (e.text().empty() || e.text().back() != '\n') __builtin_trap();
        }
    }
    return 0;
}

}  // namespace

const fuzz_target engine_fuzz_targets[] = {
    {"state_file", state_file}, {"batch_options", batch_options}, {"pair_geometry", pair_geometry}};
const std::size_t engine_fuzz_target_count = sizeof engine_fuzz_targets / sizeof engine_fuzz_targets[0];
