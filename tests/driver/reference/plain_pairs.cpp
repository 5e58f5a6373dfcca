/*
 * Builds a result table one pair at a time: run_pairs_plain picks the pairs, runs the engine for
 * each and passes the log path to PrintResult, which joins the log with both scene summaries and
 * their mode entries into one row. Summaries, dates and mode entries are read from disk again for
 * each pair that needs them. The running pair count links the two functions, as it numbers the row
 * and decides on the header. Most failures end the whole run, while an unreadable scene date gives
 * only a message and 0.
 */
#include "tests/driver/reference/plain_pairs.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "tarvel/search/engine_client.h"
#include "tarvel/search/mode_cache.h"
#include "tarvel/io/result_rows.h"
#include "tests/support/pair_log.h"
#include "driver/result/result_writer.h"
#include "tarvel/io/result_table.h"
#include "tarvel/run/messages.h"
#include "tarvel/run/paths.h"
#include "tarvel/run/text.h"
#include "tests/support/core_names.h"

namespace {

// Texts of this way's own failures, which the driver's pair runs never meet:
// they read no scene file back.
constexpr char k_date_open_failed[] = "WARN. : get scene date : cannot open file(%d) '%s'\n";
constexpr char k_date_bad_format[] = "WARN. : get scene date : invalid file format '%s'\n";
constexpr char k_match_open_failed[] = "WARN. : scene match : cannot open file(%d) '%s'\n";
constexpr char k_slave_open_failed[] = "ERROR : cannot open slave prm file '%s'\n";
constexpr int k_match_fail_status = 255;

// Reads a scene summary file; false when it cannot be opened.
bool load_summary(const std::string& path, scene_summary& s, message_sink& out) {
    const file_ptr f(std::fopen(path.c_str(), "r"));
    if (!f) return false;
    s = read_scene_summary(f.get());
    // A short file only earns a message; the true result lets the row still be made from the lines
    // there are.
    if (s.lines < k_summary_lines) say(out, msg::result_bad_format, path.c_str());
    return true;
}

ondrel_entry lookup_mode(const scene_summary& s, message_sink& out) {
    ondrel_entry e;
    // The table reader's texts are held back, since their place depends on the outcome: on failure
    // they become part of the exception text, otherwise they go to out.
    string_sink said;
    if (ReadOndrelTable(std::string(s.tblno()), e.pol, e.nadir, e.scan, e.rate, said) != 0) {
        throw driver_error(said.text() + msg::result_mode_failed, 1);
    }
    out.write(said.text());
    return e;
}

// Characters of summary line 1 that hold the date number.
constexpr std::size_t k_date_chars = 8;

// The summary lines that the match test compares (1-based), in reading order.
constexpr int k_match_lines[] = {4, 6, 11};

}  // namespace

long summary_date_number(std::string_view line1) { return leading_long(line1.substr(0, k_date_chars)); }

int summary_lines_match(std::FILE* first, std::FILE* second) {
    std::string a, b;
    int line_no = 0;
    for (const int wanted : k_match_lines) {
        while (line_no < wanted) {
            const bool got_a = read_line(first, a, k_work_line_max);
            const bool got_b = read_line(second, b, k_work_line_max);
            if (!got_a || !got_b) return 0;
            ++line_no;
        }
        if (a != b) return 0;
    }
    return 1;
}

long get_scene_date(const std::string& id, message_sink& out) {
    const std::string path = scene_file_path(id, SUMMARY_SUFFIX);
    errno = 0;
    const file_ptr f(std::fopen(path.c_str(), "r"));
    if (!f) {
        const int err = errno;
        say(out, k_date_open_failed, err, path.c_str());
        // This 0 takes part in the date comparison of run_pairs_plain like any other number, so a
        // summary that cannot be opened does not end the run here.
        return 0;
    }
    std::string line;
    if (!read_line(f.get(), line, k_work_line_max)) {
        say(out, k_date_bad_format, path.c_str());
        return 0;
    }
    return summary_date_number(line);
}

int is_scene_matched(const std::string& id1, const std::string& id2) {
    const std::string path1 = scene_file_path(id1, SUMMARY_SUFFIX);
    const std::string path2 = scene_file_path(id2, SUMMARY_SUFFIX);
    errno = 0;
    const file_ptr f1(std::fopen(path1.c_str(), "r"));
    // Unlike in get_scene_date, a file that cannot be opened ends the run here, so it cannot be
    // mistaken for the 0 that means no match.
    if (!f1) throw driver_error(format_text(k_match_open_failed, errno, path1.c_str()), k_match_fail_status);
    errno = 0;
    const file_ptr f2(std::fopen(path2.c_str(), "r"));
    if (!f2) throw driver_error(format_text(k_match_open_failed, errno, path2.c_str()), k_match_fail_status);
    return summary_lines_match(f1.get(), f2.get());
}

