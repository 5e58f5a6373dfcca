#include "tarvel/run/run_context.h"

#include <cstdio>

#include "tarvel/run/messages.h"
#include "tarvel/run/paths.h"

namespace tarvel {

void run_files::remove_all() {
    if (list_) std::remove(INVENTRY_LIST);
    list_ = false;
    for (const std::string& log : logs_) std::remove(log.c_str());
    logs_.clear();
}

void work_dir_lock::acquire(const std::string& dir) {
    using state = tarvel::directory_lock::state;
    // A directory that cannot be opened or locked (a file system without locks): the
    // run goes on unlocked, and fails at its first file there if it is not there.
    if (lock_.try_acquire(dir) != state::busy) return;
    const int holder = lock_.holder();
    lock_.release();
    if (holder > 0) fail_run(msg::work_dir_busy, dir.c_str(), holder);
    fail_run(msg::work_dir_busy_unknown, dir.c_str());
}

}  // namespace tarvel
