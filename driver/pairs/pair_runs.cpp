#include "driver/pairs/pair_runs.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "tarvel/io/batch_protocol.h"
#include "tarvel/io/detail_table.h"
#include "driver/pairs/pair_plan.h"
#include "driver/pairs/progress.h"
#include "driver/result/mode_table.h"
#include "tarvel/io/result_table.h"
#include "driver/result/result_rows.h"
#include "driver/result/result_writer.h"
#include "driver/support/messages.h"
#include "driver/support/paths.h"
#include "driver/support/decimal.h"
#include "driver/support/text.h"

namespace {

constexpr double k_m_per_km = 1000.0;

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
long days_from_civil(long y, long m, long d) {
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

long day_number(const scene_summary& s) {
    return days_from_civil(leading_int(s.year), leading_int(s.month), leading_int(s.day));
}

// The three figure lines that follow the baselines in the engine's output with
// --figures (slant range km, look angle, incidence angle); false when one is
// missing or not a finite number.
bool parse_figures(std::string_view text, double& range_km, double& look_deg, double& incidence_deg) {
    std::size_t pos = 0;
    std::string line;
    for (int i = 0; i < 2; ++i)
        if (!next_line(text, pos, line, k_work_line_max)) return false;
    for (double* value : {&range_km, &look_deg, &incidence_deg}) {
        if (!next_line(text, pos, line, k_work_line_max)) return false;
        const std::optional<double> v = leading_decimal(first_token(line));
        if (!v) return false;
        *value = *v;
    }
    return true;
}

// The result table is written in blocks of about this size.
constexpr std::size_t k_block = 1 << 20;
constexpr mode_t k_log_mode = 0666;  // narrowed by the umask

// Names in the work directory that end with ".log" before the pair runs start.
std::unordered_set<std::string> existing_logs() {
    std::unordered_set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(work_dir, ec)) {
        std::string name = e.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, LOG_SUFFIX) == 0) names.insert(std::move(name));
    }
    return names;
}

// Writes `text` into the pair log file as the engine's standard output would
// be (created or emptied, through a link); false when it does not get there whole.
bool write_log(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, k_log_mode);
    if (fd < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else ok = n < 0 && errno == EINTR;
    }
    return ::close(fd) == 0 && ok;
}

// The pieces of the result row that depend on one scene, made the first time
// the scene is in a row.
struct scene_text {
    std::string track, time, block;
    std::string mode;  // the mode name of its beam table number (detail table)
    long day = 0;      // its date as a day number (detail table)
};

class pair_runner {
public:
    pair_runner(const target_table& table, const pair_plan& plan, const std::string& result_file,
                engine_client& engine, run_context& ctx, const pair_options& options)
        : table_(table), plan_(plan), writer_(result_file), engine_(engine), ctx_(ctx),
          scenes_(table.targets.size()) {
        if (!options.detail_file.empty()) detail_.emplace(options.detail_file);
        options_ = engine_option_words(options);
    }

    // In memory: rows appended to `rows`, modes from `mode_table_path`, no file
    // in the work directory read or written.
    pair_runner(const target_table& table, const pair_plan& plan, std::string& rows,
                const std::string& mode_table_path, engine_client& engine, run_context& ctx)
        : table_(table), plan_(plan), writer_(&rows), engine_(engine), ctx_(ctx), modes_(mode_table_path),
          scenes_(table.targets.size()), in_memory_(true) {}

    void run() {
        say(ctx_.out, msg::target_count, static_cast<int>(table_.targets.size()));
        if (detail_) {
            // Read before either table is touched: a table that cannot be read
            // leaves both as they were.
            try {
                sensors_ = tarvel::sensor_table::read(tarvel::k_sensor_table_file);
            } catch (const tarvel::sensor_table_error& e) {
                fail(msg::detail_sensor_table, e.what());
            }
            detail_->empty_file();
        }
        writer_.empty_file();
        // A run in memory belongs to a caller that shows its own progress.
        std::optional<progress_line> progress;
        if (!in_memory_) progress.emplace(progress_line::wanted() ? plan_.count() : 0);
        progress_ = progress ? &*progress : nullptr;
        try {
            plan_.for_each([this](pair_ref p) { add(p); });
            while (!in_flight_.empty()) complete_one();
        } catch (run_interrupted& stop) {
            // The rows of the pairs done are kept whole; no pair is started again.
            if (progress) progress->clear();
            progress_ = nullptr;
            if (const std::optional<std::size_t> failed = commit_tables()) {
                messages_.resize(message_ends_[*failed - static_cast<std::size_t>(written_)]);
                written_ = static_cast<long long>(*failed);
            } else {
                written_ = rows_;
            }
            flush_messages();
            stop.rows = written_;
            throw;
        }
        commit();
        if (progress) progress->clear();
        progress_ = nullptr;
        engine_.finish();
    }

