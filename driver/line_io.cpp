/*
 * Cuts text from a stream or from memory into length-limited lines, and lines into blank-separated
 * tokens, with the caller's pos carrying the place from one call to the next.
 */
#include "line_io.h"

#include <algorithm>
#include <cctype>

namespace lineio {

namespace {

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool read_line(std::FILE* in, std::string& line, std::size_t limit) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        // Characters past the limit are still consumed: with limit 4, "abcdef\n" gives "abcd"
        // without a newline, and the next call starts on the following line.
        if (line.size() < limit) line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    return any;
}

bool next_line(std::string_view text, std::size_t& pos, std::string& line, std::size_t limit) {
    line.clear();
    if (pos >= text.size()) return false;
    const std::size_t nl = text.find('\n', pos);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    line.assign(text.substr(pos, std::min(end - pos, limit)));
    pos = end;
    return true;
}

std::string next_token(std::string_view text, std::size_t& pos, std::size_t width) {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !is_blank(text[pos]) && pos - start < width) ++pos;
    // A token cut by width is continued by the next call: "abcdef" with width 4 gives "abcd", then
    // "ef".
    return std::string(text.substr(start, pos - start));
}

std::string first_token(std::string_view text, std::size_t width) {
    std::size_t pos = 0;
    return next_token(text, pos, width);
}

}  // namespace lineio
