/*
 * Reads lines from a C stream one character at a time, from a text in memory, or through a buffer
 * in line_reader. There the unread bytes are buf_[begin_, end_), and buf_offset_ plus an index is
 * a file offset, so whatever moves or drops bytes must adjust all three. next takes lines from the
 * buffer and calls fill for more when it finds no newline.
 */
#include "tarvel/text/line_reader.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace tarvel {

bool read_line(std::FILE* in, std::string& line, std::size_t limit, long_line rule) {
    line.clear();
    bool any = false;
    for (;;) {
        // Tested before getc, so the character after the limit stays in the stream. With limit 3,
        // "abcdef" and a line feed come back as "abc", "def" and the line feed alone.
        if (rule == long_line::split && line.size() == limit) break;
        const int c = std::getc(in);
        if (c == EOF) break;
        any = true;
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
    // Moves past the whole line even when limit cut the copy.
    pos = end;
    return true;
}

namespace {
constexpr std::size_t k_buffer = std::size_t{1} << 20;
}

// next asks for more only with at most max_line + 1 bytes unread, so a buffer of this size has
// room once fill has moved them to the front.
line_reader::line_reader(std::FILE* file, std::size_t max_line)
    : file_(file), max_line_(max_line), buf_(std::max(k_buffer, 2 * (max_line + 2))) {}

bool line_reader::fill() {
    // Keep the unread bytes, move them to the front, read after them.
    if (begin_ > 0) {
        std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
        buf_offset_ += begin_;
        end_ -= begin_;
        begin_ = 0;
    }
    if (eof_ || end_ == buf_.size()) return false;
    const std::size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, file_);
    end_ += got;
    // A short read is no sign of the end; only a read of nothing is, and ferror then tells an
    // error from the end of the file.
    if (got == 0) {
        eof_ = true;
        failed_ = std::ferror(file_) != 0;
        return false;
    }
    return true;
}

bool line_reader::next(std::string_view& line) {
    for (;;) {
        const char* start = buf_.data() + begin_;
        const auto* nl = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        if (nl != nullptr) {
            const std::size_t len = static_cast<std::size_t>(nl - start);
            line_offset_ = buf_offset_ + begin_;
            end_offset_ = line_offset_ + len + 1;
            begin_ += len + 1;
            line = std::string_view(start, len);
            return true;
        }
        if (end_ - begin_ > max_line_ + 1) {
            // A line longer than the limit: return its first max_line + 1 characters,
            // skip to its end.
            line_offset_ = buf_offset_ + begin_;
            // Copied, because the fill calls below overwrite buf_.
            long_line_.assign(start, max_line_ + 1);
            std::uint64_t skipped = end_ - begin_;
            begin_ = end_ = 0;
            // The buffer is now empty, so its offset becomes that of the next byte to read: a line
            // at 100 with 50 bytes dropped gives 150.
            buf_offset_ = line_offset_ + skipped;
            for (;;) {
                if (!fill()) break;
                const auto* p = static_cast<const char*>(std::memchr(buf_.data(), '\n', end_));
                if (p != nullptr) {
                    begin_ = static_cast<std::size_t>(p - buf_.data()) + 1;
                    break;
                }
                // A chunk without a newline is dropped whole, and its length keeps the offsets
                // right.
                buf_offset_ += end_;
                end_ = 0;
            }
            end_offset_ = buf_offset_ + begin_;
            line = long_line_;
            return !failed_;
        }
        if (!fill()) {
            // After a read error the unfinished line is withheld, since its end is unknown.
            if (failed_ || begin_ == end_) return false;
            // The last line without a newline.
            line_offset_ = buf_offset_ + begin_;
            end_offset_ = buf_offset_ + end_;
            line = std::string_view(buf_.data() + begin_, end_ - begin_);
            begin_ = end_;
            return true;
        }
    }
}

bool read_range(std::FILE* file, std::uint64_t offset, std::uint64_t bytes, std::string& out) {
    out.resize(static_cast<std::size_t>(bytes));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::pread(fileno(file), out.data() + done, out.size() - done,
                                    static_cast<off_t>(offset + done));
        // pread may return fewer bytes than asked, hence the loop; 0 means the file ended early.
        // out keeps its full size even on false.
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace tarvel
