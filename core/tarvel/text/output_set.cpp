#include "tarvel/text/output_set.h"

#include <filesystem>
#include <system_error>

#include "tarvel/text/input_file.h"

namespace tarvel {

const std::string* output_set::input_named_by(const std::string& path) const {
    for (const std::string& input : inputs_)
        if (same_file(path, input)) return &input;
    return nullptr;
}

atomic_file* output_set::open(const std::string& path) {
    atomic_file& f = files_.emplace_back();
    if (f.open(path)) return &f;
    files_.pop_back();
    failed_ = path;
    return nullptr;
}

bool output_set::write(const std::string& path, std::string_view text) {
    atomic_file* f = open(path);
    if (f == nullptr) return false;
    f->write(text);
    if (f->close()) return true;
    failed_ = path;
    return false;
}

bool output_set::commit() {
    for (atomic_file& f : files_)
        if (!f.close()) {
            failed_ = f.path();
            files_.clear();
            return false;
        }
    // A target that is a directory would fail its rename after others were made:
    // it fails the set before any rename.
    for (atomic_file& f : files_) {
        std::error_code ec;
        if (std::filesystem::is_directory(f.path(), ec)) {
            failed_ = f.path();
            files_.clear();
            return false;
        }
    }
    for (atomic_file& f : files_)
        if (!f.commit()) {
            failed_ = f.path();
            files_.clear();
            return false;
        }
    files_.clear();
    return true;
}

}  // namespace tarvel
