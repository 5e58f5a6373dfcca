/*
 * Locks the directory part of the table's path; a bare file name has none, so "." is locked.
 */
#include "tarvel/archive/table_lock.h"

#include <filesystem>

namespace tarvel::archive {

table_lock::state table_lock::try_acquire(const std::string& table_path) {
    const std::filesystem::path dir = std::filesystem::path(table_path).parent_path();
    return lock_.try_acquire(dir.empty() ? std::string(".") : dir.string());
}

}  // namespace tarvel::archive
