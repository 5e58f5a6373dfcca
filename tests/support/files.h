// Small file helpers for tests: a scratch directory that cleans up after itself,
// and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh directory under the system's temporary directory, removed with all
// its contents when the object goes out of scope.
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

std::string slurp(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& text);

// Copies every entry of `from` into `to` recursively (creating `to`).
void copy_tree(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace testsupport
