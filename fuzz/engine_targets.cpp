#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/input.h"
#include "fuzz/targets.h"
#include "tarvel/engine/error.h"
#include "tarvel/engine/options.h"
#include "tarvel/engine/tarvel1.h"

namespace {

namespace engine = tarvel::engine;
using tarvel::orbit_state;

// The scene state file as a stream reads it with the C library: line 1 skipped with
// getc, then six fscanf "%lf" conversions; none unless six finite numbers.
std::optional<orbit_state> stream_reading(std::FILE* fp) {
    int ch;
    do {
        ch = std::getc(fp);
    } while (ch != EOF && ch != '\n');
    double v[6];
    for (double& x : v)
        if (std::fscanf(fp, "%lf", &x) != 1 || !std::isfinite(x)) return std::nullopt;
    return orbit_state{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
}

bool same(const std::optional<orbit_state>& a, const std::optional<orbit_state>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->r.x == b->r.x && a->r.y == b->r.y && a->r.z == b->r.z && a->v.x == b->v.x && a->v.y == b->v.y &&
           a->v.z == b->v.z;
}

// The scene state file reader: the same state as the C library's stream reading of the
// same bytes, finite numbers only; and read from its lines 2 to 7 as the catalogue
// cells they carry, the same state again.
int state_file(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A NUL byte ends the C library's string reading but not its stream reading.
    if (text.find('\0') != std::string_view::npos) return 0;
    const std::optional<orbit_state> read = engine::parse_scene_state(text);
    input_stream in(data, size);
    if (in.get() == nullptr) return 0;
    if (!same(read, stream_reading(in.get()))) __builtin_trap();
    if (read)
        for (double v : {read->r.x, read->r.y, read->r.z, read->v.x, read->v.y, read->v.z})
            if (!std::isfinite(v)) __builtin_trap();  // the reader promises finite numbers
    // Lines 2 to 7 (the last one holding the rest of the text), as cells.
    const std::size_t first = text.find('\n');
    if (first == std::string_view::npos) return 0;
    std::vector<std::string_view> lines;
    std::string_view rest = text.substr(first + 1);
    while (lines.size() < 5 && rest.find('\n') != std::string_view::npos) {
        lines.push_back(rest.substr(0, rest.find('\n')));
        rest.remove_prefix(rest.find('\n') + 1);
    }
    lines.push_back(rest);
    // (The cells' reading ends the last one with a line end: white space, which ends
    // a number as the end of the text does.)
    if (!same(engine::scene_state_of_lines(lines), read)) __builtin_trap();
    return 0;
}

// A batch request's option field: accepted only when made of known option words.
int batch_options(const std::uint8_t* data, std::size_t size) {
    const std::string_view field(reinterpret_cast<const char*>(data), size);
    engine::run_options options;
    if (!engine::read_option_field(field, options)) return 0;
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

// A pair in both geometries from two scene state files, one after the other: the
// master's, its first seven lines; the slave's, the rest. The engine either fails
// with its message or gives finite numbers, in bounded time.
int pair_geometry(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t split = 0;
    for (int line = 0; line < 7 && split != std::string_view::npos; ++line) {
        split = text.find('\n', split);
        if (split != std::string_view::npos) ++split;
    }
    if (split == std::string_view::npos) return 0;
    const std::optional<orbit_state> master = engine::parse_scene_state(text.substr(0, split));
    const std::optional<orbit_state> slave = engine::parse_scene_state(text.substr(split));
    if (!master || !slave) return 0;
    for (const tarvel::look_geometry g : {tarvel::look_geometry::fixed_look, tarvel::look_geometry::zero_doppler}) {
        try {
            const engine::pair_result r = engine::compute_pair(*master, *slave, g, "master");
            for (double v : {r.para_km, r.perp_km, r.slant_range_km, r.look_deg, r.incidence_deg})
                if (!std::isfinite(v)) __builtin_trap();
        } catch (const engine::engine_error& e) {
            if (e.text().empty() || e.text().back() != '\n') __builtin_trap();
        }
    }
    return 0;
}

}  // namespace

const fuzz_target engine_fuzz_targets[] = {
    {"state_file", state_file}, {"batch_options", batch_options}, {"pair_geometry", pair_geometry}};
const std::size_t engine_fuzz_target_count = sizeof engine_fuzz_targets / sizeof engine_fuzz_targets[0];
