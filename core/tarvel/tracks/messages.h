// The message texts of reading a result table and its detail table by track and of
// writing the pair exports, as the plot and network programs print them (the result
// table reader's own texts are in tarvel/io/result_table.cpp).
#pragma once

namespace tarvel::tracks::msg {
// Reading the tables.
inline constexpr char cannot_open[] = "ERROR : cannot open result file '%s'\n";
inline constexpr char result_not_regular[] = "ERROR : result file '%s' is not a regular file\n";
inline constexpr char detail_not_regular[] = "ERROR : detail table '%s' is not a regular file\n";
inline constexpr char cannot_open_detail[] = "ERROR : cannot open detail table '%s'\n";
inline constexpr char cannot_read_detail[] = "ERROR : cannot read detail table '%s'\n";
inline constexpr char not_a_detail_table[] = "ERROR : '%s' line %zu: not a detail table: %s\n";
inline constexpr char line_too_long[] = "the line is longer than %zu characters";
inline constexpr char detail_ends[] =
    "ERROR : detail table '%s' ends before the pair on line %zu of the result table '%s'\n";
inline constexpr char detail_mismatch[] =
    "ERROR : detail table '%s' line %zu does not match the result table '%s' line %zu: %s\n";
inline constexpr char detail_extra_row[] =
    "ERROR : detail table '%s' line %zu: a row beyond the last pair of the result table '%s'\n";
inline constexpr char table_changed[] = "ERROR : '%s' changed while it was read\n";
inline constexpr char read_pairs[] = "MESSAGE : %zu pairs read from '%s'\n";
inline constexpr char empty_table[] = "MESSAGE : the result table '%s' holds no pairs\n";

// Writing.
inline constexpr char cannot_create_dir[] = "ERROR : cannot create output directory '%s'\n";
inline constexpr char cannot_write[] = "ERROR : cannot write file '%s'\n";
inline constexpr char output_is_input[] = "ERROR : output file '%s' is the input '%s'\n";
inline constexpr char wrote_export[] = "MESSAGE : export '%s'\n";
}  // namespace tarvel::tracks::msg
