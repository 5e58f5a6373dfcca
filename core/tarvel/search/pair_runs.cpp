#include "tarvel/search/pair_runs.h"

#include <deque>
#include <optional>
#include <unordered_set>
#include <vector>

#include "tarvel/engine/options.h"
#include "tarvel/search/engine_client.h"
#include "tarvel/io/batch_protocol.h"
#include "tarvel/io/detail_table.h"
#include "tarvel/search/pair_plan.h"
#include "tarvel/search/mode_cache.h"
#include "tarvel/io/result_rows.h"
#include "tarvel/run/messages.h"
#include "tarvel/run/paths.h"
#include "tarvel/run/decimal.h"
#include "tarvel/run/text.h"

namespace tarvel::search {

namespace {

constexpr double k_m_per_km = 1000.0;

// msg::pair_calc ("MESSAGE : Calc distance : %s - %s\n") around its two ids.
constexpr std::string_view k_pair_calc_start = "MESSAGE : Calc distance : ";
constexpr std::string_view k_pair_calc_between = " - ";

// The sink commits its rows in blocks of about this size.
constexpr std::size_t k_block = 1 << 20;

class pair_runner {
public:
    pair_runner(const target_table& table, const pair_plan& plan, scene_store& store, engine_client& engine,
                pair_sink& sink, run_context& ctx, const pair_options& options, pair_progress* progress)
        : table_(table), plan_(plan), store_(store), engine_(engine), sink_(sink), ctx_(ctx),
          options_(engine_option_words(options)), sensor_path_(options.sensor_table), modes_(options.mode_table),
          figures_(options.figures), progress_(progress), scenes_(table.targets.size()) {
        engine_options_.geo = options.geometry;
        engine_options_.figures = options.figures;
    }

