// An exclusive lock on a directory: flock(2) on the directory itself, opened read-only.
// It goes with its process however that ends, leaves nothing in the directory, and is
// shared by every name of the directory (links, "./lib" and "lib"). The run's lock on
// its work directory and the import's lock on the mode table's directory are such locks.
#pragma once

#include <string>

namespace tarvel {

class directory_lock {
public:
    enum class state {
        held,         // this process holds the lock
        busy,         // another holds it (try_acquire only)
        unavailable,  // no lock here: the directory cannot be opened or locked (error())
    };

    directory_lock() = default;
    ~directory_lock();
    directory_lock(const directory_lock&) = delete;
    directory_lock& operator=(const directory_lock&) = delete;

    // Takes the lock of `dir` without waiting.
    state try_acquire(const std::string& dir);
    // After try_acquire gave busy: waits until the lock is this one's.
    state wait();
    // Gives the lock up (it also goes with the object or the process).
    void release();

    // The errno of unavailable; ENOENT or ENOTDIR when the directory is not there.
    int error() const { return error_; }
    // After busy: the process that holds the lock (from /proc/locks), or 0 when unknown.
    int holder() const;

private:
    int fd_ = -1;
    bool held_ = false;
    int error_ = 0;
};

// The process that holds a lock on the file with this device and inode (from
// /proc/locks), or 0 when none is found.
int lock_holder(unsigned long long dev, unsigned long long inode);

}  // namespace tarvel
