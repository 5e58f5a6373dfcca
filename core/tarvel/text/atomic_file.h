// An output file that appears whole or not at all, the one home of it for every
// program: the text goes through a large buffer to a hidden temporary file beside the
// target (".<name>.XXXXXX" in the target's directory, so that a directory listing
// that passes over dot files never sees it), which replaces the target only on
// commit() (a rename). A file not committed is removed when the object goes. The
// file gets the permissions of a file created with the process's umask.
#pragma once

#include <string>
#include <string_view>

namespace tarvel {

class atomic_file {
public:
    // Whether close() forces the text to the disk (fsync) before the rename can
    // make it visible.
    enum class durability { buffered, synced };

    atomic_file() = default;
    ~atomic_file();
    atomic_file(atomic_file&& other) noexcept;
    atomic_file& operator=(atomic_file&& other) noexcept;
    atomic_file(const atomic_file&) = delete;
    atomic_file& operator=(const atomic_file&) = delete;

    // Creates the temporary file beside `target`; false when it cannot (see error()).
    bool open(const std::string& target, durability mode = durability::buffered);
    // Adds text; a write failure shows at close() or commit().
    void write(std::string_view text);
    // Writes out what is buffered (synced if asked) and closes the temporary file,
    // which waits for commit(); false on any failure, the temporary file then removed.
    bool close();
    // Closes if still open and renames the temporary file over the target; false on
    // any failure, the temporary file then removed.
    bool commit();

    const std::string& path() const { return target_; }
    // The errno of the first failure, 0 when there was none.
    int error() const { return error_; }

private:
    void flush();
    void discard();
    bool fail(int err);

    int fd_ = -1;
    durability mode_ = durability::buffered;
    std::string target_, temp_;
    std::string buffer_;
    int error_ = 0;
};

// Writes a whole file through atomic_file; false on failure.
bool write_whole_file(const std::string& path, std::string_view text);

}  // namespace tarvel
