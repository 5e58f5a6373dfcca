// Small text helpers of the plot program: number parsing, and the core's trimming,
// comma splitting and printf formatting under the names the program uses.
#pragma once

#include <string_view>

#include "tarvel/text/csv.h"
#include "tarvel/text/format.h"

namespace plot {

using tarvel::format_text;
using tarvel::split_trimmed;
using tarvel::trim;

// The whole text as a decimal integer (optional minus sign, digits); false otherwise.
bool parse_int(std::string_view text, int& value);

// The whole text as a finite decimal number; false otherwise.
bool parse_finite(std::string_view text, double& value);

}  // namespace plot
