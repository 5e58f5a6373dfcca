// Stage 2, inventory rows: the scene catalogue files of the inventory directory,
// listed into the inventory list file and read one after another as a single
// stream of data rows, each split into fields and read by column name.
#pragma once

#include <cstdio>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/support/report.h"
#include "driver/support/run_context.h"
#include "driver/support/text.h"

// Names of the inventory columns that the driver uses (matched ignoring case).
inline constexpr char PATHNO[] = "PATHNO";
inline constexpr char CENFLMNO[] = "CENFLMNO";
inline constexpr char OPEMD[] = "OPEMD";
inline constexpr char TBLNO[] = "TBLNO";
inline constexpr char OBTDIR[] = "OBTDIR";
inline constexpr char SCN_CDATE[] = "SCN_CDATE";
inline constexpr char SCN_CTIME[] = "SCN_CTIME";
inline constexpr char OFFNADIR[] = "OFFNADIR";
inline constexpr char SCNID[] = "SCNID";
inline constexpr char SCN_CLON[] = "SCN_CLON";
inline constexpr char SCN_CLAT[] = "SCN_CLAT";
inline constexpr char ORBITSTAT[] = "ORBITSTAT";
inline constexpr char STEERING[] = "STEERING";
inline constexpr char SCN_CX[] = "SCN_POSX";
inline constexpr char SCN_CY[] = "SCN_POSY";
inline constexpr char SCN_CZ[] = "SCN_POSZ";
inline constexpr char SCN_CVX[] = "SCN_SPDX";
inline constexpr char SCN_CVY[] = "SCN_SPDY";
inline constexpr char SCN_CVZ[] = "SCN_SPDZ";

// At most this many inventory files are listed.
inline constexpr std::size_t k_max_csv_files = 100000;
// A row is split into at most this many fields; the last one keeps the rest.
inline constexpr std::size_t k_max_fields = 256;

// Lists the inventory directory `dir` into the inventory list file and reads the
// paths back, in list order. Throws driver_error when the directory cannot be
// listed (missing, empty, unreadable), the list file cannot be read back, or it
// holds too many paths.
// The list file is one of the run's files in `ctx`.
std::vector<std::string> list_inventory(const std::string& dir, run_context& ctx);
// The same listing, paths and messages without the inventory list file: nothing
// is written.
std::vector<std::string> list_inventory_in_memory(const std::string& dir, run_context& ctx);

// The data rows of the inventory files, file after file. Every file's first line
// is its header row; a file with a header row only is passed over.
class inventory_reader {
public:
    explicit inventory_reader(const std::vector<std::string>& files) : files_(files) {}

    // Moves to the next data row. False when every file is read. Throws
    // driver_error when a file cannot be opened or has no header row.
    bool next();

    // The current row, cut at its line end.
    const std::string& line() const { return line_; }
    // Its field of column `name` (found in the header of the row's file
    // ignoring case); none when the row is too short to hold it. Throws
    // driver_error when the header has no such column.
    std::optional<std::string_view> field(const char* name);
    // The row's file and its line number there (header row = 1).
    const std::string& file() const { return header_file_; }
    int line_no() const { return line_no_; }

private:
    bool open_next_file();

    const std::vector<std::string>& files_;
    std::size_t next_file_ = 0;
    file_ptr fp_;
    std::string header_;
    std::vector<std::string_view> header_fields_;
    std::string header_file_;
    std::vector<std::pair<const char*, int>> columns_;  // looked up in this header
    std::string line_;
    std::vector<std::string_view> fields_;
    int line_no_ = 0;
};

// ---- Pure parts. ----

// Drops a UTF-8 byte-order mark at the start of `text` (the first line of a
// file), as spreadsheet programs write one.
void drop_byte_order_mark(std::string& text);
// Cuts `row` at its first line feed, then at its first carriage return.
void cut_row_end(std::string& row);
// Splits a row at commas into at most k_max_fields fields; the last field keeps
// the rest of the row, commas included. An empty row gives one empty field.
void split_row(std::string_view row, std::vector<std::string_view>& fields);
// Index of the first field equal to `name` ignoring ASCII case, or -1.
int find_column(const std::vector<std::string_view>& header, std::string_view name);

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
