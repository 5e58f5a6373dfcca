/*
 * Writes catalogue rows from typed values and reads them back file after file. Writing formats the
 * numbers to fixed decimals and joins the fields with commas. Reading is lazy: the reader opens a
 * file when it needs a row, takes in its header, then splits one line per call. The split fields
 * are views into the reader's own strings, so a row's fields hold until the next call of next().
 */
#include "tarvel/io/catalogue.h"

#include <algorithm>
#include <cstdlib>

#include "tarvel/text/csv.h"
#include "tarvel/text/format.h"
#include "tarvel/text/input_file.h"

namespace tarvel {

double as_written(double value, int decimals) {
    // Goes through the text itself, so the result is the very double a reader gets: 35.6789 with 3
    // decimals becomes "35.679" and then 35.679.
    return std::strtod(format_text("%.*f", decimals, value).c_str(), nullptr);
}

const std::string& import_header() {
    static const std::string header = catalogue_header(catalogue::k_import_columns);
    return header;
}

void append_catalogue_row(std::string& out, std::span<const std::string_view> fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0) out += ',';
        out += fields[i];
    }
    out += '\n';
}

std::string catalogue_row(const import_row& r) {
    // The formatted numbers need named strings here, since the array below holds views and these
    // must outlive the append.
    const std::string beam = std::to_string(r.beam_table_number);
    const std::string off_nadir = format_text("%.*f", k_off_nadir_decimals, r.off_nadir_deg);
    const std::string lat = format_text("%.*f", k_lat_lon_decimals, r.lat_deg);
    const std::string lon = format_text("%.*f", k_lat_lon_decimals, r.lon_deg);
    std::string pos[3], vel[3];
    for (int i = 0; i < 3; ++i) {
        pos[i] = format_text("%.*f", k_position_decimals, r.pos_km[static_cast<std::size_t>(i)]);
        vel[i] = format_text("%.*f", k_velocity_decimals, r.vel_kms[static_cast<std::size_t>(i)]);
    }
    // The columns of k_import_columns, in their order.
    const std::string_view fields[] = {r.scene_id, r.path,   r.frame,        r.direction, r.mode,   beam,
                                       off_nadir,  r.polarisation, r.date, r.time,      lat,      lon,
                                       r.orbit_status, r.steering, pos[0], pos[1],      pos[2],   vel[0],
                                       vel[1],     vel[2], r.platform,     r.granule_ur, r.footprint};
    // Checks the number of fields only; a swap of two of them would still compile.
    static_assert(std::size(fields) == catalogue::k_import_columns.size());
    std::string row;
    row.reserve(300);
    append_catalogue_row(row, fields);
    return row;
}

void drop_byte_order_mark(std::string& text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
}

void cut_row_end(std::string& row) {
    if (const auto lf = row.find('\n'); lf != std::string::npos) row.resize(lf);
    if (const auto cr = row.find('\r'); cr != std::string::npos) row.resize(cr);
}

void split_row(std::string_view row, std::vector<std::string_view>& fields) { split_fields(row, fields, k_max_fields); }

int find_column(const std::vector<std::string_view>& header, std::string_view name) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (equals_ignore_case(header[i], name)) return static_cast<int>(i);
    }
    return -1;
}

// next_file_ moves on only once the header is taken in. After a failure file_ names the file at
// fault, and another call tries the same one again.
catalogue_reader::step catalogue_reader::open_next_file() {
    if (next_file_ >= files_.size()) return step::end;
    file_ = files_[next_file_];
    // Regular files only: a FIFO would block the run, a device never end.
    input_status status = input_status::ok;
    file_ptr fp = open_input_file(file_, status);
    if (!fp) return step::cannot_open;
    std::string header;
    if (!read_line(fp.get(), header)) return step::no_header;
    drop_byte_order_mark(header);
    cut_row_end(header);
    // Moved into the member before the split, because header_fields_ points into header_.
    header_ = std::move(header);
    split_row(header_, header_fields_);
    // Another file may have its columns elsewhere, so the indexes found in the last header must
    // go.
    columns_.clear();
    line_no_ = 1;
    fp_ = std::move(fp);
    ++next_file_;
    return step::row;
}

catalogue_reader::step catalogue_reader::next() {
    // Cleared before line_ is overwritten, as the fields point into it; after an end or a failure
    // field() then gives none.
    fields_.clear();
    if (!fp_) {
        if (const step s = open_next_file(); s != step::row) return s;
    }
    while (!read_line(fp_.get(), line_)) {
        // This file is read: pass on to the next one (its header row is taken in),
        // and over any file that holds a header row only.
        fp_.reset();
        if (const step s = open_next_file(); s != step::row) return s;
    }
    ++line_no_;
    cut_row_end(line_);
    split_row(line_, fields_);
    return step::row;
}

int catalogue_reader::column(const char* name) {
    const auto known =
        std::find_if(columns_.begin(), columns_.end(), [name](const auto& c) { return c.first == name; });
    if (known != columns_.end()) return known->second;
    const int index = find_column(header_fields_, name);
    if (index >= 0) columns_.emplace_back(name, index);
    return index;
}

std::optional<std::string_view> catalogue_reader::field(int index) const {
    // Takes the -1 of a column that was not found; the sign is tested first because the cast would
    // wrap it.
    if (index < 0 || static_cast<std::size_t>(index) >= fields_.size()) return std::nullopt;
    return fields_[static_cast<std::size_t>(index)];
}

}  // namespace tarvel
