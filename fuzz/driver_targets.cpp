#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/input.h"
#include "tarvel/engine/tarvel1.h"
#include "tarvel/search/inventory.h"
#include "tarvel/search/mode_cache.h"
#include "tarvel/io/result_rows.h"
#include "tarvel/search/scene_files.h"
#include "tarvel/search/target_table.h"
#include "driver/settings/params.h"
#include "tarvel/run/term.h"
#include "tarvel/run/decimal.h"
#include "tarvel/run/paths.h"
#include "fuzz/targets.h"
#include "tests/support/core_names.h"

namespace {

// Messages of the readers under test go nowhere.
class null_sink final : public message_sink {
public:
    void write(std::string_view) override {}
};
null_sink quiet;

// The run parameter file reader.
int params(const std::uint8_t* data, std::size_t size) {
    input_stream in(data, size);
    if (in.get() == nullptr) return 0;
    run_settings s;
    const param_counts counts = read_params(in.get(), "fuzz.txt", s, quiet);
    if (counts.errors < 0 || counts.warnings < 0) __builtin_trap();
    for (const std::string* v : {&s.inventry_dir, &s.out_file, &s.scene_id, &s.rsp, &s.termcont_st})
        if (v->size() > k_text_max) __builtin_trap();  // no value is longer than a line
    return 0;
}

// The term set-up: the input's lines are TermCont_ST, TermCont_ED, TermSeasonY
// and TermSeasonD.
int term(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    run_settings s;
    std::string* keys[] = {&s.termcont_st, &s.termcont_ed, &s.termseasony, &s.termseasond};
    std::size_t start = 0;
    for (std::string* key : keys) {
        const std::size_t end = text.find('\n', start);
        *key = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    term_conditions t;
    if (make_term(s, t, quiet)) {
        for (long date : {0L, 19000101L, 20200615L, 99991231L, -5L}) (void)term_matches(t, date);
    }
    return 0;
}


// The input's lines, each without its line feed.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Lines that lineio::read_line finds in a text: one per line feed, and one for
// a last line without it.
int line_count(std::string_view text) {
    int n = 0;
    for (const char c : text) n += c == '\n';
    if (!text.empty() && text.back() != '\n') ++n;
    return n;
}

constexpr const char* k_inventory_columns[] = {
    catalogue::PATHNO,   catalogue::CENFLMNO, catalogue::OPEMD,    catalogue::TBLNO,     catalogue::OBTDIR,
    catalogue::SCN_CDATE, catalogue::SCN_CTIME, catalogue::OFFNADIR, catalogue::SCNID,    catalogue::SCN_CLON,
    catalogue::SCN_CLAT,  catalogue::ORBITSTAT, catalogue::STEERING, catalogue::SCN_POSX, catalogue::SCN_POSY,
    catalogue::SCN_POSZ,  catalogue::SCN_SPDX,  catalogue::SCN_SPDY, catalogue::SCN_SPDZ};

// The inventory row splitter and column look-up: the first line is the header
// row, every further line a data row; every known column is looked up. Also
// the inventory list reader over the same bytes.
int inventory_rows(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> header, fields;
    std::string header_row;
    bool first = true;
    for (const std::string_view raw : lines_of(text)) {
        std::string row(raw);
        cut_row_end(row);
        if (row.find_first_of("\r\n") != std::string::npos) __builtin_trap();
        split_row(row, fields);
        if (fields.empty() || fields.size() > k_max_fields) __builtin_trap();
        // The fields joined by commas give the row back.
        std::string joined;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i != 0) joined += ',';
            joined += fields[i];
        }
        if (joined != row) __builtin_trap();
        if (first) {
            header_row = std::move(row);
            split_row(header_row, header);
            first = false;
            continue;
        }
        for (const char* name : k_inventory_columns) {
            const int index = find_column(header, name);
            if (index < -1 || index >= static_cast<int>(header.size())) __builtin_trap();
            if (index >= 0 && !equals_ignore_case(header[static_cast<std::size_t>(index)], name))
                __builtin_trap();
            if (index >= 0 && static_cast<std::size_t>(index) < fields.size())
                (void)fields[static_cast<std::size_t>(index)].size();
        }
    }
    input_stream in(data, size);
    if (in.get() != nullptr) {
        std::vector<std::string> paths;
        const load_status st = load_inventory_list(in.get(), paths, 64);
        if (paths.size() > 64) __builtin_trap();
        for (const std::string& p : paths)
            if (p.empty() || p.find_first_of("\r\n") != std::string::npos) __builtin_trap();
        if (st == load_status::too_many && paths.size() != 64) __builtin_trap();
    }
    return 0;
}

