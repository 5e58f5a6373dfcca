/*
 * Turns documents of granule records into catalogue rows. A file and a text are parsed by the same
 * parser and meet in add_document, which reads each record, asks the mode table for a beam table
 * number and builds a row, or skips the record with a message. The mode table, parser and running
 * totals last for the whole import, so the table one document leaves is the one the next starts
 * from. finish belongs after the last document, since it reports the totals and throws when no row
 * was written.
 */
#include "tarvel/archive/record_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tarvel/archive/granule.h"
#include "tarvel/archive/messages.h"
#include "tarvel/io/mode_table.h"
#include "tarvel/text/format.h"
#include "tarvel/text/input_file.h"

namespace tarvel::archive {

namespace fs = std::filesystem;

namespace {

// What the records cannot tell: the orbit's quality (the pair search shows it as the
// predicted-orbit code) and yaw steering, which both missions fly.
constexpr char k_orbit_status[] = "Unknown";
constexpr char k_yaw_steering[] = "ON";

// The catalogue row of a scene's values and its beam table number.
import_row row_of(const scene_values& s, int beam_table_number) {
    import_row r;
    r.scene_id = s.scene_id;
    r.path = s.path;
    r.frame = s.frame;
    r.direction = s.direction;
    r.mode = s.mode;
    r.beam_table_number = beam_table_number;
    r.off_nadir_deg = as_written(s.off_nadir_deg, k_off_nadir_decimals);
    r.polarisation = s.polarisation;
    r.date = s.date;
    r.time = s.time;
    r.lat_deg = as_written(s.lat_deg, k_lat_lon_decimals);
    r.lon_deg = as_written(s.lon_deg, k_lat_lon_decimals);
    r.orbit_status = k_orbit_status;
    r.steering = k_yaw_steering;
    r.pos_km = {as_written(s.pos_km.x, k_position_decimals), as_written(s.pos_km.y, k_position_decimals),
                as_written(s.pos_km.z, k_position_decimals)};
    r.vel_kms = {as_written(s.vel_kms.x, k_velocity_decimals), as_written(s.vel_kms.y, k_velocity_decimals),
                 as_written(s.vel_kms.z, k_velocity_decimals)};
    r.platform = s.platform;
    r.granule_ur = s.granule_ur;
    // Without a footprint the field stays empty, and add_document then has nothing to drop from a
    // long row.
    if (s.footprint) r.footprint = tarvel::map::footprint_text(*s.footprint);
    return r;
}

// Reads the file at `path` into `buffer` followed by the parser's padding, keeping the
// buffer's memory for the next file; returns the file's length.
std::size_t read_padded(const std::string& path, std::string& buffer) {
    std::error_code ec;
    // Tested before opening, because on some systems a directory opens for reading and fails only
    // later. With ec, a path that is not there gives false instead of throwing, and the open below
    // reports it.
    if (fs::is_directory(path, ec)) fail_import(1, msg::cannot_read, path.c_str(), std::strerror(EISDIR));
    input_status status = input_status::ok;
    file_ptr file = open_input_file(path, status);
    if (status == input_status::missing) fail_import(1, msg::cannot_read, path.c_str(), std::strerror(errno));
    if (!file) fail_import(1, msg::cannot_read, path.c_str(), input_status_text(status));
    std::FILE* f = file.release();
    std::size_t length = 0;
    int err = 0;
    if (std::fseek(f, 0, SEEK_END) != 0) err = errno;
    // After a failed seek, size is -1 without calling ftell, so err keeps the first cause.
    const long size = err ? -1 : std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        err = err ? err : (errno ? errno : EISDIR);
    } else {
        length = static_cast<std::size_t>(size);
        buffer.resize(length + simdjson::SIMDJSON_PADDING);
        if (std::fread(buffer.data(), 1, length, f) != length) err = errno ? errno : EIO;
        // The buffer is reused, so the padding can hold an earlier file's bytes: after a 500-byte
        // file, a 100-byte one leaves old text from byte 100 on. Only the first `length` bytes are
        // this file's.
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(length), buffer.end(), '\0');
    }
    std::fclose(f);
    if (err) fail_import(1, msg::cannot_read, path.c_str(), std::strerror(err));
    return length;
}

}  // namespace

std::string catalogue_text(const std::vector<import_row>& rows) {
    std::string text = import_header();
    for (const import_row& r : rows) text += catalogue_row(r);
    return text;
}

mode_table_file read_mode_table_file(const std::string& path) {
    mode_table_file f;
    // A regular file within the table's limit: a device or FIFO in its place is refused.
    const input_status status = read_input_file(path, k_mode_table_max_bytes, f.text);
    f.exists = status == input_status::ok;
    if (f.exists) return f;
    if (status != input_status::missing) fail_import(1, msg::table_unreadable, path.c_str(), input_status_text(status));
    // Saved at once, because the filesystem calls below may change errno.
    const int err = errno;
    // A bare file name has an empty parent_path, so the current directory is tested in its place.
    const fs::path dir = fs::path(path).parent_path();
    if (fs::exists(path) || !fs::is_directory(dir.empty() ? fs::path(".") : dir))
        fail_import(1, msg::table_unreadable, path.c_str(), std::strerror(err ? err : ENOENT));
    return f;
}

