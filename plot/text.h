// Small text helpers of the plot program: trimming, splitting, number parsing and
// printf-style formatting into a std::string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plot {

// The text without leading and trailing blanks, tabs and carriage returns.
std::string_view trim(std::string_view text);

// The pieces of `line` between commas, each trimmed.
std::vector<std::string_view> split_commas(std::string_view line);

// The whole text as a decimal integer (optional minus sign, digits); false otherwise.
bool parse_int(std::string_view text, int& value);

// The whole text as a finite decimal number; false otherwise.
bool parse_finite(std::string_view text, double& value);

// printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plot