// No number of a result row is spelled as a word ("nan", "inf").
void check_row_numbers(const std::string& row) {
    for (const char* word : {"nan", "NAN", "inf", "INF"})
        if (row.find(word) != std::string::npos) __builtin_trap();
}

// The scene summary file reader and the row it makes.
int summary_file(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ::scene_summary s = parse_scene_summary(text);
    if (s.lines < 0 || s.lines > k_summary_lines) __builtin_trap();
    if (s.year().size() > 4 || s.month().size() > 2 || s.millis().size() > 3) __builtin_trap();
    if (s.lat().size() > 7 || s.lon().size() > 8 || s.yaw().size() > 3) __builtin_trap();

    // The values of a summary file never put a word where a number goes.
    if (std::memchr(data, 'n', size) == nullptr && std::memchr(data, 'N', size) == nullptr &&
        std::memchr(data, 'i', size) == nullptr && std::memchr(data, 'I', size) == nullptr) {
        return 0;  // nothing to check: no such word can appear
    }
    pair_log_values log;
    log.bpara = "0.012345";
    log.bperp = "-0.234567";
    ondrel_entry mode{"HH", "34.3", "*", "*******"};
    // Text columns pass through; only numbers are checked.
    using field = ::scene_summary::field;
    ::scene_summary clean;
    for (const field f : {field::year, field::month, field::day, field::hours, field::minutes, field::seconds,
                          field::millis})
        clean.set(f, "0");
    for (const field f : {field::lat, field::lon, field::path_no, field::tblno}) clean.set(f, s.get(f));
    clean.set(field::direction, "X");
    clean.set(field::mode, "X");
    clean.set(field::orbit, "X");
    clean.set(field::nadir, s.nadir());
    clean.set(field::frame, s.frame());
    clean.set(field::yaw, "X");
    check_row_numbers(result_data_row(1, log, "M", clean, mode, "S", clean, mode));
    return 0;
}

// The pair log reader: two baseline texts, and whether each is a number.
int pair_log(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const pair_log_values v = parse_pair_log(text);
    if (v.missing_lines < 0 || v.missing_lines > k_pair_log_lines) __builtin_trap();
    if (v.bpara.size() > k_baseline_text_max || v.bperp.size() > k_baseline_text_max)
        __builtin_trap();
    if (line_count(text) >= k_pair_log_lines && v.missing_lines != 0) __builtin_trap();
    for (const std::string* value : {&v.bpara, &v.bperp}) {
        const std::optional<double> number = leading_decimal(*value);
        if (number && !std::isfinite(*number)) __builtin_trap();
        if (number && decimal_prefix_length(*value) == 0) __builtin_trap();
    }
    // Values that pass the check make a row without words where numbers go.
    // (As the result table takes them: a number of km that stays finite in m.)
    if (leading_decimal(v.bpara, 1000.0) && leading_decimal(v.bperp, 1000.0)) {
        ::scene_summary s;
        const ondrel_entry mode{"HH", "34.3", "*", "*******"};
        pair_log_values numbers = v;
        check_row_numbers(result_data_row(1, numbers, "M", s, mode, "S", s, mode));
    }
    return 0;
}

