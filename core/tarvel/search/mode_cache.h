// The observation mode table of a run, cached: polarisation, off-nadir angle, scan
// value and data rate of a beam table number, from the installed table
// "./lib/ondrel_table.dat".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tarvel/run/paths.h"
#include "tarvel/io/mode_table.h"

namespace tarvel::search {

// The table of a run: read once, when the first beam table number is looked
// up; each number is looked up once.
class mode_cache {
public:
    explicit mode_cache(std::string path = ONDREL_TABLE_FILE) : path_(std::move(path)) {}

    // The entry of `tblno`. Throws driver_error when the table cannot be read
    // or has no entry for it (naming the table and the number).
    const ondrel_entry& get(std::string_view tblno);

private:
    std::string path_;
    std::optional<std::string> text_;
    std::map<std::string, ondrel_entry, std::less<>> known_;
};

}  // namespace tarvel::search
