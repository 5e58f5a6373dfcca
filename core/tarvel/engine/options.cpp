/*
 * Fills one run_options record from option words and turns a finished pair into the printed text.
 * A batch field passes through read_option_field, which handles --values itself and gives each
 * other word to read_option. Flags already set in the record are how a repeated word is noticed.
 */
#include "tarvel/engine/options.h"

#include "tarvel/engine/messages.h"
#include "tarvel/io/batch_protocol.h"
#include "tarvel/text/format.h"

namespace tarvel::engine {

bool read_option(std::string_view word, run_options& options) {
    if (word.starts_with(k_geometry_prefix)) {
        const std::optional<look_geometry> g = geometry_of_name(word.substr(k_geometry_prefix.size()));
        // A second geometry word fails even when it names the same geometry; testing before
        // storing leaves the record unchanged on failure.
        if (options.geometry_given || !g) return false;
        options.geo = *g;
        options.geometry_given = true;
        return true;
    }
    if (word == k_figures_option && !options.figures) {
        options.figures = true;
        return true;
    }
    return false;
}

bool read_option_field(std::string_view field, run_options& options) {
    for (const std::string_view word : option_field_words(field)) {
        if (word == k_values_option && !options.values) {
            options.values = true;
            continue;
        }
        // Words before the refused one stay stored, so after false the record may be half filled.
        if (!read_option(word, options)) return false;
    }
    return true;
}

std::string result_text(const pair_result& result, const run_options& options) {
    std::string text = format_text(msg::result_two_args, result.para_km, result.perp_km);
    if (options.figures)
        text += format_text(msg::result_figures, result.slant_range_km, result.look_deg, result.incidence_deg);
    return text;
}

engine_error argument_error(const char* program) {
    return engine_error(std::string(msg::argument_error) + format_text(msg::usage, program));
}

}  // namespace tarvel::engine
