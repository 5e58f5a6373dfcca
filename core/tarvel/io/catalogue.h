// The scene catalogue (inventory) files: comma-separated text, a header row of column
// names in each file, then one row per scene. Fields are not quoted; a row is split
// into at most k_max_fields fields, the last keeping the rest of the row. The pair
// search reads its columns by name (ignoring ASCII case, in any order, each file with
// its own header); the importer and the catalogue generator write them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarvel/text/line_reader.h"

namespace tarvel {

namespace catalogue {

// Every column name, once.
inline constexpr char SCNID[] = "SCNID";          // scene id
inline constexpr char PATHNO[] = "PATHNO";        // path (RSP) number
inline constexpr char CENFLMNO[] = "CENFLMNO";    // centre frame number
inline constexpr char OBTDIR[] = "OBTDIR";        // orbit direction, A or D
inline constexpr char OPEMD[] = "OPEMD";          // observation mode
inline constexpr char TBLNO[] = "TBLNO";          // beam table number (the mode table's key)
inline constexpr char OFFNADIR[] = "OFFNADIR";    // off-nadir angle, degrees
inline constexpr char POLARIZ[] = "POLARIZ";      // polarisation
inline constexpr char SCN_CDATE[] = "SCN_CDATE";  // scene centre date
inline constexpr char SCN_CTIME[] = "SCN_CTIME";  // scene centre time
inline constexpr char ORBITNO[] = "ORBITNO";      // orbit number
inline constexpr char SCN_CLAT[] = "SCN_CLAT";    // scene centre latitude, degrees
inline constexpr char SCN_CLON[] = "SCN_CLON";    // scene centre longitude, degrees
inline constexpr char INCANGLE[] = "INCANGLE";    // incidence angle, degrees
inline constexpr char ORBITSTAT[] = "ORBITSTAT";  // orbit quality
inline constexpr char STEERING[] = "STEERING";    // yaw steering, ON or OFF
inline constexpr char SCN_POSX[] = "SCN_POSX";    // Earth-fixed position, km
inline constexpr char SCN_POSY[] = "SCN_POSY";
inline constexpr char SCN_POSZ[] = "SCN_POSZ";
inline constexpr char SCN_SPDX[] = "SCN_SPDX";    // Earth-fixed velocity, km/s
inline constexpr char SCN_SPDY[] = "SCN_SPDY";
inline constexpr char SCN_SPDZ[] = "SCN_SPDZ";
inline constexpr char REMARKS[] = "REMARKS";
inline constexpr char PLATFORM[] = "PLATFORM";      // the importer's: the mission's platform
inline constexpr char GRANULE_UR[] = "GRANULE_UR";  // the importer's: the record's name
inline constexpr char FOOTPRINT[] = "FOOTPRINT";    // the importer's: the scene's footprint polygon

// The columns the importer writes, in order.
inline constexpr std::array<const char*, 23> k_import_columns{
    SCNID,     PATHNO,    CENFLMNO, OBTDIR,   OPEMD,    TBLNO,    OFFNADIR, POLARIZ,
    SCN_CDATE, SCN_CTIME, SCN_CLAT, SCN_CLON, ORBITSTAT, STEERING, SCN_POSX, SCN_POSY,
    SCN_POSZ,  SCN_SPDX,  SCN_SPDY, SCN_SPDZ, PLATFORM, GRANULE_UR, FOOTPRINT};

// The columns the catalogue generator writes, in their canonical order.
inline constexpr std::array<const char*, 23> k_generated_columns{
    SCNID,    PATHNO,   CENFLMNO, OBTDIR,    OPEMD,    TBLNO,    OFFNADIR,  POLARIZ,
    SCN_CDATE, SCN_CTIME, ORBITNO, SCN_CLAT, SCN_CLON, INCANGLE, ORBITSTAT, STEERING,
    SCN_POSX, SCN_POSY, SCN_POSZ, SCN_SPDX, SCN_SPDY, SCN_SPDZ, REMARKS};

}  // namespace catalogue

// A row is split into at most this many fields; the last one keeps the rest.
inline constexpr std::size_t k_max_fields = 256;
// Longest row the pair search reads whole, line end included (the importer refuses
// to write a longer one).
inline constexpr std::size_t k_max_row_length = 1023;
// Longest scene id the pair search takes (the importer refuses to write a longer one):
// an id names files in the work directory, and a pair log file name holds two of them.
inline constexpr std::size_t k_scene_id_max = 125;

// ---- Writing. ----

// The header row of `columns`, joined by commas, with its line end.
template <std::size_t N>
std::string catalogue_header(const std::array<const char*, N>& columns) {
    std::string row;
    for (const char* c : columns) (row += row.empty() ? "" : ",") += c;
    return row + "\n";
}

// Decimals of the numbers of an imported row.
inline constexpr int k_off_nadir_decimals = 1;
inline constexpr int k_lat_lon_decimals = 3;
inline constexpr int k_position_decimals = 6;
inline constexpr int k_velocity_decimals = 7;

// The value a number written with `decimals` decimals reads back as.
double as_written(double value, int decimals);

// One row of an imported catalogue (the columns k_import_columns), its numbers as the
// file holds them (as_written to their decimals).
struct import_row {
    std::string scene_id;      // SCNID: producer granule id, else GranuleUR
    std::string path;          // PATHNO: decimal, no leading zeros
    std::string frame;         // CENFLMNO: four digits at least
    std::string direction;     // OBTDIR: "A" or "D"
    std::string mode;          // OPEMD
    int beam_table_number = 0; // TBLNO: the mode table's number
    double off_nadir_deg = 0;  // OFFNADIR, 0.1 degree
    std::string polarisation;  // POLARIZ: "HH", "HH+HV", "QUAD", ...
    std::string date;          // SCN_CDATE: "YYYY-MM-DD"
    std::string time;          // SCN_CTIME: "hh:mm:ss.fff"
    double lat_deg = 0;        // SCN_CLAT, SCN_CLON, 0.001 degree
    double lon_deg = 0;
    std::string orbit_status;  // ORBITSTAT
    std::string steering;      // STEERING: yaw steering, "ON" or "OFF"
    std::array<double, 3> pos_km{};   // SCN_POSX..Z, 1e-6 km
    std::array<double, 3> vel_kms{};  // SCN_SPDX..Z, 1e-7 km/s
    std::string platform;      // PLATFORM
    std::string granule_ur;    // GRANULE_UR
    std::string footprint;     // FOOTPRINT: the footprint's text (tarvel/map/footprint.h); empty: none
};

// ---- Writing. ----

// A catalogue row (or the header row) of `fields` in their order, each after a comma but
// the first, with the line end: how every catalogue is written (the importer's rows, the
// generator's files). The fields are the caller's to make fit (no line end in any, no
// comma but in the last, which the reader keeps whole).
void append_catalogue_row(std::string& out, std::span<const std::string_view> fields);

// The header row of an imported catalogue, with its line end.
const std::string& import_header();
// One imported row with its line end.
std::string catalogue_row(const import_row& row);

// ---- Reading. ----

// Drops a UTF-8 byte-order mark at the start of `text` (the first line of a file),
// as spreadsheet programs write one.
void drop_byte_order_mark(std::string& text);
// Cuts `row` at its first line feed, then at its first carriage return.
void cut_row_end(std::string& row);
// Splits a row at commas into at most k_max_fields fields; the last field keeps the
// rest of the row, commas included. An empty row gives one empty field.
void split_row(std::string_view row, std::vector<std::string_view>& fields);
// Index of the first field equal to `name` ignoring ASCII case, or -1.
int find_column(const std::vector<std::string_view>& header, std::string_view name);

// The data rows of catalogue files, file after file. Every file's first line is its
// header row; a file with a header row only is passed over.
class catalogue_reader {
public:
    explicit catalogue_reader(const std::vector<std::string>& files) : files_(files) {}

    enum class step {
        row,          // the next data row is read
        end,          // every file is read
        cannot_open,  // file() cannot be opened
        no_header,    // file() has no header row
    };
    step next();

    // The current row, cut at its line end.
    const std::string& line() const { return line_; }
    // The index of column `name` in the header of the row's file (found ignoring
    // case, looked up once per file for each `name` pointer), or -1.
    int column(const char* name);
    // The row's field at `index`; none when the row is too short to hold it.
    std::optional<std::string_view> field(int index) const;
    // The row's file (or the file that failed) and the row's line number there
    // (header row = 1).
    const std::string& file() const { return file_; }
    int line_no() const { return line_no_; }

private:
    step open_next_file();

    const std::vector<std::string>& files_;
    std::size_t next_file_ = 0;
    file_ptr fp_;
    std::string header_;
    std::vector<std::string_view> header_fields_;
    std::string file_;
    std::vector<std::pair<const char*, int>> columns_;  // looked up in this header
    std::string line_;
    std::vector<std::string_view> fields_;
    int line_no_ = 0;
};

}  // namespace tarvel
