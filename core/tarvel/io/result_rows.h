// Result rows: one row per computed pair, made from the engine's output for the
// pair, the scene summary values of master and slave and the observation mode
// table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "tarvel/engine/tarvel1.h"
#include "tarvel/io/mode_table.h"

namespace tarvel {

// Longest baseline text taken from a pair log line.
inline constexpr std::size_t k_baseline_text_max = 11;
// A line of a pair log file or a scene summary file is read as at most this
// many characters, its newline included; the tail of a longer line is skipped.
inline constexpr std::size_t k_work_line_max = 255;
// Lines of a pair log file and of a scene summary file.
inline constexpr int k_pair_log_lines = 2;
inline constexpr int k_summary_lines = 12;

// Readers and formatters over text, free of messages and exits.

// The first `count` lines of a file, each ended by a newline (an over-long line
// keeps its first k_work_line_max characters; its tail is dropped).
std::string read_head_lines(std::FILE* in, int count);

// The two baseline texts (km) of a pair log file.
struct pair_log_values {
    std::string bpara;
    std::string bperp;
    int missing_lines = 0;  // lines of the two that the file does not have
};
pair_log_values parse_pair_log(std::string_view text);
// The two baselines of a pair log in metres as the result row takes them (a text
// that is not there: 0), each text read once; `not_a_number` is the first text that
// is there but is not a finite decimal number of metres, or null.
struct pair_baselines {
    double bpara_m = 0, bperp_m = 0;
    const std::string* not_a_number = nullptr;
};
pair_baselines baselines_of(const pair_log_values& log);
// The first baseline text of the log that is there but is not a finite decimal
// number of metres, or none.
const std::string* baseline_not_a_number(const pair_log_values& log);

// The three figures that follow the baselines in the engine's output with --figures
// (lines 3 to 5: slant range km, look angle and incidence angle degrees), each the
// number its line starts with; none when one is missing or not a finite number.
struct pair_log_figures {
    double slant_range_km = 0, look_deg = 0, incidence_deg = 0;
};
std::optional<pair_log_figures> parse_pair_log_figures(std::string_view text);

// What the readers above take from the output the engine prints for `result` (its
// "%f" lines), made without the text: the baselines (m) as baselines_of takes them
// (never a text that is no number), the figures as parse_pair_log_figures takes them.
pair_baselines printed_baselines(const tarvel::engine::pair_result& result);
pair_log_figures printed_figures(const tarvel::engine::pair_result& result);

// The most characters of the latitude, longitude and yaw steering tokens taken from
// a scene summary file.
inline constexpr std::size_t k_lat_chars = 7;
inline constexpr std::size_t k_lon_chars = 8;
inline constexpr std::size_t k_yaw_chars = 3;

// The values of a scene summary file that the result table shows: the tokens of its
// lines, kept in one text (a search holds one summary for each of up to 100 000
// targets).
class scene_summary {
public:
    // The fields, in the order of the file's lines: line 1's seven, then lines 2 to
    // 6 and 8 to 12 (line 7, the scene id, is not shown from here).
    enum class field : std::uint8_t {
        year, month, day, hours, minutes, seconds, millis,  // line 1
        lat,        // line 2, at most k_lat_chars characters
        lon,        // line 3, at most k_lon_chars characters
        path_no,    // line 4
        tblno,      // line 5
        direction,  // line 6
        mode,       // line 8
        orbit,      // line 9
        nadir,      // line 10
        frame,      // line 11
        yaw,        // line 12, at most k_yaw_chars characters
    };
    static constexpr std::size_t k_fields = 17;

    // A field's text (empty when it was not given).
    std::string_view get(field f) const {
        const auto i = static_cast<std::size_t>(f);
        if (i >= next_) return {};
        const std::size_t begin = i == 0 ? 0 : end_[i - 1];
        return std::string_view(text_).substr(begin, end_[i] - begin);
    }
    std::string_view year() const { return get(field::year); }
    std::string_view month() const { return get(field::month); }
    std::string_view day() const { return get(field::day); }
    std::string_view hours() const { return get(field::hours); }
    std::string_view minutes() const { return get(field::minutes); }
    std::string_view seconds() const { return get(field::seconds); }
    std::string_view millis() const { return get(field::millis); }
    std::string_view lat() const { return get(field::lat); }
    std::string_view lon() const { return get(field::lon); }
    std::string_view path_no() const { return get(field::path_no); }
    std::string_view tblno() const { return get(field::tblno); }
    std::string_view direction() const { return get(field::direction); }
    std::string_view mode() const { return get(field::mode); }
    std::string_view orbit() const { return get(field::orbit); }
    std::string_view nadir() const { return get(field::nadir); }
    std::string_view frame() const { return get(field::frame); }
    std::string_view yaw() const { return get(field::yaw); }

    // Gives the text of field `f`, after those before it (a field passed over is
    // empty); each field once, in their order. A field's text is a token of a line
    // read at most k_work_line_max characters.
    void set(field f, std::string_view text);

    int lines = 0;  // lines the file has, up to k_summary_lines

private:
    std::string text_;                          // the fields' texts, one after the other
    std::array<std::uint16_t, k_fields> end_{};  // where each field's text ends in text_
    std::size_t next_ = 0;                      // the field after the last one given
};
scene_summary parse_scene_summary(std::string_view text);

// The acquisition date of a summary as a day number from 1970-01-01 (its year, month
// and day each the number its text starts with): the result table's day.
long summary_day_number(const scene_summary& s);
// The acquisition time in ms from 1970-01-01 when every field of line 1 is a whole
// number (blanks around it allowed) and together they make a time of the calendar;
// none otherwise.
std::optional<std::int64_t> summary_epoch_ms(const scene_summary& s);
// A scene summary file read as the result table reads it.
scene_summary read_scene_summary(std::FILE* in);

// Pieces of the data row that depend on one scene only, each with the separator
// that follows it: the master's path, frame and direction; a scene's
// acquisition time; a scene's block from its id to its yaw steering (no separator).
std::string result_track_text(const scene_summary& master);
std::string result_time_text(const scene_summary& scene);
std::string result_scene_text(const std::string& id, const scene_summary& scene, const tarvel::ondrel_entry& mode);

// Appends the data row of one pair, made of those pieces, to `out`.
void append_result_row(std::string& out, int count, const pair_log_values& log,
                       const std::string& master_track, const std::string& master_time,
                       const std::string& slave_time, const std::string& master_scene,
                       const std::string& slave_scene);

// The data row of one pair, newline included. Baselines are given in km.
std::string result_data_row(int count, const pair_log_values& log, const std::string& master_id,
                            const scene_summary& master, const tarvel::ondrel_entry& master_mode,
                            const std::string& slave_id, const scene_summary& slave,
                            const tarvel::ondrel_entry& slave_mode);

}  // namespace tarvel
