/*
 * Locks a directory with flock through one open descriptor, and looks up a lock's owner in
 * /proc/locks. try_acquire opens the directory and tries once; on busy it keeps the descriptor
 * open, since wait blocks on it and holder takes the device and inode from it. held_ becomes true
 * only after flock succeeds.
 */
#include "tarvel/text/directory_lock.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tarvel {

directory_lock::~directory_lock() { release(); }

void directory_lock::release() {
    // fd_ is already -1 when close runs, so releasing again, as the destructor may, does nothing.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));  // closing the last descriptor unlocks
    held_ = false;
}

directory_lock::state directory_lock::try_acquire(const std::string& dir) {
    // An object has one descriptor, so a lock from an earlier call is given up even if this
    // attempt fails.
    release();
    error_ = 0;
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return state::unavailable;
    }
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return state::busy;
        // Saved before release, whose close may change errno.
        error_ = errno;  // a file system without locks (ENOLCK, EOPNOTSUPP, EBADF over NFS)
        release();
        return state::unavailable;
    }
    held_ = true;
    return state::held;
}

directory_lock::state directory_lock::wait() {
    if (held_) return state::held;
    // Nothing to wait on before try_acquire or after it gave unavailable.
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

int directory_lock::holder() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    return lock_holder(st.st_dev, st.st_ino);
}

int lock_holder(unsigned long long dev, unsigned long long inode) {
    // Lines such as "1: FLOCK  ADVISORY  WRITE 4242 08:01:1835011 0 EOF", the
    // device as major:minor in hex, then the inode in decimal.
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, id;
        int pid = 0;
        if (!(fields >> number >> kind)) continue;
        // The arrow stands where the kind would be, so the kind is read again to line up the
        // fields after it.
        if (kind == "->") {  // a waiter: "1: -> FLOCK ..."
            if (!(fields >> kind)) continue;
        }
        if (!(fields >> mode >> access >> pid >> id)) continue;
        unsigned int major = 0, minor = 0;
        unsigned long long ino = 0;
        if (std::sscanf(id.c_str(), "%x:%x:%llu", &major, &minor, &ino) != 3) continue;
        // "08:01" reads as major 8, minor 1, which makedev joins for the comparison. A pid of zero
        // or less names no process, so the search goes on.
        if (ino == inode && makedev(major, minor) == dev && pid > 0) return pid;
    }
    return 0;
}

}  // namespace tarvel
