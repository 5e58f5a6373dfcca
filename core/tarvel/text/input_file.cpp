#include "tarvel/text/input_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tarvel/text/file_descriptor.h"

namespace tarvel {

const char* input_status_text(input_status status) {
    switch (status) {
        case input_status::ok: return "is readable";
        case input_status::missing: return "cannot be opened";
        case input_status::not_regular: return "is not a regular file";
        case input_status::too_large: return "is too large";
        case input_status::read_failed: return "cannot be read";
    }
    return "cannot be read";
}

file_ptr open_input_file(const std::string& path, input_status& status) {
    // O_NONBLOCK: opening a FIFO without a writer would wait for one. The type is
    // checked on the open descriptor, so the file checked is the file read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        status = input_status::missing;
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        status = input_status::not_regular;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "r");
    if (f == nullptr) {
        ::close(fd);
        status = input_status::read_failed;
        return nullptr;
    }
    status = input_status::ok;
    return file_ptr(f);
}

input_status read_input_file(const std::string& path, std::size_t max_bytes, std::string& text) {
    // As open_input_file opens, on the descriptor alone: open, the type and size, the
    // reads, close.
    const unique_fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) return input_status::missing;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return input_status::not_regular;
    text.clear();
    // Room for the whole file as it stands now and one byte more, so that a file read
    // whole shows by a read that comes short (it may still grow or shrink while read).
    std::size_t want = std::min(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0), max_bytes) + 1;
    for (;;) {
        const std::size_t old = text.size();
        text.resize(old + want);
        const ssize_t n = ::read(fd.get(), text.data() + old, want);
        if (n < 0 && errno == EINTR) {
            text.resize(old);
            continue;
        }
        if (n < 0) return input_status::read_failed;
        text.resize(old + static_cast<std::size_t>(n));
        if (text.size() > max_bytes) return input_status::too_large;
        if (static_cast<std::size_t>(n) < want) return input_status::ok;
        want = std::size_t{1} << 16;  // the file grew while read
    }
}

namespace {

// The path with every link along it followed, dangling ones included, and "." and
// ".." resolved; empty when it cannot be resolved.
std::filesystem::path resolved_name(const std::filesystem::path& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(name, ec);
    if (ec) return {};
    for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit of links in a row
        const fs::path whole = fs::weakly_canonical(p, ec);
        if (ec) return {};
        if (!fs::is_symlink(fs::symlink_status(whole, ec))) return whole;
        const fs::path target = fs::read_symlink(whole, ec);
        if (ec) return {};
        p = target.is_absolute() ? target : whole.parent_path() / target;
    }
    return {};
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
    const std::filesystem::path ra = resolved_name(a), rb = resolved_name(b);
    return !ra.empty() && ra == rb;
}

}  // namespace tarvel