    void run() {
        say(ctx_.out, msg::target_count, static_cast<int>(table_.targets.size()));
        if (figures_) {
            // Read before the sink is touched: a table that cannot be read
            // leaves the tables as they were.
            try {
                sensors_ = tarvel::sensor_table::read(sensor_path_);
            } catch (const tarvel::sensor_table_error& e) {
                fail_run(msg::detail_sensor_table, e.what());
            }
        }
        const long long planned = plan_.count();
        sink_.open(planned);
        store_.start_pairs();
        if (progress_ != nullptr) progress_->start(planned);
        try {
            plan_.for_each([this](pair_ref p) { add(p); });
            while (!in_flight_.empty()) complete_one();
        } catch (run_interrupted& stop) {
            // The rows of the pairs done are kept whole; no pair is started again.
            if (progress_ != nullptr) progress_->clear();
            progress_ = nullptr;
            if (const std::optional<pair_sink::failure> failed = sink_.commit()) {
                messages_.resize(message_ends_[failed->row - static_cast<std::size_t>(written_)]);
                written_ = static_cast<long long>(failed->row);
            } else {
                written_ = rows_;
            }
            flush_messages();
            stop.rows = written_;
            throw;
        }
        commit();
        if (progress_ != nullptr) progress_->clear();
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

    // The state of a target as the engine reads it from its file; null for class M's
    // master outside the targets (its file is none of the run's).
    const std::optional<tarvel::orbit_state>* state_of(std::size_t i) const {
        return i == k_no_target ? nullptr : &table_.targets[i].state;
    }

    void add(const pair_ref& p) {
        ctx_.check_stop();
        engine_.send({master_id(p.master), id(p.slave), state_of(p.master), state_of(p.slave)});
        in_flight_.push_back(p);
        if (in_flight_.size() >= engine_.window()) {
            // The older half of the replies is taken in one go, so that requests
            // and replies move in blocks.
            while (in_flight_.size() > engine_.window() / 2) complete_one();
        }
    }

    // Commits the rows made so far, then the messages before them.
    void commit() {
        if (const std::optional<pair_sink::failure> failed = sink_.commit()) {
            // The first row not written whole is taken back: its messages stand,
            // then the failure.
            messages_.resize(message_ends_[failed->row - static_cast<std::size_t>(written_)]);
            written_ = static_cast<long long>(failed->row);
            message_ends_.clear();
            end_with(format_text(msg::result_output_open_failed, failed->path.c_str()));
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
        if (table_.com_class == CLASS_M) append_format(messages_, msg::pair_command, command(p).c_str());
        // msg::pair_calc, without printf: the line of every pair.
        messages_ += k_pair_calc_start;
        messages_ += master_id(p.master);
        messages_ += k_pair_calc_between;
        messages_ += id(p.slave);
        messages_ += '\n';

        const engine_reply reply = engine_.receive();
        // An engine ended by the signal that stops the run has not failed.
        ctx_.check_stop();
        if (!reply.ok) {
            // The pair log holds what the engine printed for the pair.
            if (!reply.log_written) store_.keep_log(log_path(p), reply.text);
            fail_after_commit(format_text(msg::execution_failed, command(p).c_str()));
        }
        if (reply.log_unreadable) fail_after_commit(format_text(msg::result_log_open_failed, log_path(p).c_str()));

        // The baselines as the result row takes them: an engine process's texts read
        // once into numbers; a result in process at the precision the engine prints.
        pair_baselines baselines;
        if (reply.result) {
            baselines = printed_baselines(*reply.result);
        } else {
            const pair_log_values values = parse_pair_log(reply.text);
            for (int i = 0; i < values.missing_lines; ++i)
                append_format(messages_, msg::result_bad_format, log_path(p).c_str());
            baselines = baselines_of(values);
            if (const std::string* value = baselines.not_a_number) {
                // The pair log stays for a look.
                if (!reply.log_written) store_.keep_log(log_path(p), reply.text);
                fail_after_commit(format_text(msg::result_not_a_number, value->c_str(), log_path(p).c_str()));
            }
        }
        // What the engine printed for the pair, made from its result where the engine
        // sent the numbers: wanted only where a pair log of that name must be written.
        const auto output = [&reply, this] {
            return reply.result ? tarvel::engine::result_text(*reply.result, engine_options_) : reply.text;
        };
        if (!store_.settle_log(master_id(p.master), id(p.slave), reply, output, ctx_))
            fail_after_commit(format_text(msg::execution_failed, command(p).c_str()));

        // The modes are looked up master first, then slave, as each row needs them.
        pair_record record;
        record.no = static_cast<long>(rows_ + 1);
        record.master = &master_scene(p.master);
        record.slave = &scene(p.slave);
        record.bpara_m = baselines.bpara_m;
        record.bperp_m = baselines.bperp_m;
        if (figures_) {
            make_figures(p, record, reply);
            record.figures = &figures_row_;
        }
        if (const std::optional<std::string> error = sink_.add(record)) end_with(*error);
        message_ends_.push_back(messages_.size());
        ++rows_;
        if (sink_.pending() >= k_block) commit();
        if (progress_ != nullptr) progress_->step();
    }

    // The values of a scene, referring to its id and summary where they are kept.
    scene_values make_scene(std::size_t slot, const std::string& name, const scene_summary& summary) {
        scene_values v;
        v.slot = slot;
        v.id = &name;
        v.summary = &summary;
        v.mode = find_mode(summary.tblno());
        v.day = summary_day_number(summary);
        return v;
    }

    // The figures of the pair in figures_row_: the baselines as the result row
    // takes them, the figures from the engine's output, the sensor of the
    // master's mode (the mode table's name of its beam table number).
    void make_figures(const pair_ref& p, const pair_record& record, const engine_reply& reply) {
        const std::optional<pair_log_figures> read =
            reply.result ? printed_figures(*reply.result) : parse_pair_log_figures(reply.text);
        if (!read) {
            store_.keep_log(log_path(p), reply.text);  // the pair log stays for a look
            fail_after_commit(format_text(msg::detail_no_figures, log_path(p).c_str()));
        }
        const double range_km = read->slant_range_km, look_deg = read->look_deg, incidence_deg = read->incidence_deg;
        const scene_values& m = *record.master;
        const scene_values& s = *record.slave;
        const std::string& master = master_id(p.master);
        const std::string& slave = id(p.slave);
        const std::string& mode = m.mode->mode;
        const tarvel::sensor_entry* sensor = sensors_.find(mode);
        if (sensor == nullptr && unknown_modes_.insert(mode).second)
            append_format(messages_, msg::detail_mode_unknown, mode.c_str(), sensor_path_.c_str());
        try {
            figures_row_ =
                sensor != nullptr
                    ? tarvel::make_detail_row(record.no, master, slave, m.day - s.day, record.bpara_m, record.bperp_m,
                                              range_km * k_m_per_km, look_deg, incidence_deg, *sensor,
                                              coherence_of(*sensor))
                    : tarvel::make_detail_row_without_sensor(record.no, master, slave, m.day - s.day, record.bpara_m,
                                                             record.bperp_m, range_km * k_m_per_km, look_deg,
                                                             incidence_deg);
        } catch (const std::invalid_argument& e) {  // figures_error among them
            fail_after_commit(format_text(msg::detail_row_failed, master.c_str(), slave.c_str(), e.what()));
        }
    }

    // The coherence model of a sensor's band: the band's defaults, or those of
    // the L band for a band without its own.
    static tarvel::coherence_model coherence_of(const tarvel::sensor_entry& sensor) {
        return tarvel::default_coherence(sensor.band).value_or(tarvel::coherence_model{});
    }

    const ondrel_entry* find_mode(std::string_view tblno) {
        try {
            return &modes_.get(tblno);
        } catch (const driver_error& e) {
            fail_after_commit(e.what());
        }
    }

    const scene_values& scene(std::size_t i) {
        scene_values& t = scenes_[i];
        if (t.mode == nullptr) t = make_scene(i, id(i), table_.targets[i].summary);
        return t;
    }

    // Class M: the master is named by its scene id; when it is no target its
    // values come from its scene summary file.
    const scene_values& master_scene(std::size_t i) {
        if (i != k_no_target) return scene(i);
        if (!outside_master_) {
            const std::string path = scene_file_path(table_.master_id, SUMMARY_SUFFIX);
            outside_summary_ = store_.read_summary(path);
            if (!outside_summary_) fail_after_commit(format_text(msg::result_master_open_failed, path.c_str()));
            if (outside_summary_->lines < k_summary_lines)
                append_format(messages_, msg::result_bad_format, path.c_str());
            outside_master_ = make_scene(table_.targets.size(), table_.master_id, *outside_summary_);
        }
        return *outside_master_;
    }

    const target_table& table_;
    const pair_plan& plan_;
    scene_store& store_;
    engine_client& engine_;
    pair_sink& sink_;
    run_context& ctx_;
    std::vector<std::string> options_;  // the engine's option words
    tarvel::engine::run_options engine_options_;  // ... read, for the engine's output text
    std::string sensor_path_;
    mode_cache modes_;
    bool figures_ = false;
    pair_progress* progress_ = nullptr;
    tarvel::sensor_table sensors_;
    std::unordered_set<std::string> unknown_modes_;  // modes warned about
    tarvel::detail_row figures_row_;
    std::vector<scene_values> scenes_;  // by target; made at the first pair (mode set)
    std::optional<scene_summary> outside_summary_;  // class M: the master outside the targets
    std::optional<scene_values> outside_master_;
    std::deque<pair_ref> in_flight_;
    std::string messages_;  // messages of the pairs whose rows are not yet written
    std::vector<std::size_t> message_ends_;  // end of the messages of each row not yet written
    long long rows_ = 0;     // rows made
    long long written_ = 0;  // rows written whole
};

}  // namespace

std::vector<std::string> engine_option_words(const pair_options& options) {
    std::vector<std::string> words;
    if (options.geometry == tarvel::look_geometry::zero_doppler)
        words.push_back(tarvel::geometry_option(tarvel::look_geometry::zero_doppler));
    if (options.figures) words.emplace_back(tarvel::k_figures_option);
    return words;
}

long long run_pairs(const target_table& table, scene_store& store, engine_client& engine, pair_sink& sink,
                    run_context& ctx, const pair_options& options, pair_progress* progress) {
    const pair_plan plan(table);
    pair_runner runner(table, plan, store, engine, sink, ctx, options, progress);
    runner.run();
    return runner.rows();
}

}  // namespace tarvel::search
