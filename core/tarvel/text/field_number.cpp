#include "tarvel/text/field_number.h"

#include <charconv>
#include <cmath>

namespace tarvel {

namespace {

template <class T>
bool whole_integer(std::string_view text, T& value) {
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

bool read_field_integer(std::string_view text, int& value) { return whole_integer(text, value); }

bool read_field_integer(std::string_view text, long& value) { return whole_integer(text, value); }

bool read_field_decimal(std::string_view text, double& value) {
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace tarvel
