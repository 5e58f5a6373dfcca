/*
 * Finds the plain decimal number at the start of a text by its own scan and gives strtod only that
 * part, so forms that strtod also takes stay out: "inf" gives none and "0x10" gives 0. In the
 * other direction, printed_value writes a double with fixed decimals and reads the text back.
 */
#include "tarvel/run/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tarvel {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Index just past the run of digits that starts at `i`.
std::size_t skip_digits(std::string_view text, std::size_t i) {
    while (i < text.size() && is_digit(text[i])) ++i;
    return i;
}

}  // namespace

std::size_t decimal_prefix_length(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t int_start = i;
    i = skip_digits(text, i);
    // Digits on both sides of the point count together, so ".5" and "5." are numbers while "." and
    // "-" give 0.
    std::size_t digits = i - int_start;
    if (i < text.size() && text[i] == '.') {
        const std::size_t frac_start = i + 1;
        const std::size_t frac_end = skip_digits(text, frac_start);
        digits += frac_end - frac_start;
        i = frac_end;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        const std::size_t exp_end = skip_digits(text, e);
        if (exp_end > e) i = exp_end;  // an "e" without digits is not part of the number
    }
    return i;
}

std::optional<double> leading_decimal(std::string_view text) {
    const std::size_t length = decimal_prefix_length(text);
    if (length == 0) return std::nullopt;
    // The copy ends the number with a NUL, which strtod needs and a string_view does not promise.
    const std::string number(text.substr(0, length));
    const double value = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> leading_decimal(std::string_view text, double scale) {
    const std::optional<double> value = leading_decimal(text);
    if (!value || !std::isfinite(*value * scale)) return std::nullopt;
    return *value * scale;
}

double printed_value(double v, int decimals, std::size_t max_chars) {
    if (!std::isfinite(v)) return v;
    // std::to_chars writes the digits printf writes (both exact); the largest double
    // takes 309 digits before the point.
    char text[400];
    // A sign, 309 digits and the point leave 89 of the 400 characters for decimals, the most that
    // fit for every finite v.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    // The cut drops digits without rounding: 12.25 with 2 decimals and max_chars 4 is read back
    // from "12.2" as 12.2.
    const std::size_t length = std::min(static_cast<std::size_t>(written.ptr - text), max_chars);
    // Stays 0 when the cut text holds no number, as with max_chars 0 or a lone minus sign.
    double shown = 0;
    std::from_chars(text, text + length, shown);
    return shown;
}

}  // namespace tarvel
