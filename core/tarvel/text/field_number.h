// Numbers that fill a whole field of a table (the result and detail tables, the
// programs' option values): the field's text must be the number and nothing else.
#pragma once

#include <string_view>

namespace tarvel {

// The whole text as a decimal integer (an optional minus sign, digits) within the
// type's range; false otherwise.
bool read_field_integer(std::string_view text, int& value);
bool read_field_integer(std::string_view text, long& value);

// The whole text as a finite decimal number in fixed notation (an optional minus sign,
// digits with an optional point and fraction); false otherwise.
bool read_field_decimal(std::string_view text, double& value);

// The whole text as a finite decimal number in fixed or exponent notation ("10.5",
// "1e3", "2.5E-1"), as the programs' option values take them; false otherwise (also
// for "inf", "nan" and values beyond the range of double).
bool read_option_number(std::string_view text, double& value);

}  // namespace tarvel
