// Numbers in texts that come from outside the search (engine output, catalogue
// values carried in the scene summary files, the observation mode table):
// only plain decimal numbers count, so that no text such as "nan", "inf" or a
// value beyond the range of double ever becomes a number of the result table.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tarvel {

// Length of the plain decimal number at the start of `text`: optional blanks,
// an optional sign, digits with an optional point and fraction (at least one
// digit in all), then an optional exponent ("e" or "E", an optional sign and at
// least one digit). 0 when the text does not begin with such a number.
std::size_t decimal_prefix_length(std::string_view text);

// The value of the plain decimal number at the start of `text`; none when
// there is no such number or its value is not finite (such as 1e400).
std::optional<double> leading_decimal(std::string_view text);

// Same, multiplied by `scale` (a unit change); none when the product is not
// finite either (4e307 km is no number of metres).
std::optional<double> leading_decimal(std::string_view text, double scale);

// The value that printf's "%.<decimals>f" text of `v` shows, read back from that text's
// first `max_chars` characters (all of it by default): `v` at the precision its printed
// text carries, made without printing. A value that is not finite is returned as it is.
double printed_value(double v, int decimals, std::size_t max_chars = std::string_view::npos);

}  // namespace tarvel
