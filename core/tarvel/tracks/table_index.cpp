/*
 * Reads a result table, and its detail table if there is one, in one checking pass that keeps no
 * rows but notes where they lie. Consecutive rows of one track form a run, stored as a byte range
 * in each table, and a track collects its runs. A track's rows can then be loaded by reading those
 * ranges alone, or the whole table streamed again row by row. Both later readings open the files
 * anew, rely on the checks of the first pass and fail when the row count differs from the index.
 * The loaded rows of a track are what its model is built from.
 */
#include "tarvel/tracks/table_index.h"

#include <algorithm>
#include <map>

#include "tarvel/text/csv.h"
#include "tarvel/text/input_file.h"
#include "tarvel/text/line_reader.h"
#include "tarvel/tracks/detail_match.h"
#include "tarvel/tracks/messages.h"

namespace tarvel::tracks {

namespace {

// Chooses which table's message a failure gets.
enum class table_kind { result, detail };

file_ptr open_or_throw(const std::string& path, table_kind kind) {
    // Regular files only: a FIFO would block, a device never end.
    input_status status = input_status::ok;
    file_ptr f = open_input_file(path, status);
    // Tested before the null check, so that such a path gets its own message and not the general
    // one for a file that cannot be opened.
    if (status == input_status::not_regular) {
        if (kind == table_kind::detail) fail_run(msg::detail_not_regular, path.c_str());
        fail_run(msg::result_not_regular, path.c_str());
    }
    if (!f) {
        if (kind == table_kind::detail) fail_run(msg::cannot_open_detail, path.c_str());
        fail_run(msg::cannot_open, path.c_str());
    }
    return f;
}

// The detail table read alongside the result table, its lines checked by detail_match.
class detail_stream {
public:
    // The members are initialised in the order of their declaration: file_ has to stay ahead of
    // lines_, which reads through its raw pointer.
    detail_stream(const std::string& path, const std::string& result_path)
        : path_(path), file_(open_or_throw(path, table_kind::detail)), lines_(file_.get(), k_result_line_max),
          match_(path, result_path) {}

    // The detail row of the result row `result`; throws driver_error when it is missing,
    // unreadable or does not match.
    void next_for(const pair_row& result, detail_row& row) {
        std::string_view line;
        // Lines that yield no row, such as blank ones, are passed over until one matches the
        // result row.
        while (next_line(line))
            if (match_.line(line, &result, row)) return;
        match_.end(&result);
    }
    // After the last result row: nothing but blank lines may follow (and a header
    // alone is accepted for a table without pairs).
    void finish() {
        std::string_view line;
        detail_row row;
        while (next_line(line)) match_.line(line, nullptr, row);
    }
    // These offsets bound the line read last, so right after next_for() they are those of the
    // matched detail row. index_table relies on that for the runs' ranges.
    std::uint64_t line_offset() const { return lines_.line_offset(); }
    std::uint64_t end_offset() const { return lines_.end_offset(); }

private:
    bool next_line(std::string_view& line) {
        if (lines_.next(line)) return true;
        // The reader returns false both at the end and on a read error. Without this test a failed
        // read would pass for a table that ends early.
        if (lines_.failed()) fail_run(msg::cannot_read_detail, path_.c_str());
        return false;
    }

    std::string path_;
    file_ptr file_;
    line_reader lines_;
    detail_match match_;
};

// Calls `visit(line_no, line)` for every line of `text`, numbered from `first_line`.
template <class F>
void for_each_line(std::string_view text, std::size_t first_line, F visit) {
    std::size_t no = first_line;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        visit(no++, text.substr(0, eol));
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    }
}

// Expects the text of a run, which starts at a data row, so there is no header to skip. Blank
// lines between rows lie inside the range and are dropped.
void read_detail_rows(std::string_view text, std::vector<detail_row>& rows) {
    for_each_line(text, 1, [&rows](std::size_t, std::string_view line) {
        if (trim(line).empty()) return;
        detail_row d;
        parse_detail_row(line, d);
        rows.push_back(std::move(d));
    });
}

}  // namespace

