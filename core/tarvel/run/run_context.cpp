#include "tarvel/run/run_context.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "tarvel/run/messages.h"
#include "tarvel/run/paths.h"

void run_files::remove_all() {
    if (list_) std::remove(INVENTRY_LIST);
    list_ = false;
    for (const std::string& log : logs_) std::remove(log.c_str());
    logs_.clear();
}

work_dir_lock::~work_dir_lock() { release(); }

void work_dir_lock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void work_dir_lock::acquire(const std::string& dir) {
    release();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        struct stat st {};
        const int holder = ::fstat(fd, &st) == 0 ? lock_holder(st.st_dev, st.st_ino) : 0;
        ::close(fd);
        if (err != EWOULDBLOCK) return;  // no locks here (a file system without them): run unlocked
        if (holder > 0) fail(msg::work_dir_busy, dir.c_str(), holder);
        fail(msg::work_dir_busy_unknown, dir.c_str());
    }
    fd_ = fd;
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
        if (kind == "->") {  // a waiter: "1: -> FLOCK ..."
            if (!(fields >> kind)) continue;
        }
        if (!(fields >> mode >> access >> pid >> id)) continue;
        unsigned int major = 0, minor = 0;
        unsigned long long ino = 0;
        if (std::sscanf(id.c_str(), "%x:%x:%llu", &major, &minor, &ino) != 3) continue;
        if (ino == inode && ::makedev(major, minor) == dev && pid > 0) return pid;
    }
    return 0;
}
