/*
 * Reads an integer from the front of a text, ignoring what follows the digits, and stops at the
 * type's bounds instead of overflowing.
 */
#include "tarvel/text/leading_integer.h"

#include <climits>

namespace tarvel {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_space(char c) {
    // Listed by hand, so the locale has no say and a negative char is harmless.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

long long leading_integer(std::string_view text, long long lo, long long hi) {
    std::size_t pos = 0;
    while (pos < text.size() && is_space(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    for (; pos < text.size() && is_digit(text[pos]); ++pos) {
        const int digit = text[pos] - '0';
        // Tested before multiplying, and built downwards so that lo itself can be reached. With lo
        // -128, "-129" has value -12 at digit 9; (-128 + 9) / 10 is -11, so value becomes lo.
        if (negative) value = (value < (lo + digit) / 10) ? lo : value * 10 - digit;
        else value = (value > (hi - digit) / 10) ? hi : value * 10 + digit;
    }
    return value;
}

int leading_int(std::string_view text) { return static_cast<int>(leading_integer(text, INT_MIN, INT_MAX)); }

long leading_long(std::string_view text) { return static_cast<long>(leading_integer(text, LONG_MIN, LONG_MAX)); }

}  // namespace tarvel
