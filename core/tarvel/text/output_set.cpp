/*
 * Gathers a run's outputs as atomic_file objects and puts them in place in one late step. open()
 * and write() add files to the set, and commit() takes it through three passes: close, check the
 * targets, rename. A failure in commit() goes through fail(), which empties the set, while open()
 * and write() just record the path and error number.
 */
#include "tarvel/text/output_set.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "tarvel/text/input_file.h"

namespace tarvel {

const std::string* output_set::input_named_by(const std::string& path) const {
    for (const std::string& input : inputs_)
        if (same_file(path, input)) return &input;
    return nullptr;
}

bool output_set::fail(const std::string& path, int err) {
    // The path is copied before the clear below, because commit() passes one obtained from an
    // element of files_.
    failed_ = path;
    failed_error_ = err;
    files_.clear();
    return false;
}

atomic_file* output_set::open(const std::string& path) {
    atomic_file& f = files_.emplace_back();
    if (f.open(path, mode_)) return &f;
    failed_ = path;
    failed_error_ = f.error();
    files_.pop_back();
    return nullptr;
}

bool output_set::write(const std::string& path, std::string_view text) {
    atomic_file* f = open(path);
    if (f == nullptr) return false;
    f->write(text);
    if (f->close()) return true;
    failed_ = path;
    failed_error_ = f->error();
    return false;
}

bool output_set::commit() {
    for (atomic_file& f : files_)
        if (!f.close()) return fail(f.path(), f.error());
    // A target that is a directory would fail its rename after others were made:
    // it fails the set before any rename.
    for (atomic_file& f : files_) {
        std::error_code ec;
        if (std::filesystem::is_directory(f.path(), ec)) return fail(f.path(), EISDIR);
    }
    for (atomic_file& f : files_)
        if (!f.commit()) return fail(f.path(), f.error());
    files_.clear();
    return true;
}

}  // namespace tarvel
