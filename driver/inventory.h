// The inventory file set: the scene catalogue files of the inventory directory,
// listed into the inventory list file and read one after another as a single
// stream of data rows, each split into fields and read by column name.
#pragma once

#include <cstdio>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// The listing command shown in messages.
inline constexpr char LS_CMD[] = "ls";

// At most this many inventory files are listed.
inline constexpr std::size_t k_max_csv_files = 100000;
// A row is split into at most this many fields; the last one keeps the rest.
inline constexpr std::size_t k_max_fields = 256;

// ---- The file set (one per process). ----

// Lists the inventory directory (settings.inventry_dir) into the inventory list
// file and loads the paths. Returns 0, or -1 after a reported failure (the paths
// are then freed). Ends the driver with status 1 when the directory cannot be
// listed (missing, empty, unreadable) or the list file cannot be read back.
int mfinit();
// Frees every stored path; the count is kept. Returns 0.
int mfterm();
// Opens the next inventory file and reads its header row. Returns 0, or -1 when
// no file is left. Ends the driver with status 1 when the file cannot be opened
// or has no header row.
int mfopen();
// Closes the current file, if any, and rewinds the set to its first file.
// The last header row read stays in place. Returns 0.
int mfclose();
// Reads the next data row of the stream (passing on to the next files as
// needed) into `line`, cut at its line end, and points `fields` into it.
// Returns the field count (1 to 256), or 0 when every file is read or no file
// is open. `fields` stays valid until `line` is changed.
int mfgets(std::string& line, std::vector<std::string_view>& fields, int& count);
// Index of the column `name` (ignoring case) in the current header row. Ends
// the driver with status 1 when the column is missing.
int get_col_index(const char* name);

// Read access to the set.
const std::vector<std::string>& csv_files();
int csv_files_num();
int mf_index();
// The file whose header row is current, and the line number in it (header row
// = 1) of the row that mfgets() handed out last.
const std::string& mf_current_file();
int mf_line_no();

// ---- Pure parts, usable without the file set. ----

// Cuts `row` at its first line feed, then at its first carriage return.
void cut_row_end(std::string& row);
// Splits a row at commas into at most k_max_fields fields; the last field keeps
// the rest of the row, commas included. An empty row gives one empty field.
void split_row(std::string_view row, std::vector<std::string_view>& fields);
// Index of the first field equal to `name` ignoring ASCII case, or -1.
int find_column(const std::vector<std::string_view>& header, std::string_view name);
// Whether two texts are equal ignoring ASCII letter case.
bool equals_ignore_case(std::string_view a, std::string_view b);
// Reads one line of any length, line end included, into `line`.
// Returns false at the end of the file with nothing read.
bool read_line(std::FILE* fp, std::string& line);

// The listing command line as shown in messages: "ls '<dir>'/* > <list file>".
std::string listing_command(const std::string& dir);
// Quotes a text for a POSIX shell: '...' with each ' written as '\''.
std::string shell_quote(std::string_view text);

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
