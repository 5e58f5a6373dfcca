#include "plot/out_file.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plot {

namespace {
constexpr std::size_t k_flush_at = std::size_t{1} << 20;
}

out_file::~out_file() { discard(); }

bool out_file::open(const std::string& path) {
    discard();
    path_ = path;
    std::vector<char> name(path.begin(), path.end());
    const std::string suffix = ".tmp-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    temp_ = name.data();
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    // mkstemp creates the file for its owner only; give it the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    failed_ = false;
    buffer_.clear();
    buffer_.reserve(k_flush_at + 4096);
    return true;
}

void out_file::write(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= k_flush_at) flush();
}

void out_file::flush() {
    if (file_ != nullptr && !failed_ && !buffer_.empty())
        failed_ = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size();
    buffer_.clear();
}

bool out_file::commit() {
    if (file_ == nullptr) return false;
    flush();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed || std::rename(temp_.c_str(), path_.c_str()) != 0) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    return true;
}

void out_file::discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
}

bool write_whole_file(const std::string& path, std::string_view text) {
    out_file f;
    if (!f.open(path)) return false;
    f.write(text);
    return f.commit();
}

}  // namespace plot
