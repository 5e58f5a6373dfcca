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

// Names of the inventory columns that the driver uses (matched ignoring case): the
// catalogue's own, under the driver's names.
inline constexpr auto& PATHNO = tarvel::catalogue::PATHNO;
inline constexpr auto& CENFLMNO = tarvel::catalogue::CENFLMNO;
inline constexpr auto& OPEMD = tarvel::catalogue::OPEMD;
inline constexpr auto& TBLNO = tarvel::catalogue::TBLNO;
inline constexpr auto& OBTDIR = tarvel::catalogue::OBTDIR;
inline constexpr auto& SCN_CDATE = tarvel::catalogue::SCN_CDATE;
inline constexpr auto& SCN_CTIME = tarvel::catalogue::SCN_CTIME;
inline constexpr auto& OFFNADIR = tarvel::catalogue::OFFNADIR;
inline constexpr auto& SCNID = tarvel::catalogue::SCNID;
inline constexpr auto& SCN_CLON = tarvel::catalogue::SCN_CLON;
inline constexpr auto& SCN_CLAT = tarvel::catalogue::SCN_CLAT;
inline constexpr auto& ORBITSTAT = tarvel::catalogue::ORBITSTAT;
inline constexpr auto& STEERING = tarvel::catalogue::STEERING;
inline constexpr auto& SCN_CX = tarvel::catalogue::SCN_POSX;
inline constexpr auto& SCN_CY = tarvel::catalogue::SCN_POSY;
inline constexpr auto& SCN_CZ = tarvel::catalogue::SCN_POSZ;
inline constexpr auto& SCN_CVX = tarvel::catalogue::SCN_SPDX;
inline constexpr auto& SCN_CVY = tarvel::catalogue::SCN_SPDY;
inline constexpr auto& SCN_CVZ = tarvel::catalogue::SCN_SPDZ;

// At most this many inventory files are listed.
inline constexpr std::size_t k_max_csv_files = 100000;
// A row is split into at most this many fields; the last one keeps the rest.
using tarvel::k_max_fields;
using tarvel::k_scene_id_max;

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

// The catalogue's row reading, under the driver's names: dropping a UTF-8
// byte-order mark, cutting a row at its line end, splitting it into at most
// k_max_fields fields, finding a column by name ignoring ASCII case.
using tarvel::cut_row_end;
using tarvel::drop_byte_order_mark;
using tarvel::find_column;
using tarvel::split_row;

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
