/*
 * Cuts tokens out of text, reads leading integers and pads or quotes words. Characters are tested
 * against fixed ASCII sets, so results do not depend on the locale.
 */
#include "driver/support/text.h"

#include <algorithm>
#include <climits>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_shell_safe(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_digit(c) || c == '_' || c == '.' ||
           c == '/' || c == '-';
}

}  // namespace

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Leaves pos behind the token, so repeated calls walk through the text. A word longer than width
// comes in pieces: "abcdef" with width 4 gives "abcd", then "ef". At the end the token is empty.
std::string next_token(std::string_view text, std::size_t& pos, std::size_t width) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !is_space(text[pos]) && pos - start < width) ++pos;
    return std::string(text.substr(start, pos - start));
}

std::string first_token(std::string_view text, std::size_t width) {
    std::size_t pos = 0;
    return next_token(text, pos, width);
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
        // Tests before multiplying, so value cannot overflow. With hi 2147483647 and value
        // 214748364, digit 7 fits exactly, but digit 8 gives hi, where further digits keep it.
        // Negative numbers are built downwards, so lo itself can be reached.
        if (negative) value = (value < (lo + digit) / 10) ? lo : value * 10 - digit;
        else value = (value > (hi - digit) / 10) ? hi : value * 10 + digit;
    }
    return value;
}

int leading_int(std::string_view text) { return static_cast<int>(leading_integer(text, INT_MIN, INT_MAX)); }

long leading_long(std::string_view text) {
    return static_cast<long>(leading_integer(text, LONG_MIN, LONG_MAX));
}

std::string right_aligned(std::string_view text, std::size_t width) {
    std::string out;
    if (text.size() < width) out.assign(width - text.size(), ' ');
    out += text;
    return out;
}

std::string shell_quote(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string shell_word(std::string_view word) {
    // An empty word must be quoted, or the shell would see no argument at all.
    const bool safe = !word.empty() && std::all_of(word.begin(), word.end(), is_shell_safe);
    return safe ? std::string(word) : shell_quote(word);
}
