/*
 * Writes the header and data rows of a result table and reads such a table back into typed rows.
 * For writing, the track, time and scene texts are formatted first and append_result_row joins
 * them with the pair number and the baselines. For reading, read_result_table cuts the text into
 * lines for result_reader::next, which takes the first non-blank line as the header and hands
 * later ones to parse_result_row. A field_reader converts the columns there and keeps one fault,
 * which next throws with its line number. The reader remembers scene times between calls, so one
 * reader serves one table, fed in file order.
 */
#include "tarvel/io/result_table.h"

#include <algorithm>
#include <span>

#include "tarvel/text/csv.h"
#include "tarvel/text/field_number.h"
#include "tarvel/text/format.h"

namespace tarvel {

namespace {

// The formats of the pieces of a data row.
// The row number and the baselines as printf's "%8d, " and "%10.2f, %10.2f, " write them.
constexpr std::size_t k_row_count_width = 8;
constexpr char k_row_track[] = "%3d, %5d, %3s, ";
constexpr char k_row_time[] = "%2s/%2s/%4s_%2s:%2s:%2s.%3s, ";
constexpr std::size_t k_baseline_width = 10;
constexpr int k_baseline_decimals = 2;
// The widths are minimums: a 16-character id makes the row longer and is not cut. The decimals do
// round, so a latitude of 35.12345 is written as " 35.123" and reads back as 35.123.
constexpr char k_row_scene[] = "%15s, %7.3f, %8.3f, %3s, %3d, %4s, %5s, %5.1f, %4s, %7s, %3s";

// The reader's texts: the message line, then what can be wrong with a line.
constexpr char k_not_a_table[] = "ERROR : '%s' line %zu: not a result table: %s\n";
// This text and k_field_count spell out the thirty columns, so both need a change by hand when
// k_result_column_count changes.
constexpr char k_header_expected[] = "the header row with the thirty column titles is expected";
constexpr char k_header_title[] = "column %zu of the header is '%s', '%s' expected";
constexpr char k_field_count[] = "%zu fields found, 30 expected";
constexpr char k_line_too_long[] = "the line is longer than %zu characters";
constexpr char k_not_an_integer[] = "column %zu (%s): '%s' is not an integer";
constexpr char k_not_a_number[] = "column %zu (%s): '%s' is not a finite number";
constexpr char k_not_a_time[] = "column %zu (%s): '%s' is not a time DD/MM/YYYY_hh:mm:ss.fff";
constexpr char k_empty_text[] = "column %zu (%s) is empty";
constexpr char k_bad_text[] = "column %zu (%s): '%s' holds a character that is not printable ASCII";
constexpr char k_time_conflict[] = "scene %s is dated %s here but %s on line %zu";

// Columns count from 1, so column 9 is entry 8, Master_SceneID; a column 0 would index out of
// range.
const char* title_of(std::size_t col) { return k_result_columns[col - 1].title; }

// A field as shown in a message: control characters and bytes beyond ASCII as '?'.
std::string shown(std::string_view field) {
    std::string t(field);
    // Both tests are needed for bytes beyond ASCII: they are negative where char is signed and
    // above '~' where it is not.
    for (char& c : t)
        if (c < ' ' || c > '~') c = '?';
    return t;
}

// Converts the fields of one data row, keeping the first fault.
class field_reader {
public:
    // Only views are held, so the field array and the line it points into must outlive the reader.
    explicit field_reader(std::span<const std::string_view> fields) : fields_(fields) {}

    const std::string& fault() const { return fault_; }