    long long rows() const { return rows_; }

private:
    const std::string& id(std::size_t i) const { return table_.targets[i].id; }
    // In class M the master is named by the master's scene id.
    const std::string& master_id(std::size_t i) const {
        return table_.com_class == CLASS_M ? table_.master_id : id(i);
    }
    std::string master_state(const pair_ref& p) const { return scene_file_path(master_id(p.master), STATE_SUFFIX); }
    std::string slave_state(const pair_ref& p) const { return scene_file_path(id(p.slave), STATE_SUFFIX); }
    std::string log_path(const pair_ref& p) const { return pair_log_path(master_id(p.master), id(p.slave)); }
    std::string command(const pair_ref& p) const {
        return engine_command_text(master_state(p), slave_state(p), log_path(p), options_);
    }

    void add(const pair_ref& p) {
        ctx_.check_stop();
        engine_.send({master_state(p), slave_state(p), log_path(p)});
        in_flight_.push_back(p);
        if (in_flight_.size() >= engine_.window()) {
            // The older half of the replies is taken in one go, so that requests
            // and replies move in blocks.
            while (in_flight_.size() > engine_.window() / 2) complete_one();
        }
    }

    // Writes the rows made so far into the result table and the detail table.
    // When a row cannot be written whole into either, both end before it: its
    // tag is returned and the file that failed noted.
    std::optional<std::size_t> commit_tables() {
        std::optional<std::size_t> failed = writer_.commit();
        failed_path_ = &writer_.path();
        if (!detail_) return failed;
        const std::optional<std::size_t> detail_failed = detail_->commit();
        if (detail_failed && (!failed || *detail_failed < *failed)) {
            writer_.take_back(*detail_failed);
            failed = detail_failed;
            failed_path_ = &detail_->path();
        } else if (failed) {
            detail_->take_back(*failed);
        }
        return failed;
    }

    // Writes the rows made so far, then the messages before them.
    void commit() {
        if (const std::optional<std::size_t> failed = commit_tables()) {
            // The first row not written whole is taken back: its messages stand,
            // then the failure.
            messages_.resize(message_ends_[*failed - static_cast<std::size_t>(written_)]);
            written_ = static_cast<long long>(*failed);
            message_ends_.clear();
            end_with(format_text(msg::result_output_open_failed, failed_path_->c_str()));
        }
        written_ = rows_;
        message_ends_.clear();
        flush_messages();
    }

    void flush_messages() {
        ctx_.out.write(messages_);
        messages_.clear();
    }

    // Ends the run: what is collected goes out, then the message of the error.
    [[noreturn]] void end_with(const std::string& message) {
        flush_messages();
        throw driver_error(message, 1);
    }
    [[noreturn]] void fail_after_commit(const std::string& message) {
        commit();
        end_with(message);
    }

