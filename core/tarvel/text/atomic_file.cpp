/*
 * Writes a file under a temporary name and renames it into place. Text collects in buffer_ and
 * leaves through flush(), which holds a failure in error_ until close() or commit() reports it. An
 * fd_ of -1 means no open descriptor and an empty temp_ means no temporary file to remove, so
 * discard() can run in any state, also repeatedly.
 */
#include "tarvel/text/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace tarvel {

namespace {
// Buffered text is written out from this size on.
constexpr std::size_t k_flush_at = std::size_t{1} << 20;
}  // namespace

atomic_file::~atomic_file() { discard(); }

// The source is left with fd_ -1 and an empty temp_, so its destructor neither closes the
// descriptor nor removes the file now owned here.
atomic_file::atomic_file(atomic_file&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      mode_(other.mode_),
      target_(std::move(other.target_)),
      temp_(std::exchange(other.temp_, {})),
      buffer_(std::move(other.buffer_)),
      error_(other.error_) {}

atomic_file& atomic_file::operator=(atomic_file&& other) noexcept {
    if (this != &other) {
        discard();
        fd_ = std::exchange(other.fd_, -1);
        mode_ = other.mode_;
        target_ = std::move(other.target_);
        temp_ = std::exchange(other.temp_, {});
        buffer_ = std::move(other.buffer_);
        error_ = other.error_;
    }
    return *this;
}

bool atomic_file::open(const std::string& target, durability mode) {
    discard();
    target_ = target;
    mode_ = mode;
    error_ = 0;
    const std::filesystem::path t(target_);
    // The temporary file shares the target's directory because a rename cannot cross file systems:
    // "out/a.csv" gives "out/.a.csv.XXXXXX".
    const std::string pattern = (t.parent_path() / ("." + t.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return fail(errno);
    fd_ = fd;
    temp_ = name.data();
    // mkstemp creates the file for its owner only; give it the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    buffer_.clear();
    buffer_.reserve(k_flush_at + 4096);
    return true;
}

void atomic_file::write(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= k_flush_at) flush();
}

void atomic_file::flush() {
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    // A write may take only part of the text, so the loop goes on with the rest. After an earlier
    // error it is skipped and the text dropped, which keeps the buffer from growing.
    while (fd_ >= 0 && error_ == 0 && left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

bool atomic_file::close() {
    // Already closed: true only while a finished temporary file waits, which lets commit() follow
    // an explicit close().
    if (fd_ < 0) return error_ == 0 && !temp_.empty();
    flush();
    if (error_ == 0 && mode_ == durability::synced && ::fsync(fd_) != 0) error_ = errno;
    if (::close(std::exchange(fd_, -1)) != 0 && error_ == 0) error_ = errno;
    std::string().swap(buffer_);  // a closed file waiting for its commit holds no buffer
    if (error_ != 0) return fail(error_);
    return true;
}

bool atomic_file::commit() {
    // Nothing to rename: reports the earlier failure if there was one, else EBADF, as for a file
    // never opened or already committed.
    if (temp_.empty()) return fail(error_ != 0 ? error_ : EBADF);
    if (!close()) return false;
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) return fail(errno);
    temp_.clear();
    return true;
}

bool atomic_file::fail(int err) {
    // The error is stored before discard(), whose system calls may change errno.
    error_ = err;
    discard();
    return false;
}

void atomic_file::discard() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
}

bool write_whole_file(const std::string& path, std::string_view text) {
    atomic_file f;
    if (!f.open(path)) return false;
    f.write(text);
    return f.commit();
}

}  // namespace tarvel
