// Comma-separated text, the one home of it for every table:
//  - split_fields: a plain comma split (no quoting) with a cap on the number of
//    fields, the last field keeping the rest of the row, as the catalogue reader
//    splits rows;
//  - split_trimmed: a plain comma split with every field trimmed of blanks, tabs and
//    carriage returns, as the result and detail table readers split rows;
//  - csv_field / json_string: a field written for RFC 4180 CSV, and a JSON string,
//    as the exports write them.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// No cap on the number of fields.
inline constexpr std::size_t k_no_field_cap = static_cast<std::size_t>(-1);

// Splits `row` at commas into at most `max_fields` fields (at least one); the last
// field keeps the rest of the row, commas included. An empty row gives one empty
// field. The views point into `row`.
void split_fields(std::string_view row, std::vector<std::string_view>& fields,
                  std::size_t max_fields = k_no_field_cap);

// The text without leading and trailing blanks, tabs and carriage returns.
std::string_view trim(std::string_view text);

// Whether two fields are equal ignoring ASCII letter case (as column names and
// keywords are compared).
bool equals_ignore_case(std::string_view a, std::string_view b);

// The text with its ASCII letters in upper case (other bytes as they are).
std::string ascii_upper(std::string_view text);

// The pieces of `line` between commas, each trimmed.
std::vector<std::string_view> split_trimmed(std::string_view line);
// The same pieces into `fields`, as many as it holds, without allocating (a reader of
// many rows): the number of pieces the line has, more than fields.size() when it has
// more.
std::size_t split_trimmed(std::string_view line, std::span<std::string_view> fields);
// The pieces of `row` between commas, untrimmed, into `fields` as split_trimmed above.
std::size_t split_fields(std::string_view row, std::span<std::string_view> fields);

// `text` as one RFC 4180 field: unchanged unless it holds a quote, a comma, a
// carriage return or a line feed; then in quotes, each quote doubled.
std::string csv_field(std::string_view text);

// `text` as a JSON string: in quotes, with quote and backslash escaped and every
// control character below 0x20 written \u00XX. Other bytes are copied as they are.
std::string json_string(std::string_view text);

}  // namespace tarvel