    void complete_one() {
        const pair_ref p = in_flight_.front();
        in_flight_.pop_front();
        const std::string log = log_path(p);
        if (table_.com_class == CLASS_M) append_format(messages_, msg::pair_command, command(p).c_str());
        append_format(messages_, msg::pair_calc, master_id(p.master).c_str(), id(p.slave).c_str());

        const engine_reply reply = engine_.receive();
        // An engine ended by the signal that stops the run has not failed.
        ctx_.check_stop();
        if (!reply.ok) {
            // The pair log holds what the engine printed for the pair.
            if (!reply.log_written && !in_memory_) write_log(log, reply.text);
            fail_after_commit(format_text(msg::execution_failed, command(p).c_str()));
        }
        if (reply.log_unreadable) fail_after_commit(format_text(msg::result_log_open_failed, log.c_str()));

        const pair_log_values values = parse_pair_log(reply.text);
        for (int i = 0; i < values.missing_lines; ++i) append_format(messages_, msg::result_bad_format, log.c_str());
        if (const std::string* value = baseline_not_a_number(values)) {
            // The pair log stays for a look.
            if (!reply.log_written && !in_memory_) write_log(log, reply.text);
            fail_after_commit(format_text(msg::result_not_a_number, value->c_str(), log.c_str()));
        }
        if (reply.log_written) {
            std::remove(log.c_str());
            ctx_.files.drop_log(log);
        } else if (!in_memory_ && taken_logs_.count(pair_log_name(master_id(p.master), id(p.slave))) != 0) {
            // A pair log name already taken in the work directory (a file left
            // over, a link) gets the engine's output as it would from an engine
            // run for the pair alone, and is then removed.
            if (!write_log(log, reply.text)) fail_after_commit(format_text(msg::execution_failed, command(p).c_str()));
            std::remove(log.c_str());
        }

        // The modes are looked up master first, then slave, as each row needs them.
        const scene_text& m = master_scene(p.master);
        const scene_text& s = scene(p.slave);
        if (detail_) make_detail_text(p, values, reply.text, log, m, s);
        row_.clear();
        if (rows_ == 0) row_ = tarvel::result_header_row();
        append_result_row(row_, static_cast<int>(rows_ + 1), values, m.track, m.time, s.time, m.block, s.block);
        if (!writer_.add(row_, static_cast<std::size_t>(rows_)))
            end_with(format_text(msg::result_output_open_failed, writer_.path().c_str()));
        if (detail_ && !detail_->add(detail_text_, static_cast<std::size_t>(rows_)))
            end_with(format_text(msg::result_output_open_failed, detail_->path().c_str()));
        message_ends_.push_back(messages_.size());
        ++rows_;
        if (writer_.pending() >= k_block) commit();
        if (progress_ != nullptr) progress_->step();
    }

    scene_text make_scene_text(const std::string& name, const scene_summary& summary) {
        scene_text t;
        t.track = result_track_text(summary);
        t.time = result_time_text(summary);
        const ondrel_entry* mode = find_mode(summary.tblno);
        t.block = result_scene_text(name, summary, *mode);
        t.mode = mode->mode;
        t.day = day_number(summary);
        return t;
    }

    // The detail row of the pair (after the header for the first pair) in
    // detail_text_: the baselines as the result row shows them, the figures
    // from the engine's output, the sensor of the master's mode.
    void make_detail_text(const pair_ref& p, const pair_log_values& values, const std::string& reply,
                          const std::string& log, const scene_text& m, const scene_text& s) {
        double range_km = 0, look_deg = 0, incidence_deg = 0;
        if (!parse_figures(reply, range_km, look_deg, incidence_deg)) {
            write_log(log, reply);  // the pair log stays for a look
            fail_after_commit(format_text(msg::detail_no_figures, log.c_str()));
        }
        const double bpara_m = leading_decimal(values.bpara).value_or(0.0) * k_m_per_km;
        const double bperp_m = leading_decimal(values.bperp).value_or(0.0) * k_m_per_km;
        const long no = static_cast<long>(rows_ + 1);
        const std::string& master = master_id(p.master);
        const std::string& slave = id(p.slave);
        const tarvel::sensor_entry* sensor = sensors_.find(m.mode);
        if (sensor == nullptr && unknown_modes_.insert(m.mode).second)
            append_format(messages_, msg::detail_mode_unknown, m.mode.c_str(), tarvel::k_sensor_table_file);
        detail_text_.clear();
        if (rows_ == 0) detail_text_ = tarvel::detail_header();
        try {
            const tarvel::detail_row row =
                sensor != nullptr
                    ? tarvel::make_detail_row(no, master, slave, m.day - s.day, bpara_m, bperp_m,
                                              range_km * k_m_per_km, look_deg, incidence_deg, *sensor,
                                              coherence_of(*sensor))
                    : tarvel::make_detail_row_without_sensor(no, master, slave, m.day - s.day, bpara_m, bperp_m,
                                                             range_km * k_m_per_km, look_deg, incidence_deg);
            detail_text_ += tarvel::format_detail_row(row);
        } catch (const std::invalid_argument& e) {  // figures_error among them
            fail_after_commit(format_text(msg::detail_row_failed, master.c_str(), slave.c_str(), e.what()));
        }
    }