    // Once a fault is kept, this returns 0 without converting, as number does; the caller can run
    // through all columns and look at fault() once at the end.
    int integer(std::size_t col) {
        int v = 0;
        if (fault_.empty() && !read_field_integer(field(col), v))
            fault_ = format_text(k_not_an_integer, col, title_of(col), shown(field(col)).c_str());
        return v;
    }
    double number(std::size_t col) {
        double v = 0;
        if (fault_.empty() && !read_field_decimal(field(col), v))
            fault_ = format_text(k_not_a_number, col, title_of(col), shown(field(col)).c_str());
        return v;
    }
    obs_time time(std::size_t col) {
        obs_time t;
        if (fault_.empty() && !parse_obs_time(field(col), t))
            fault_ = format_text(k_not_a_time, col, title_of(col), shown(field(col)).c_str());
        return t;
    }
    // A text column into `out` (its storage kept: a row read over and over allocates
    // nothing): printable ASCII (blanks inside allowed); scene ids must not be empty.
    void word(std::size_t col, std::string& out, bool required = false) {
        const std::string_view f = field(col);
        // Cleared before the fault test, so a reused row does not keep a text of the previous row
        // in a column that is skipped or refused.
        out.clear();
        if (!fault_.empty()) return;
        // An empty field passes when it is not required and leaves `out` empty.
        if (required && f.empty()) {
            fault_ = format_text(k_empty_text, col, title_of(col));
            return;
        }
        for (const char c : f)
            if (c < ' ' || c > '~') {
                fault_ = format_text(k_bad_text, col, title_of(col), shown(f).c_str());
                return;
            }
        out.assign(f);
    }
    // A scene block and its time, read in the order of the checks: id, time, the rest.
    void scene(std::size_t first, std::size_t time_col, result_scene& s, obs_time& t) {
        // Columns are the block's first column plus an offset: for the slave block, 20, the
        // latitude is column 21 and the yaw column 30.
        word(first + k_sb_id, s.id, true);
        // The time stands outside the block, in column 5 or 6. As the master's scene is read whole
        // before the slave's, a fault in column 19 is reported ahead of one in column 6.
        t = time(time_col);
        s.lat_deg = number(first + k_sb_lat);
        s.lon_deg = number(first + k_sb_lon);
        word(first + k_sb_orbit, s.orbit);
        s.tblno = integer(first + k_sb_tblno);
        word(first + k_sb_mode, s.mode);
        word(first + k_sb_pol, s.pol);
        s.nadir_deg = number(first + k_sb_nadir);
        word(first + k_sb_scan, s.scan);
        word(first + k_sb_rate, s.rate);
        word(first + k_sb_yaw, s.yaw);
    }

private:
    std::string_view field(std::size_t col) const { return fields_[col - 1]; }

