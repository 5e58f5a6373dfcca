// Small text helpers of a search run, one of each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tarvel/text/csv.h"
#include "tarvel/text/leading_integer.h"
#include "tarvel/text/line_reader.h"

namespace tarvel {

// Skips white space from `pos` and returns the run of non-blank characters that
// follows, at most `width` of them; `pos` moves past what was taken. Empty when
// only white space is left.
std::string next_token(std::string_view text, std::size_t& pos,
                       std::size_t width = std::string_view::npos);
// The first token of `text`, at most `width` characters.
std::string first_token(std::string_view text, std::size_t width = std::string_view::npos);

// `text` right-aligned in at least `width` characters, padded with blanks.
std::string right_aligned(std::string_view text, std::size_t width);

// `text` in single quotes for a POSIX shell, each single quote inside written '\''.
std::string shell_quote(std::string_view text);
// `word` as one shell word: unchanged when it is not empty and holds only
// characters that no shell treats specially ([A-Za-z0-9_./-]), else quoted.
std::string shell_word(std::string_view word);

}  // namespace tarvel
