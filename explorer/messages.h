// The message texts of writing the page explorer's page (Tarvel_plot --html).
#pragma once

namespace explorer::msg {
inline constexpr char not_built[] = "ERROR : Tarvel_plot was built without the page explorer (emscripten and zlib)\n";
inline constexpr char too_many_rows[] =
    "ERROR : the result table '%s' holds %zu pairs, more than the %zu a page holds\n";
inline constexpr char too_large[] =
    "ERROR : the tables of '%s' hold %llu bytes, more than the %llu a page holds\n";
inline constexpr char cannot_read[] = "ERROR : cannot read '%s' (%s)\n";
inline constexpr char wrote_page[] = "MESSAGE : page '%s' : %zu tracks, %zu pairs\n";
}  // namespace explorer::msg
