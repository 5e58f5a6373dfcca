// Stage 2, inventory rows: the scene catalogue files of the inventory directory,
// listed into the inventory list file and read one after another as a single
// stream of data rows, each split into fields and read by column name.
#pragma once

#include <cstdio>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/run/report.h"
#include "tarvel/run/run_context.h"
#include "tarvel/run/text.h"
#include "tarvel/io/catalogue.h"

namespace tarvel::search {

// At most this many inventory files are listed.
inline constexpr std::size_t k_max_csv_files = 100000;
// Lists the inventory directory `dir` into the inventory list file and reads the
// paths back, in list order. Throws driver_error when the directory cannot be
// listed (missing, empty, unreadable), the list file cannot be read back, or it
// holds too many paths.
// The list file is one of the run's files in `ctx`.
std::vector<std::string> list_inventory(const std::string& dir, run_context& ctx);
// The same listing, paths and messages without the inventory list file: nothing
// is written.
std::vector<std::string> list_inventory_in_memory(const std::string& dir, run_context& ctx);

// The data rows of the inventory files, file after file (the core's catalogue
// reader, its faults turned into the driver's messages). Every file's first line
// is its header row; a file with a header row only is passed over.
class inventory_reader {
public:
    explicit inventory_reader(const std::vector<std::string>& files) : rows_(files) {}

    // Moves to the next data row. False when every file is read. Throws
    // driver_error when a file cannot be opened or has no header row.
    bool next();

    // The current row, cut at its line end.
    const std::string& line() const { return rows_.line(); }
    // Its field of column `name` (found in the header of the row's file
    // ignoring case); none when the row is too short to hold it. Throws
    // driver_error when the header has no such column.
    std::optional<std::string_view> field(const char* name);
    // Its field of column `name` when the row's file has that column and the row
    // holds it; none otherwise (a column that catalogues may leave out).
    std::optional<std::string_view> field_if_any(const char* name);
    // The row's file and its line number there (header row = 1).
    const std::string& file() const { return rows_.file(); }
    int line_no() const { return rows_.line_no(); }

private:
    tarvel::catalogue_reader rows_;
};

// ---- Pure parts. ----

// The listing command line as shown in messages: "ls '<dir>'/* > <list file>".
std::string listing_command(const std::string& dir);

enum class list_status { ok, cannot_list, empty };
// The names in directory `dir` that do not begin with a dot, sorted bytewise.
// Entries that are directories are left out; names holding a line feed or a
// carriage return are left out and counted in `skipped_line_breaks`.
list_status list_directory(const std::string& dir, std::vector<std::string>& names,
                           int& skipped_line_breaks);

enum class load_status { ok, too_many };
// Reads inventory list text: one path a line, each line cut at its line end,
// empty lines skipped. Stops with too_many at the (max + 1)th path.
load_status load_inventory_list(std::FILE* fp, std::vector<std::string>& paths,
                                std::size_t max = k_max_csv_files);

}  // namespace tarvel::search
