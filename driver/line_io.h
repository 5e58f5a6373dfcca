// Line and token reading shared by the driver's readers of its own work files
// (scene summary files, pair log files, the observation mode table).
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace lineio {

// An open C stream, closed when the owner goes out of scope.
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// A line of these files holds at most this many characters, its newline included.
inline constexpr std::size_t k_line_max = 255;

// Reads the next line of `in` into `line`, newline included when there is one.
// A line longer than `limit` characters is cut to its first `limit` characters
// and the rest of it, up to and including its newline, is skipped, so that the
// tail of an over-long line is never taken for a line of its own.
// Returns false at the end of the input when nothing was read.
bool read_line(std::FILE* in, std::string& line, std::size_t limit = k_line_max);

// Splits `text` into lines as read_line does.
bool next_line(std::string_view text, std::size_t& pos, std::string& line,
               std::size_t limit = k_line_max);

// Skips white space from `pos` and returns the run of non-blank characters that
// follows, at most `width` of them; `pos` moves past what was taken. Returns an
// empty text when only white space is left.
std::string next_token(std::string_view text, std::size_t& pos,
                       std::size_t width = std::string_view::npos);

// The first token of `text`, at most `width` characters.
std::string first_token(std::string_view text, std::size_t width = std::string_view::npos);

}  // namespace lineio
