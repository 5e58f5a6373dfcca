#include "tarvel/archive/table_lock.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tarvel::archive {

table_lock::~table_lock() { release(); }

void table_lock::release() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));  // closing the last descriptor unlocks
    held_ = false;
}

table_lock::state table_lock::try_acquire(const std::string& table_path) {
    release();
    error_ = 0;
    const std::filesystem::path dir = std::filesystem::path(table_path).parent_path();
    const std::string name = dir.empty() ? std::string(".") : dir.string();
    fd_ = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return state::unavailable;
    }
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return state::busy;
        error_ = errno;  // a file system without locks (ENOLCK, EOPNOTSUPP, EBADF over NFS)
        release();
        return state::unavailable;
    }
    held_ = true;
    return state::held;
}

table_lock::state table_lock::wait() {
    if (held_) return state::held;
    if (fd_ < 0) return state::unavailable;
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        release();
        return state::unavailable;
    }
    held_ = true;
    return state::held;
}

}  // namespace tarvel::archive
