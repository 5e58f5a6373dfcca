// The outputs of one run as a set: every file is written under a hidden temporary
// name (atomic_file) and all of them are renamed over their targets only when every
// one is whole, so a run that fails leaves none of its outputs behind, nor half of
// them. An output that names one of the run's inputs (by any name: "./", "..", a
// link, a hard link) is refused before anything is written.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/text/atomic_file.h"

namespace tarvel {

class output_set {
public:
    // `mode`: whether each file is forced to the disk before its rename.
    explicit output_set(std::vector<std::string> inputs = {},
                        atomic_file::durability mode = atomic_file::durability::buffered)
        : inputs_(std::move(inputs)), mode_(mode) {}

    // The input that `path` names, or null when it names none.
    const std::string* input_named_by(const std::string& path) const;

    // Opens an output for writing in parts; null when its temporary file cannot be
    // made. The file stays the set's: commit() closes and renames it.
    atomic_file* open(const std::string& path);
    // Writes a whole output and closes it (it holds no memory while it waits);
    // false when it cannot be written.
    bool write(const std::string& path, std::string_view text);

    // Closes every output, then renames each over its target. False at the first
    // failure (failed_path() names it): then no temporary file is left, and when a
    // close failed or a target is a directory no target was touched.
    bool commit();
    const std::string& failed_path() const { return failed_; }
    // The errno of that failure (EISDIR for a target that is a directory).
    int failed_error() const { return failed_error_; }

private:
    bool fail(const std::string& path, int err);

    std::vector<std::string> inputs_;
    atomic_file::durability mode_ = atomic_file::durability::buffered;
    std::deque<atomic_file> files_;  // a deque: the pointers open() hands out stay valid
    std::string failed_;
    int failed_error_ = 0;
};

}  // namespace tarvel
