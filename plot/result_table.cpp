#include "plot/result_table.h"


#include "plot/messages.h"
#include "plot/text.h"

namespace plot {

// The titles as the driver writes them.
const std::array<const char*, k_column_count> k_titles = [] {
    std::array<const char*, k_column_count> titles{};
    for (std::size_t i = 0; i < k_column_count; ++i) titles[i] = tarvel::k_result_columns[i].title;
    return titles;
}();

namespace {

// Column numbers (from 1) of the fields that are not part of a scene block.
enum : std::size_t { COL_NO = 1, COL_RSP, COL_FRAME, COL_DIR, COL_MASTER_TIME, COL_SLAVE_TIME,
                     COL_BPARA, COL_BPERP, COL_MASTER_BLOCK };
// Offsets inside the eleven-column scene block (scene id to yaw).
enum : std::size_t { SB_ID = 0, SB_LAT, SB_LON, SB_ORB, SB_TBL, SB_MODE, SB_POL, SB_NADIR,
                     SB_SCAN, SB_BURST, SB_YAW, SB_SIZE };
constexpr std::size_t k_slave_block = std::size_t{COL_MASTER_BLOCK} + std::size_t{SB_SIZE};

// Converts the fields of one data row, recording the first fault.
class row_reader {
public:
    explicit row_reader(const std::vector<std::string_view>& fields) : fields_(fields) {}

    const std::string& fault() const { return fault_; }

    int integer(std::size_t col) {
        int v = 0;
        if (fault_.empty() && !parse_int(field(col), v))
            fail(format_text(msg::not_an_integer, col, k_titles[col - 1], text(col).c_str()));
        return v;
    }
    double number(std::size_t col) {
        double v = 0;
        if (fault_.empty() && !parse_finite(field(col), v))
            fail(format_text(msg::not_a_number, col, k_titles[col - 1], text(col).c_str()));
        return v;
    }
    tarvel::obs_time time(std::size_t col) {
        tarvel::obs_time t;
        if (fault_.empty() && !parse_obs_time(field(col), t))
            fail(format_text(msg::not_a_time, col, k_titles[col - 1], text(col).c_str()));
        return t;
    }
    // A text column: printable ASCII (blanks inside allowed); scene ids must not be empty.
    std::string word(std::size_t col, bool required = false) {
        const std::string_view f = field(col);
        if (!fault_.empty()) return {};
        if (required && f.empty()) {
            fail(format_text(msg::empty_text, col, k_titles[col - 1]));
            return {};
        }
        for (const char c : f) {
            if (c < ' ' || c > '~') {
                fail(format_text(msg::bad_text, col, k_titles[col - 1], text(col).c_str()));
                return {};
            }
        }
        return std::string(f);
    }
    scene_info scene(std::size_t first_col, std::size_t time_col) {
        scene_info s;
        s.id = word(first_col + SB_ID, true);
        s.time = time(time_col);
        s.lat = number(first_col + SB_LAT);
        s.lon = number(first_col + SB_LON);
        s.orb = word(first_col + SB_ORB);
        s.tbl = integer(first_col + SB_TBL);
        s.mode = word(first_col + SB_MODE);
        s.pol = word(first_col + SB_POL);
        s.nadir = number(first_col + SB_NADIR);
        s.scan = word(first_col + SB_SCAN);
        s.burst = word(first_col + SB_BURST);
        s.yaw = word(first_col + SB_YAW);
        return s;
    }

private:
    std::string_view field(std::size_t col) const { return fields_[col - 1]; }
    // The field as shown in a message: control characters replaced by '?'.
    std::string text(std::size_t col) const {
        std::string t(field(col));
        for (char& c : t)
            if (c < ' ' || c > '~') c = '?';
        return t;
    }
    void fail(std::string why) { fault_ = std::move(why); }

    const std::vector<std::string_view>& fields_;
    std::string fault_;
};

read_status failure(std::size_t line, std::string detail) {
    return {false, line, std::move(detail)};
}

// Checks the header row; an empty result on success.
std::string check_header(const std::vector<std::string_view>& fields) {
    if (fields.size() != k_column_count) return msg::header_expected;
    for (std::size_t i = 0; i < k_column_count; ++i)
        if (fields[i] != k_titles[i]) {
            if (i == 0) return msg::header_expected;
            std::string found(fields[i]);
            for (char& c : found)
                if (c < ' ' || c > '~') c = '?';
            return format_text(msg::header_title, i + 1, found.c_str(), k_titles[i]);
        }
    return {};
}

}  // namespace

read_status parse_result_row(std::string_view line, std::size_t line_no, pair_row& row) {
    const std::vector<std::string_view> fields = split_trimmed(line);
    if (fields.size() != k_column_count) return failure(line_no, format_text(msg::field_count, fields.size()));
    row_reader r(fields);
    row.line = line_no;
    row.no = r.integer(COL_NO);
    row.rsp = r.integer(COL_RSP);
    row.frame = r.integer(COL_FRAME);
    row.direction = r.word(COL_DIR);
    row.bpara_m = r.number(COL_BPARA);
    row.bperp_m = r.number(COL_BPERP);
    row.master = r.scene(COL_MASTER_BLOCK, COL_MASTER_TIME);
    row.slave = r.scene(k_slave_block, COL_SLAVE_TIME);
    row.detail.reset();
    if (!r.fault().empty()) return failure(line_no, r.fault());
    return {};
}

result_reader::kind result_reader::feed(std::string_view line, pair_row& row, read_status& status) {
    ++line_no_;
    status = {};
    if (line.size() > k_line_max) {
        status = failure(line_no_, format_text(msg::line_too_long, k_line_max));
        return kind::skipped;
    }
    if (trim(line).empty()) return kind::skipped;
    if (!header_seen_) {
        std::string fault = check_header(split_trimmed(line));
        if (!fault.empty()) status = failure(line_no_, std::move(fault));
        header_seen_ = true;
        return kind::skipped;
    }
    status = parse_result_row(line, line_no_, row);
    if (!status.ok) return kind::skipped;
    for (const scene_info* s : {&row.master, &row.slave}) {
        const auto [it, added] = times_.try_emplace(s->id, s->time, line_no_);
        if (!added && !(it->second.first == s->time)) {
            status = failure(line_no_, format_text(msg::time_conflict, s->id.c_str(), iso_8601(s->time).c_str(),
                                              iso_8601(it->second.first).c_str(), it->second.second));
            return kind::skipped;
        }
    }
    return kind::row;
}

read_status parse_result_table(std::string_view text, std::vector<pair_row>& rows) {
    rows.clear();
    result_reader reader;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        pair_row row;
        read_status status;
        if (reader.feed(line, row, status) == result_reader::kind::row) rows.push_back(std::move(row));
        if (!status.ok) return status;
    }
    return {};
}

}  // namespace plot
