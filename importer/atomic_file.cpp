#include "importer/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "importer/import_error.h"
#include "importer/messages.h"

namespace importer {

atomic_file::atomic_file(std::string target, const std::string& text) : target_(std::move(target)) {
    const std::filesystem::path t(target_);
    std::string hidden = ".";
    hidden += t.filename().string();
    hidden += ".XXXXXX";
    const std::string pattern = (t.parent_path() / hidden).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) fail(1, msg::cannot_write_file, target_.c_str(), std::strerror(errno));
    temp_ = name.data();
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = errno;
            ::close(fd);
            abandon(err);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Readable by all like a file made with the usual mask (mkstemp makes it 0600).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        abandon(err);
    }
    if (::close(fd) != 0) abandon(errno);
}

void atomic_file::abandon(int err) {
    std::remove(temp_.c_str());
    temp_.clear();
    fail(1, msg::cannot_write_file, target_.c_str(), std::strerror(err));
}

atomic_file::~atomic_file() {
    if (!temp_.empty()) std::remove(temp_.c_str());
}

atomic_file::atomic_file(atomic_file&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)) {
    other.temp_.clear();
}

void atomic_file::commit() {
    if (std::rename(temp_.c_str(), target_.c_str()) != 0)
        fail(1, msg::cannot_write_file, target_.c_str(), std::strerror(errno));
    temp_.clear();
}

}  // namespace importer