// Rows of tracks A, A, B, A give A two runs, of 2 rows and 1, and B one run. The result rows lead:
// for each, the matching detail row is fetched at once, so both tables advance together and any
// mismatch ends the pass.
table_index index_table(const std::string& path, const std::optional<std::string>& detail_path) {
    table_index index;
    index.path = path;
    index.detail_path = detail_path;
    const file_ptr file = open_or_throw(path, table_kind::result);
    std::optional<detail_stream> details;
    if (detail_path) details.emplace(*detail_path, path);

    line_reader lines(file.get(), k_result_line_max);
    result_reader reader(path);
    // Holds positions in the order of first appearance; they are valid until the tracks are sorted
    // at the end.
    std::map<track_key, std::size_t> track_of;  // key -> index into index.tracks
    track_key run_key;
    row_run run;
    std::size_t run_track = 0;
    bool one_master = true;
    // Moves the open run to its track and starts an empty one. With no rows it does nothing, which
    // covers the first row and an empty table.
    const auto close_run = [&] {
        if (run.rows == 0) return;
        track_entry& t = index.tracks[run_track];
        t.rows += run.rows;
        t.runs.push_back(run);
        run = {};
    };

    std::string_view line;
    pair_row row;
    detail_row detail;
    while (lines.next(line)) {
        try {
            if (!reader.next(line, row)) continue;
        } catch (const result_table_error& e) {
            // Callers then have a single exception type to handle for a table that cannot be used.
            throw driver_error(e.what(), 1);
        }
        // Must come before the run is updated, since the detail offsets taken below are those of
        // the line this call read.
        if (details) details->next_for(row, detail);

        // The first row's master is the candidate; a single row with another master rules it out
        // for good.
        if (index.rows == 0)
            index.fixed_master = row.master.id;
        else if (one_master && row.master.id != *index.fixed_master)
            one_master = false;
        ++index.rows;

        // A run with no rows has no valid key yet, so the count is tested first.
        const bool same_track = run.rows > 0 && row.rsp == run_key.rsp && row.frame == run_key.frame &&
                                row.direction == run_key.direction;
        if (!same_track) {
            close_run();
            run_key = key_of(row);
            // A new key gets the position its entry is about to take, hence the size before
            // push_back. A key seen earlier keeps its entry, which then receives a further run.
            const auto [it, added] = track_of.try_emplace(run_key, index.tracks.size());
            if (added) index.tracks.push_back({run_key, {}, 0});
            run_track = it->second;
            run.offset = lines.line_offset();
            run.first_line = row.line;
            if (details) run.detail_offset = details->line_offset();
        }
        // Measured anew from the run's start at each row: a run starting at byte 120 whose latest
        // row ends at 360 has 240 bytes. Blank lines between its rows are thus included, those
        // after its last row are not.
        run.bytes = lines.end_offset() - run.offset;
        if (details) run.detail_bytes = details->end_offset() - run.detail_offset;
        ++run.rows;
    }
    if (lines.failed()) fail_run(msg::cannot_open, path.c_str());
    // A run is otherwise closed by the next track's first row, which the last run does not have.
    // This has to precede the sort, as run_track is a position in the unsorted list.
    close_run();
    if (details) details->finish();
    // fixed_master stays set only if the table has rows and they share one master.
    if (!one_master || index.rows == 0) index.fixed_master.reset();

    std::sort(index.tracks.begin(), index.tracks.end(),
              [](const track_entry& a, const track_entry& b) { return a.key < b.key; });
    return index;
}

