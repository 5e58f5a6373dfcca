/*
 * Parses numbers with std::from_chars and accepts them only when the parse ends exactly at the end
 * of the text. from_chars skips no white space, takes no plus sign and ignores the locale, so "
 * 5", "+5" and "5 " are refused.
 */
#include "tarvel/text/field_number.h"

#include <charconv>
#include <cctype>
#include <cmath>

namespace tarvel {

namespace {

template <class T>
bool whole_integer(std::string_view text, T& value) {
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "12x" stores 12 in value and still returns false, so value counts only after true.
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

bool read_field_integer(std::string_view text, int& value) { return whole_integer(text, value); }

bool read_field_integer(std::string_view text, long& value) { return whole_integer(text, value); }

bool read_field_decimal(std::string_view text, double& value) {
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // In fixed format "1e3" stops at the "e" and fails the end test; "inf" parses, and isfinite
    // refuses it.
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

bool read_option_number(std::string_view text, double& value) {
    const char* const end = text.data() + text.size();
    // from_chars reads "inf" and "nan" in every format; only digits may begin a number.
    const std::size_t digits_at = !text.empty() && text.front() == '-' ? 1 : 0;
    // The size test refuses "" and "-" before text[digits_at] is read.
    if (text.size() <= digits_at || !(std::isdigit(static_cast<unsigned char>(text[digits_at])) || text[digits_at] == '.'))
        return false;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace tarvel