    // The coherence model of a sensor's band: the band's defaults, or those of
    // the L band for a band without its own.
    static tarvel::coherence_model coherence_of(const tarvel::sensor_entry& sensor) {
        return tarvel::default_coherence(sensor.band).value_or(tarvel::coherence_model{});
    }

    const ondrel_entry* find_mode(const std::string& tblno) {
        try {
            return &modes_.get(tblno);
        } catch (const driver_error& e) {
            fail_after_commit(e.what());
        }
    }

    const scene_text& scene(std::size_t i) {
        std::optional<scene_text>& t = scenes_[i];
        if (!t) t = make_scene_text(id(i), table_.targets[i].summary);
        return *t;
    }

    // Class M: the master is named by its scene id; when it is no target its
    // values come from its scene summary file.
    const scene_text& master_scene(std::size_t i) {
        if (i != k_no_target) return scene(i);
        if (!outside_master_) {
            const std::string path = scene_file_path(table_.master_id, SUMMARY_SUFFIX);
            scene_summary summary;
            if (in_memory_) {
                const auto kept = table_.scene_files.find(path);
                if (kept == table_.scene_files.end())
                    fail_after_commit(format_text(msg::result_master_open_failed, path.c_str()));
                summary = parse_scene_summary(kept->second);
            } else {
                const file_ptr f(std::fopen(path.c_str(), "r"));
                if (!f) fail_after_commit(format_text(msg::result_master_open_failed, path.c_str()));
                summary = read_scene_summary(f.get());
            }
            if (summary.lines < k_summary_lines) append_format(messages_, msg::result_bad_format, path.c_str());
            outside_master_ = make_scene_text(table_.master_id, summary);
        }
        return *outside_master_;
    }

    const target_table& table_;
    const pair_plan& plan_;
    result_writer writer_;
    std::optional<result_writer> detail_;  // the detail table, when asked for
    const std::string* failed_path_ = nullptr;  // the table the last commit could not write
    std::vector<std::string> options_;     // the engine's option words
    tarvel::sensor_table sensors_;
    std::unordered_set<std::string> unknown_modes_;  // modes warned about
    std::string detail_text_;
    engine_client& engine_;
    run_context& ctx_;
    mode_table modes_;
    std::vector<std::optional<scene_text>> scenes_;
    std::optional<scene_text> outside_master_;
    bool in_memory_ = false;
    std::unordered_set<std::string> taken_logs_ = in_memory_ ? std::unordered_set<std::string>{} : existing_logs();
    std::deque<pair_ref> in_flight_;
    std::string messages_;  // messages of the pairs whose rows are not yet written
    std::vector<std::size_t> message_ends_;  // end of the messages of each row not yet written
    std::string row_;
    long long rows_ = 0;     // rows made
    long long written_ = 0;  // rows written whole
    progress_line* progress_ = nullptr;
};

}  // namespace

std::vector<std::string> engine_option_words(const pair_options& options) {
    std::vector<std::string> words;
    if (options.geometry == look_geometry::zero_doppler)
        words.push_back(tarvel::geometry_option(tarvel::k_geometry_zero_doppler));
    if (!options.detail_file.empty()) words.emplace_back(tarvel::k_figures_option);
    return words;
}

long long run_pairs(const target_table& table, const std::string& result_file, run_context& ctx,
                    const std::string& engine, const pair_options& options) {
    const std::unique_ptr<engine_client> client = start_engine(engine, ctx, engine_option_words(options));
    const pair_plan plan(table);
    pair_runner runner(table, plan, result_file, *client, ctx, options);
    runner.run();
    return runner.rows();
}

long long run_pairs_in_memory(const target_table& table, engine_client& engine, const std::string& mode_table_path,
                              std::string& rows, run_context& ctx) {
    const pair_plan plan(table);
    pair_runner runner(table, plan, rows, mode_table_path, engine, ctx);
    runner.run();
    return runner.rows();
}
