// The mode table's lock: an import reads the table, gives its scenes numbers, adds
// rows and replaces the table (a rename); two imports doing so at once would each
// write a table without the other's rows. Each holds this lock from reading the table
// until it is replaced, so the second reads the table the first wrote.
//
// The lock is the directory_lock of the directory that holds the table: the table
// itself cannot carry it (it is replaced by another file, whose lock a waiting import
// would not see), and a lock file beside it would be one more file in the run
// directory's lib/ that a killed import leaves behind.
#pragma once

#include <string>

#include "tarvel/text/directory_lock.h"

namespace tarvel::archive {

class table_lock {
public:
    using state = directory_lock::state;

    // Takes the lock of the table at `table_path` (on its directory) without waiting.
    state try_acquire(const std::string& table_path);
    // After try_acquire gave busy: waits until the lock is this import's.
    state wait() { return lock_.wait(); }
    // Gives the lock up (it also goes with the object or the process).
    void release() { lock_.release(); }

    // The errno of unavailable; ENOENT or ENOTDIR when the directory is not there.
    int error() const { return lock_.error(); }

private:
    directory_lock lock_;
};

}  // namespace tarvel::archive
