/*
 * Splits rows at commas and writes single values out as CSV fields or JSON strings. The splitters
 * hand back views into the caller's text, which must outlive them, while the writers build new
 * strings. The capped split_fields has its own loop because it must stop early; the other
 * splitters pass a lambda to each_piece, which walks the whole line.
 */
#include "tarvel/text/csv.h"

#include "tarvel/text/format.h"

namespace tarvel {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool equals_ignore_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

std::string ascii_upper(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void split_fields(std::string_view row, std::vector<std::string_view>& fields, std::size_t max_fields) {
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        const auto comma = row.find(',', start);
        // The count includes the field about to be added: with max_fields 2, "a,b,c" gives "a" and
        // "b,c". A cap of 0 acts as 1.
        if (comma == std::string_view::npos || fields.size() + 1 >= max_fields) {
            fields.push_back(row.substr(start));
            return;
        }
        fields.push_back(row.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

namespace {
// Calls put(piece) for each piece of `line` between commas.
template <class F>
void each_piece(std::string_view line, F put) {
    for (;;) {
        const auto comma = line.find(',');
        // Without a comma, substr(0, npos) takes all that is left, so an empty line gives one
        // empty piece and "a," gives "a" and an empty one.
        put(line.substr(0, comma));
        // Must come before remove_prefix: npos + 1 wraps to 0, and the same piece would be handed
        // over forever.
        if (comma == std::string_view::npos) return;
        line.remove_prefix(comma + 1);
    }
}
}  // namespace

std::vector<std::string_view> split_trimmed(std::string_view line) {
    std::vector<std::string_view> fields;
    each_piece(line, [&fields](std::string_view piece) { fields.push_back(trim(piece)); });
    return fields;
}

std::size_t split_trimmed(std::string_view line, std::span<std::string_view> fields) {
    std::size_t n = 0;
    each_piece(line, [&](std::string_view piece) {
        if (n < fields.size()) fields[n] = trim(piece);
        // Counts pieces beyond the span too: three pieces into a span of two store two and return
        // 3. With fewer pieces, the later elements keep their old views.
        ++n;
    });
    return n;
}

std::size_t split_fields(std::string_view row, std::span<std::string_view> fields) {
    std::size_t n = 0;
    each_piece(row, [&](std::string_view piece) {
        if (n < fields.size()) fields[n] = piece;
        ++n;
    });
    return n;
}

std::string csv_field(std::string_view text) {
    if (text.find_first_of("\",\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass the test for
        // control characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (u < 0x20)
            append_format(out, "\\u%04x", static_cast<unsigned>(u));
        else
            out += c;
    }
    return out + "\"";
}

}  // namespace tarvel