int ReadOndrelTable(const std::string& tblno, std::string& pol, std::string& nadir, std::string& scan,
                    std::string& rate, message_sink& out) {
    const file_ptr table(std::fopen(ONDREL_TABLE_FILE, "r"));
    if (!table) {
        say(out, msg::cannot_open_quoted, ONDREL_TABLE_FILE);
        return 1;
    }
    // Filled apart from the caller's strings, which therefore stay as they were when 1 is
    // returned.
    ondrel_entry entry;
    if (!find_ondrel_entry(table.get(), tblno, entry)) return 1;
    pol = std::move(entry.pol);
    nadir = std::move(entry.nadir);
    scan = std::move(entry.scan);
    rate = std::move(entry.rate);
    return 0;
}

void PrintResult(int count, const std::string& result_path, const std::string& log_path,
                 const std::string& master_id, const std::string& slave_id, message_sink& out) {
    pair_log_values log;
    {
        const file_ptr f(std::fopen(log_path.c_str(), "r"));
        if (!f) fail_run(msg::result_log_open_failed, log_path.c_str());
        log = testsupport::read_pair_log(f.get());
    }
    for (int i = 0; i < log.missing_lines; ++i) say(out, msg::result_bad_format, log_path.c_str());
    if (const std::string* value = baseline_not_a_number(log)) {
        fail_run(msg::result_not_a_number, value->c_str(), log_path.c_str());
    }
    // Removed only after the log has been read and its numbers checked, so a log with a bad number
    // is still there when the run fails. The block above has already closed it.
    std::remove(log_path.c_str());

    scene_summary master, slave;
    const std::string master_path = scene_file_path(master_id, SUMMARY_SUFFIX);
    if (!load_summary(master_path, master, out)) fail_run(msg::result_master_open_failed, master_path.c_str());
    const std::string slave_path = scene_file_path(slave_id, SUMMARY_SUFFIX);
    if (!load_summary(slave_path, slave, out)) fail_run(k_slave_open_failed, slave_path.c_str());
    const ondrel_entry master_mode = lookup_mode(master, out);
    const ondrel_entry slave_mode = lookup_mode(slave, out);

    std::string rows;
    // Each call makes its own writer, so count is what tells the first row: it is 1 for the first
    // pair alone, and the header is written once.
    if (count == 1) rows = tarvel::result_header_row();
    rows += result_data_row(count, log, master_id, master, master_mode, slave_id, slave, slave_mode);
    result_writer writer(result_path);
    // A true return from commit means failure, the reverse of add; commit is not reached when add
    // fails.
    if (!writer.add(rows, 0) || writer.commit()) fail_run(msg::result_output_open_failed, result_path.c_str());
}

long long run_pairs_plain(const target_table& table, const std::string& result_file, run_context& ctx,
                          const pair_options& options) {
    // The geometry goes to every engine process; this way writes no detail table.
    const std::vector<std::string> words = engine_option_words({options.geometry, {}});
    const auto& targets = table.targets;
    const auto id = [&targets](std::size_t i) -> const std::string& { return targets[i].id; };
    say(ctx.out, msg::target_count, static_cast<int>(targets.size()));
    { const std::ofstream emptied(result_file, std::ios::out | std::ios::trunc); }

    // Number of the next row, not of the rows done: after three pairs it is 4, and the function
    // returns 3.
    int count = 1;
    const auto run_pair = [&](const std::string& master_id, const std::string& slave_id) {
        const std::string master_state = scene_file_path(master_id, STATE_SUFFIX);
        const std::string slave_state = scene_file_path(slave_id, STATE_SUFFIX);
        const std::string log_path = pair_log_path(master_id, slave_id);
        if (table.com_class == CLASS_M) {
            say(ctx.out, msg::pair_command, engine_command_text(master_state, slave_state, log_path, words).c_str());
        }
        say(ctx.out, msg::pair_calc, master_id.c_str(), slave_id.c_str());
        if (!run_engine(COMPUTE_CMD, master_state, slave_state, log_path, words)) {
            fail_run(msg::execution_failed, engine_command_text(master_state, slave_state, log_path, words).c_str());
        }
        PrintResult(count, result_file, log_path, master_id, slave_id, ctx.out);
        ++count;
    };

    if (table.com_class == CLASS_M) {
        for (std::size_t j = 0; j < targets.size(); ++j) {
            // The master is skipped by its index, not by its id; an index outside the table, such
            // as -1, skips nothing.
            if (static_cast<int>(j) != table.master_index) run_pair(table.master_id, id(j));
        }
    } else {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            for (std::size_t j = 0; j < targets.size(); ++j) {
                if (j == i) continue;
                if (table.com_class == CLASS_AUTO && is_scene_matched(id(i), id(j)) == 0) continue;
                const long date_i = get_scene_date(id(i), ctx.out);
                const long date_j = get_scene_date(id(j), ctx.out);
                // The loops meet both orders of a pair, and this keeps the one whose master is not
                // earlier. With 20200101 at i and 20200113 at j the pair is skipped, and it runs
                // when the loops meet it the other way round; equal dates run in both orders.
                if (date_j > date_i) continue;
                run_pair(id(i), id(j));
            }
        }
    }
    return count - 1;
}
