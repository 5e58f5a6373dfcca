/*
 * Cuts tokens from text and pads or quotes text for output. The functions keep no state; a caller
 * of next_token carries the position from call to call.
 */
#include "tarvel/run/text.h"

#include <algorithm>
#include <climits>

namespace tarvel {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_shell_safe(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_digit(c) || c == '_' || c == '.' ||
           c == '/' || c == '-';
}

}  // namespace

std::string next_token(std::string_view text, std::size_t& pos, std::size_t width) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    // With width 4, "abcdef" gives "abcd", and the next call goes on with "ef".
    const std::size_t start = pos;
    while (pos < text.size() && !is_space(text[pos]) && pos - start < width) ++pos;
    return std::string(text.substr(start, pos - start));
}

std::string first_token(std::string_view text, std::size_t width) {
    std::size_t pos = 0;
    return next_token(text, pos, width);
}

std::string right_aligned(std::string_view text, std::size_t width) {
    std::string out;
    // The test keeps the unsigned subtraction from wrapping; longer text stays whole.
    if (text.size() < width) out.assign(width - text.size(), ' ');
    out += text;
    return out;
}

std::string shell_quote(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        // Closes the quotes, adds an escaped quote and reopens them.
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string shell_word(std::string_view word) {
    // all_of holds for an empty word, which must be quoted to remain a word.
    const bool safe = !word.empty() && std::all_of(word.begin(), word.end(), is_shell_safe);
    return safe ? std::string(word) : shell_quote(word);
}

}  // namespace tarvel
