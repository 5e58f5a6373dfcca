#include "engine/options.h"

#include "engine/messages.h"
#include "tarvel/text/format.h"

namespace {

constexpr std::string_view k_geometry_prefix = "--geometry=";
constexpr std::string_view k_figures = "--figures";

}  // namespace

bool read_option(std::string_view word, run_options& options) {
    if (word.starts_with(k_geometry_prefix)) {
        const std::string_view name = word.substr(k_geometry_prefix.size());
        if (options.geometry_given) return false;
        if (name == "fixed_look")
            options.geo = geometry::fixed_look;
        else if (name == "zero_doppler")
            options.geo = geometry::zero_doppler;
        else
            return false;
        options.geometry_given = true;
        return true;
    }
    if (word == k_figures && !options.figures) {
        options.figures = true;
        return true;
    }
    return false;
}

bool read_option_field(std::string_view field, run_options& options) {
    if (field.empty()) return true;
    for (;;) {
        const std::size_t blank = field.find(' ');
        if (!read_option(field.substr(0, blank), options)) return false;
        if (blank == std::string_view::npos) return true;
        field.remove_prefix(blank + 1);
    }
}

std::string result_text(const pair_result& result, const run_options& options) {
    std::string text = tarvel::format_text(msg::result_two_args, result.para_km, result.perp_km);
    if (options.figures)
        text += tarvel::format_text(msg::result_figures, result.slant_range_km, result.look_deg, result.incidence_deg);
    return text;
}

engine_error argument_error(const char* program) {
    return engine_error(std::string(msg::argument_error) + tarvel::format_text(msg::usage, program));
}