// The observation mode table reader, asked for a few beam table numbers.
int ondrel_table(const std::uint8_t* data, std::size_t size) {
    for (const char* tblno : {"7", "0", "18", "", "PLR"}) {
        input_stream in(data, size);
        if (in.get() == nullptr) return 0;
        ondrel_entry e;
        if (!find_ondrel_entry(in.get(), tblno, e)) continue;
        if (e.pol.size() > tarvel::k_ondrel_pol_max || e.nadir.size() > tarvel::k_ondrel_nadir_max ||
            e.scan.size() > tarvel::k_ondrel_scan_max)
            __builtin_trap();
        if (e.rate != "120Mbps" && e.rate != "240Mbps" && e.rate != "*******") __builtin_trap();
    }
    return 0;
}

// The scene file writers from arbitrary field texts: the input's lines are the
// row's values in the order of scene_row; the summary text written is read back by
// the result table's reader, the state text by the engine's, and what they read is
// what the search takes from the row without the texts.
int scene_files(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = lines_of(text);
    std::string_view scene_row::* const slots[] = {
        &scene_row::cdate,  &scene_row::ctime,     &scene_row::clat,     &scene_row::clon,
        &scene_row::pathno, &scene_row::tblno,     &scene_row::obtdir,   &scene_row::scnid,
        &scene_row::opemd,  &scene_row::orbitstat, &scene_row::offnadir, &scene_row::cenflmno,
        &scene_row::steering, &scene_row::pos_x,   &scene_row::pos_y,    &scene_row::pos_z,
        &scene_row::spd_x,  &scene_row::spd_y,     &scene_row::spd_z};
    scene_row row;
    for (std::size_t i = 0; i < std::size(slots) && i < lines.size(); ++i) row.*slots[i] = lines[i];

    const std::optional<long> date = tarvel::catalogue_date_number(row.cdate);
    if (date && (*date < 0 || *date > 99991231)) __builtin_trap();
    const std::optional<tarvel::catalogue_clock> time = tarvel::parse_catalogue_clock(row.ctime);
    if (!date || !time) return 0;  // the selection skips such rows
    const std::string summary = scene_summary_text(*date, *time, row);
    const std::string state = scene_state_text(row);
    // No field holds a line feed, so the two files have their line counts.
    if (line_count(summary) != k_summary_lines || line_count(state) != 7) __builtin_trap();
    const ::scene_summary back = parse_scene_summary(summary);
    if (back.lines != k_summary_lines) __builtin_trap();
    if (*date < 10000101) return 0;  // the selection skips such rows
    const ::scene_summary direct = scene_summary_of(*date, *time, row);
    for (std::size_t f = 0; f < ::scene_summary::k_fields; ++f)
        if (back.get(static_cast<::scene_summary::field>(f)) != direct.get(static_cast<::scene_summary::field>(f)))
            __builtin_trap();
    if (back.lines != direct.lines) __builtin_trap();
    // The scene comparison's lines 4, 6 and 11, as read from the file.
    std::string key, line;
    std::size_t pos = 0;
    for (int n = 1; n <= 11 && next_line(summary, pos, line, k_work_line_max); ++n)
        if (n == 4 || n == 6 || n == 11) key += line;
    if (key != scene_track_key(row)) __builtin_trap();
    const std::optional<tarvel::orbit_state> read = tarvel::engine::parse_scene_state(state);
    const std::optional<tarvel::orbit_state> taken = scene_state_of(row);
    if (read.has_value() != taken.has_value()) __builtin_trap();
    if (read && (read->r.x != taken->r.x || read->r.y != taken->r.y || read->r.z != taken->r.z ||
                 read->v.x != taken->v.x || read->v.y != taken->v.y || read->v.z != taken->v.z))
        __builtin_trap();
    return 0;
}

}  // namespace

const fuzz_target driver_fuzz_targets[] = {
    {"params", params},       {"term", term},           {"inventory_rows", inventory_rows},
    {"scene_summary", summary_file}, {"pair_log", pair_log}, {"ondrel_table", ondrel_table},
    {"scene_files", scene_files}};
const std::size_t driver_fuzz_target_count = sizeof driver_fuzz_targets / sizeof driver_fuzz_targets[0];