    std::span<const std::string_view> fields_;
    std::string fault_;
};

// Empty when the fields are the header row's titles; else what is wrong.
std::string check_header(const std::vector<std::string_view>& fields) {
    if (fields.size() != k_result_column_count) return k_header_expected;
    for (std::size_t i = 0; i < k_result_column_count; ++i)
        if (fields[i] != k_result_columns[i].title) {
            // A wrong first title is taken as no header at all; a later one is named, such as
            // 'Frm' in column 3 where 'Frame' is expected.
            if (i == 0) return k_header_expected;
            return format_text(k_header_title, i + 1, shown(fields[i]).c_str(), k_result_columns[i].title);
        }
    return {};
}

}  // namespace

std::string result_header_row() {
    std::string row;
    for (const result_column& c : k_result_columns) {
        // The row is empty only before the first title, since "No" is padded to 8 characters.
        if (!row.empty()) row += ", ";
        const std::string title = c.title;
        const auto width = static_cast<std::size_t>(c.width);
        // The test keeps the unsigned subtraction from wrapping round; a title wider than its
        // column would be written whole.
        if (title.size() < width) row.append(width - title.size(), ' ');
        row += title;
    }
    row += '\n';
    return row;
}

std::string result_track_text(int rsp, int frame, const std::string& direction) {
    return format_text(k_row_track, rsp, frame, direction.c_str());
}

std::string result_time_text(const result_time& t) {
    // The day goes first, unlike in the struct: year 2007, month 03, day 15 starts the text with
    // "15/03/2007_". The parts are texts, so their leading zeros survive.
    return format_text(k_row_time, t.day.c_str(), t.month.c_str(), t.year.c_str(), t.hours.c_str(),
                       t.minutes.c_str(), t.seconds.c_str(), t.millis.c_str());
}

std::string result_scene_text(const result_scene& s) {
    return format_text(k_row_scene, s.id.c_str(), s.lat_deg, s.lon_deg, s.orbit.c_str(), s.tblno, s.mode.c_str(),
                       s.pol.c_str(), s.nadir_deg, s.scan.c_str(), s.rate.c_str(), s.yaw.c_str());
}

// The track and time texts already end in ", " and the scene texts do not, which is why separators
// are added here only around the numbers and between the scenes.
void append_result_row(std::string& out, int no, double bpara_m, double bperp_m, const std::string& master_track,
                       const std::string& master_time, const std::string& slave_time,
                       const std::string& master_scene, const std::string& slave_scene) {
    append_integer(out, no, k_row_count_width);
    out += ", ";
    out += master_track;
    out += master_time;
    out += slave_time;
    append_fixed(out, bpara_m, k_baseline_decimals, k_baseline_width);
    out += ", ";
    append_fixed(out, bperp_m, k_baseline_decimals, k_baseline_width);
    out += ", ";
    out += master_scene;
    out += ", ";
    out += slave_scene;
    out += '\n';
}

// The base class is built before the members, so the message is made from the parameters and not
// from path_ or detail_.
result_table_error::result_table_error(const std::string& path, std::size_t line, const std::string& detail)
    : std::runtime_error(format_text(k_not_a_table, path.c_str(), line, detail.c_str())), path_(path), line_(line),
      detail_(detail) {}

std::string parse_result_row(std::string_view line, std::size_t line_no, result_row& row) {
    std::array<std::string_view, k_result_column_count> fields;
    const std::size_t count = split_trimmed(line, fields);
    // This must come before any conversion, because field_reader indexes up to column 30 without a
    // check of its own. The row is still untouched here; after a later fault it is partly
    // overwritten.
    if (count != k_result_column_count) return format_text(k_field_count, count);
    field_reader r(fields);
    row.line = line_no;
    row.no = r.integer(k_col_no);
    row.rsp = r.integer(k_col_rsp);
    row.frame = r.integer(k_col_frame);
    r.word(k_col_direction, row.direction);
    row.bpara_m = r.number(k_col_bpara);
    row.bperp_m = r.number(k_col_bperp);
    r.scene(k_col_master_block, k_col_master_time, row.master, row.master_time);
    r.scene(k_col_slave_block, k_col_slave_time, row.slave, row.slave_time);
    return r.fault();
}

bool result_reader::next(std::string_view line, result_row& row) {
    // Counted before any test, so blank lines and the header count too and errors give the line's
    // place in the file.
    ++line_no_;
    if (line.size() > k_result_line_max)
        throw result_table_error(path_, line_no_, format_text(k_line_too_long, k_result_line_max));
    if (trim(line).empty()) return false;
    if (!header_seen_) {
        // Only one header is accepted: a repeated one is read as data and refused, as "No" is not
        // an integer.
        header_seen_ = true;
        if (std::string fault = check_header(split_trimmed(line)); !fault.empty())
            throw result_table_error(path_, line_no_, fault);
        return false;
    }
    if (std::string fault = parse_result_row(line, line_no_, row); !fault.empty())
        throw result_table_error(path_, line_no_, fault);
    // The pairs hold pointers, so no text is copied for the check. A row with the same id on both
    // sides is compared with itself this way.
    for (const auto& [id, time] : {std::pair{&row.master.id, &row.master_time}, std::pair{&row.slave.id, &row.slave_time}}) {
        const auto [it, added] = times_.try_emplace(*id, *time, line_no_);
        if (!added && !(it->second.first == *time))
            throw result_table_error(path_, line_no_,
                                     format_text(k_time_conflict, id->c_str(), iso_8601(*time).c_str(),
                                                 iso_8601(it->second.first).c_str(), it->second.second));
    }
    return true;
}

std::vector<result_row> read_result_table(std::string_view text, const std::string& path) {
    std::vector<result_row> rows;
    // One row a line at most: the rows are never moved as the table grows.
    rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    result_reader reader(path);
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        // A fresh row for every line, because push_back moves the texts out of it.
        result_row row;
        if (reader.next(text.substr(0, eol), row)) rows.push_back(std::move(row));
        // Without a final newline the rest of the text is the last line; with one, no extra empty
        // line follows.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    }
    return rows;
}

}  // namespace tarvel
