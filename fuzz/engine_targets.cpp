#include <cmath>

#include "input.h"
#include "targets.h"
#include "tarvel1.h"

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

}  // namespace

const fuzz_target engine_fuzz_targets[] = {{"state_file", state_file}};
const std::size_t engine_fuzz_target_count = sizeof engine_fuzz_targets / sizeof engine_fuzz_targets[0];
