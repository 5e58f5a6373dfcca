#include "driver/result/result_writer.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace tarvel::driver {

result_writer::~result_writer() {
    if (fd_ >= 0) ::close(fd_);
}

void result_writer::empty_file() const {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
}

bool result_writer::add(std::string_view rows, std::size_t tag) {
    if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) return false;
    }
    rows_ += rows;
    marks_.push_back({rows_.size(), tag});
    return true;
}

std::optional<std::size_t> result_writer::commit() {
    if (rows_.empty()) return std::nullopt;
    // Where the table ends now: the rows go after it, or it is cut back to it.
    const off_t start = ::lseek(fd_, 0, SEEK_END);
    std::size_t done = 0;
    while (done < rows_.size()) {
        const ssize_t n = ::write(fd_, rows_.data() + done, rows_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::size_t kept = 0;
            std::size_t failed_tag = 0;
            for (const mark& m : marks_) {
                if (m.end > done) {
                    failed_tag = m.tag;
                    break;
                }
                kept = m.end;
            }
            // Only a regular file can be cut back; nothing more can be done for
            // any other, and the caller reports the row as not written.
            if (start >= 0) (void)!::ftruncate(fd_, start + static_cast<off_t>(kept));
            rows_.clear();
            marks_.clear();
            return failed_tag;
        }
        done += static_cast<std::size_t>(n);
    }
    last_start_ = start;
    last_marks_ = std::move(marks_);
    rows_.clear();
    marks_.clear();
    return std::nullopt;
}

void result_writer::take_back(std::size_t tag) {
    std::size_t kept = 0;
    for (const mark& m : last_marks_) {
        if (m.tag >= tag) {
            if (last_start_ >= 0) (void)!::ftruncate(fd_, last_start_ + static_cast<off_t>(kept));
            break;
        }
        kept = m.end;
    }
    last_marks_.clear();
}

}  // namespace tarvel::driver
