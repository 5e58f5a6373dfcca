/*
 * Turns whole strings into numbers with std::from_chars, which accepts no leading blanks or plus
 * sign and ignores the locale.
 */
#include "plot/text.h"

#include <charconv>
#include <cmath>

namespace plot {

bool parse_int(std::string_view text, int& value) {
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// The finite test is needed because from_chars also reads "inf" and "nan".
bool parse_finite(std::string_view text, double& value) {
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace plot