std::string table_row_message(const std::string& table_name, const mode_row& row) {
    return format_text(msg::table_row_added, table_name.c_str(), row.number, row.mode.c_str(),
                       row.polarisation.c_str(), row.off_nadir_deg);
}

record_import::record_import(mode_table table, std::string table_name, line_sink sink)
    : table_(std::move(table)), table_name_(std::move(table_name)), sink_(std::move(sink)) {}

// An empty sink drops the line, as calling an empty std::function would throw; the counts are kept
// either way.
void record_import::say(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const std::string line = vformat_text(fmt, ap);
    va_end(ap);
    if (sink_) sink_(line);
}

document_rows record_import::add_file(const std::string& path) {
    // The false passed to parse below tells simdjson not to make its own padded copy. That holds
    // only because read_padded leaves SIMDJSON_PADDING bytes after `length`.
    const std::size_t length = read_padded(path, buffer_);
    simdjson::dom::element root;
    if (const auto err = parser_.parse(buffer_.data(), length, false).get(root); err != simdjson::SUCCESS)
        fail_import(1, msg::not_json, path.c_str(), simdjson::error_message(err));
    return add_document(root, path);
}

document_rows record_import::add_text(std::string_view json, const std::string& name) {
    // A copy, since the caller's view promises no padding. It may go at the return: the parsed
    // document lives in parser_, not in this text.
    const simdjson::padded_string padded(json);
    simdjson::dom::element root;
    if (const auto err = parser_.parse(padded).get(root); err != simdjson::SUCCESS)
        fail_import(1, msg::not_json, name.c_str(), simdjson::error_message(err));
    return add_document(root, name);
}

// Must be done with `root` when it returns, since the next parse replaces the document it points
// into. Each record read is either written or skipped: of 5 records, one without a beam table
// number gives read 5, written 4, skipped 1.
document_rows record_import::add_document(simdjson::dom::element root, const std::string& name) {
    const auto records = granule_records(root);
    if (!records) fail_import(1, msg::not_umm_g, name.c_str());
    document_rows r;
    std::size_t item_no = 0;
    for (simdjson::dom::element record : *records) {
        // Counts from 1 and includes skipped records, so it is the record's place in the document.
        ++item_no;
        ++r.read;
        const granule_outcome g = read_granule(record, item_no);
        if (!g.values) {
            say(msg::skipped, g.name.c_str(), name.c_str(), g.reason.c_str());
            ++r.skipped;
            continue;
        }
        // ALOS-2: each beam (off-nadir angle) its own row.
        const scene_values& v = *g.values;
        const auto number = table_.number_for(v.mode, v.polarisation, v.off_nadir_deg, v.from == mission::alos2);
        if (!number) {
            say(msg::no_beam_number, g.name.c_str(), name.c_str(), table_name_.c_str());
            ++r.skipped;
            continue;
        }
        import_row row = row_of(v, *number);
        if (!v.footprint_problem.empty())
            say(msg::footprint_left_out, g.name.c_str(), name.c_str(), v.footprint_problem.c_str());
        // The row is formatted in full to measure it. One of exactly k_max_row_length is kept as
        // it is.
        if (!row.footprint.empty() && catalogue_row(row).size() > k_max_row_length) {
            // A footprint of many points would make the row too long for the catalogue's
            // readers: the scene is kept, at its centre.
            const std::string why = format_text(msg::why::footprint_too_long, v.footprint_points, k_max_row_length);
            say(msg::footprint_left_out, g.name.c_str(), name.c_str(), why.c_str());
            row.footprint.clear();
        }
        // Measured again, because the other fields alone can exceed the limit. Nothing is left to
        // drop by then, so the record is skipped.
        if (catalogue_row(row).size() > k_max_row_length) {
            say(msg::skipped, g.name.c_str(), name.c_str(), msg::why::row_too_long);
            ++r.skipped;
            continue;
        }
        r.rows.push_back(std::move(row));
        ++r.written;
    }
    // Added only after the whole document, so one that ends in a throw adds nothing to the totals.
    read_ += r.read;
    written_ += r.written;
    skipped_ += r.skipped;
    return r;
}

void record_import::finish() {
    // Said before the test, so the counts reach the sink even when the import then fails.
    say(msg::counts, read_, written_, skipped_);
    if (written_ == 0) fail_import(1, msg::nothing_written);
}

import_result import_record_files(const std::vector<std::string>& paths, mode_table table,
                                  const std::string& table_name, const line_sink& sink) {
    record_import run(std::move(table), table_name, sink);
    std::vector<document_rows> documents;
    for (const std::string& path : paths) documents.push_back(run.add_file(path));
    // Comes before the table's messages: an import that wrote no row throws here and announces no
    // added table rows.
    run.finish();
    for (const mode_row& row : run.table().added())
        if (sink) sink(table_row_message(table_name, row));
    // table() gives a const reference, so the table is copied out before `run` is destroyed.
    return {std::move(documents), run.table()};
}

}  // namespace tarvel::archive