// The runs were recorded in reading order, so the rows come back in table order. The files are
// opened again, and no header is met because the ranges begin at rows.
std::vector<pair_row> load_track(const table_index& index, const track_entry& track) {
    const file_ptr file = open_or_throw(index.path, table_kind::result);
    file_ptr detail_file;
    if (index.detail_path) detail_file = open_or_throw(*index.detail_path, table_kind::detail);

    std::vector<pair_row> rows;
    rows.reserve(track.rows);
    std::string text;
    std::vector<detail_row> details;
    for (const row_run& run : track.runs) {
        if (!read_range(file.get(), run.offset, run.bytes, text))
            fail_run(msg::cannot_open, index.path.c_str());
        // Where this run's rows begin in `rows`, for pairing them with its details: after a run of
        // 3 rows, the next run's first detail goes to rows[3].
        const std::size_t first = rows.size();
        // Numbering starts at the run's first line and counts blank lines too, so a row gets the
        // line number it has in the table.
        for_each_line(text, run.first_line, [&rows](std::size_t no, std::string_view line) {
            if (trim(line).empty()) return;
            pair_row r;
            (void)parse_result_row(line, no, r);  // checked by the first pass
            rows.push_back(std::move(r));
        });
        if (detail_file) {
            // This overwrites `text`, so the run's result rows must have been parsed by now.
            if (!read_range(detail_file.get(), run.detail_offset, run.detail_bytes, text))
                fail_run(msg::cannot_read_detail, index.detail_path->c_str());
            details.clear();
            read_detail_rows(text, details);
            for (std::size_t i = 0; i < details.size() && first + i < rows.size(); ++i)
                rows[first + i].detail = std::move(details[i]);
        }
    }
    if (rows.size() != track.rows) fail_run(msg::table_changed, index.path.c_str());
    return rows;
}

// The visitor gets the same row object each time, refilled; one that wants to keep a row has to
// copy it. Rows are visited as they are read, so some may have been handed out before a change in
// the table is noticed.
void for_each_row(const table_index& index, const std::function<void(const pair_row&)>& visit) {
    const file_ptr file = open_or_throw(index.path, table_kind::result);
    line_reader lines(file.get(), k_result_line_max);
    file_ptr detail_file;
    std::optional<line_reader> detail_lines;
    if (index.detail_path) {
        detail_file = open_or_throw(*index.detail_path, table_kind::detail);
        detail_lines.emplace(detail_file.get(), k_result_line_max);
    }
    bool header_seen = false, detail_header_seen = false;
    std::size_t line_no = 0, count = 0;
    std::string_view line;
    pair_row row;
    while (lines.next(line)) {
        // Counted before blank lines and the header are skipped, so that messages and rows carry
        // the line's number in the file.
        ++line_no;
        if (trim(line).empty()) continue;
        if (!header_seen) {
            header_seen = true;
            continue;
        }
        if (!parse_result_row(line, line_no, row).empty()) fail_run(msg::table_changed, index.path.c_str());
        if (detail_lines) {
            std::string_view d;
            do {
                if (!detail_lines->next(d))
                    fail_run(msg::table_changed, index.detail_path->c_str());
                if (!trim(d).empty() && !detail_header_seen) {
                    detail_header_seen = true;
                    // The header, the first line that is not blank, is emptied so that the loop
                    // condition skips it like a blank line.
                    d = {};
                }
            } while (trim(d).empty());
            detail_row dr;
            parse_detail_row(d, dr);
            row.detail = std::move(dr);
        }
        ++count;
        visit(row);
    }
    // A table that has lost or gained rows since it was indexed is refused here, after the last
    // visit.
    if (lines.failed() || count != index.rows) fail_run(msg::table_changed, index.path.c_str());
}

void say_table_read(const table_index& index, message_sink& out) {
    if (index.rows == 0)
        say(out, msg::empty_table, index.path.c_str());
    else
        say(out, msg::read_pairs, index.rows, index.path.c_str());
}

table_index open_table(const std::string& path, const std::optional<std::string>& detail_path, message_sink& out) {
    table_index index = index_table(path, detail_path);
    say_table_read(index, out);
    return index;
}

// The model is built from pointers to the caller's rows, in their order, without copying them. A
// null master is passed when the table has no single one, which leaves the choice of reference to
// build_track.
track_model model_of(const table_index& index, const track_entry& track, const std::vector<pair_row>& rows) {
    std::vector<const pair_row*> pointers;
    pointers.reserve(rows.size());
    for (const pair_row& r : rows) pointers.push_back(&r);
    return build_track(track.key, pointers, index.fixed_master ? &*index.fixed_master : nullptr);
}

}  // namespace tarvel::tracks
