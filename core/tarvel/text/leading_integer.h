// Whole numbers as the driver's keys and the scene summary values are read: leading
// white space, an optional sign and the decimal digits that follow.
#pragma once

#include <string_view>

namespace tarvel {

// White space as the C library's isspace in the "C" locale.
bool is_space(char c);

// The number at the start of `text`: leading white space, an optional sign and
// the decimal digits that follow, up to the first other character; 0 when there
// is no such number. A value beyond [lo, hi] reads as the nearer bound.
long long leading_integer(std::string_view text, long long lo, long long hi);
int leading_int(std::string_view text);
long leading_long(std::string_view text);

}  // namespace tarvel
