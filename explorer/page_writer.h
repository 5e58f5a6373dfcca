// The page explorer's page: one self-contained HTML file holding a result table (and its
// detail table), the page's script and style and the WebAssembly module that reads and
// chooses with the core's own code. Tarvel_plot --html writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tarvel/text/output_set.h"
#include "tarvel/tracks/table_index.h"

namespace explorer {

using tarvel::fail_run;
using tarvel::message_sink;
using tarvel::say;

// The largest table a page holds, in rows of the result table. A track of 800 scenes
// and all its 319 600 pairs (131 MB of tables with the detail table, a page of 21 MB)
// loads in seconds and answers a change of the conditions in some 140 ms
// (bench/explorer_bench.py, docs/explorer.md); larger tables are refused.
inline constexpr std::size_t k_page_max_rows = 400'000;
// The largest result and detail table, in bytes, together.
inline constexpr std::uint64_t k_page_max_bytes = std::uint64_t{192} << 20;

// Whether this build holds the page (em++ and zlib were found); without it the page
// cannot be written. The page around the tables: k_page_head, the tables' JSON block,
// k_page_tail.
extern const bool k_page_built;
extern const std::string_view k_page_head;
extern const std::string_view k_page_tail;

// The tables' text as a JSON string that is safe in a script element: every byte from
// 0x80 on and every control character written \u00XX (the page reads the string back
// byte for byte), quote and backslash escaped, and '<', '>' and '&' written \u003c,
// \u003e, \u0026, so that no "</script>" or "<!--" of the data ends or changes the block.
std::string page_json_string(std::string_view bytes);

// The bytes as one gzip member (RFC 1952), which browsers read back with
// DecompressionStream("gzip"); the tables shrink some eightfold and the page loads as
// much faster. Throws std::bad_alloc when zlib cannot work.
std::string gzip_bytes(std::string_view bytes);

// The bytes in base64 (RFC 4648, with padding): letters, digits, '+', '/' and '=',
// none of which can end or change a script block.
std::string base64_text(std::string_view bytes);

// The whole page for the two texts (`detail` null: no detail table). The tables' block
// is the JSON object {"title": <page_json_string>, "result": <base64 of the gzip of the
// result table>, "detail": <the same of the detail table, or null>}; with `view` (the
// view the page opens with when its URL has no fragment, in the fragment's words:
// "max-days=120&connect=1") also "view": <page_json_string of it>.
std::string page_text(std::string_view title, std::string_view result, const std::string* detail,
                      const std::string* view = nullptr);

// The page of the table `index` (its files read as they are), with `view` as in
// page_text. Throws driver_error as write_page does.
std::string page_of(const tarvel::tracks::table_index& index, const std::string* view = nullptr);

// The page of two tables' texts of `rows` pairs, named `title`, refused as write_page
// refuses a table larger than a page holds. Throws driver_error.
std::string page_of_texts(const std::string& title, const std::string& result, const std::string* detail,
                          std::size_t rows, const std::string* view = nullptr);

// Writes the page of the table `index` into `path` as an output of `outputs` (the
// set is committed, then the page is said on `out`). Throws driver_error when the
// build lacks the page, the table is larger than the page holds or cannot be read.
void write_page(const tarvel::tracks::table_index& index, const std::string& path, message_sink& out,
                tarvel::output_set& outputs);

}  // namespace explorer
