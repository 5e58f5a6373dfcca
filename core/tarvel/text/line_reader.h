// Reading text line by line, the one home of it for every program:
//  - read_line: the next line of a C stream with its line feed, at most `limit`
//    characters; a longer line is cut (its tail skipped) or split (the tail left for
//    the next read), as the caller chooses;
//  - next_line: the same over a text in memory;
//  - line_reader: the lines of a file through a large buffer, without their line
//    feeds, with the byte offset of every line; a line longer than its limit comes
//    back cut to limit + 1 characters, so that a caller refusing lines longer than
//    the limit sees one, and its tail is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// An open C stream, closed when its owner goes out of scope.
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// What read_line does with a line longer than its limit.
enum class long_line {
    cut,    // keep its first `limit` characters and skip the rest, line end included
    split,  // keep its first `limit` characters and leave the rest for the next read
};

// Reads the next line of `in` into `line`, its line feed included when there is
// one, at most `limit` characters (see long_line). Returns false at the end of
// the input when nothing was read.
bool read_line(std::FILE* in, std::string& line, std::size_t limit = std::string::npos,
               long_line rule = long_line::cut);

// The next line of `text` from `pos`, as read_line(.., long_line::cut) reads it
// from a file holding `text`; `pos` moves past the line end.
bool next_line(std::string_view text, std::size_t& pos, std::string& line,
               std::size_t limit = std::string::npos);

class line_reader {
public:
    // Lines longer than `max_line` are returned cut to max_line + 1 characters (so a
    // caller that refuses lines longer than max_line sees one), the rest skipped.
    line_reader(std::FILE* file, std::size_t max_line);

    // The next line without its newline; false at the end of the file or on a read
    // error (see failed()). The view stays valid until the next call.
    bool next(std::string_view& line);
    // Byte offset of the start of the line last returned, and of the byte after it
    // (after its newline).
    std::uint64_t line_offset() const { return line_offset_; }
    std::uint64_t end_offset() const { return end_offset_; }
    bool failed() const { return failed_; }

private:
    bool fill();

    std::FILE* file_;
    std::size_t max_line_;
    std::vector<char> buf_;
    std::size_t begin_ = 0, end_ = 0;  // unread bytes in buf_
    std::uint64_t buf_offset_ = 0;     // file offset of buf_[0]
    std::uint64_t line_offset_ = 0, end_offset_ = 0;
    bool eof_ = false, failed_ = false;
    std::string long_line_;
};

// Reads `bytes` bytes at `offset` into `out`; false on a read error or a short read.
bool read_range(std::FILE* file, std::uint64_t offset, std::uint64_t bytes, std::string& out);

}  // namespace tarvel
