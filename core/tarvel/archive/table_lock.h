// The mode table's lock: an import reads the table, gives its scenes numbers, adds
// rows and replaces the table (a rename); two imports doing so at once would each
// write a table without the other's rows. Each holds this lock from reading the table
// until it is replaced, so the second reads the table the first wrote.
//
// The lock is flock(2) on the directory that holds the table, opened read-only: the
// table itself cannot carry it (it is replaced by another file, whose lock a waiting
// import would not see), and a lock file beside it would be one more file in the run
// directory's lib/ that a killed import leaves behind. A flock goes with its process
// however that ends, and is shared by every name of the directory (links, "./lib" and
// "lib").
#pragma once

#include <string>

namespace tarvel::archive {

class table_lock {
public:
    enum class state {
        held,         // this import holds the lock
        busy,         // another import holds it (try_acquire only)
        unavailable,  // no lock here: the directory cannot be opened or locked (error())
    };

    table_lock() = default;
    ~table_lock();
    table_lock(const table_lock&) = delete;
    table_lock& operator=(const table_lock&) = delete;

    // Takes the lock of the table at `table_path` (on its directory) without waiting.
    state try_acquire(const std::string& table_path);
    // After try_acquire gave busy: waits until the lock is this import's.
    state wait();
    // Gives the lock up (it also goes with the object or the process).
    void release();

    // The errno of unavailable; ENOENT or ENOTDIR when the directory is not there.
    int error() const { return error_; }

private:
    int fd_ = -1;
    bool held_ = false;
    int error_ = 0;
};

}  // namespace tarvel::archive
