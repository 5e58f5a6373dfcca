// The pair runs from memory: targets grouped by track, one engine process in
// batch mode for every pair, the result table written in large blocks. What a
// user sees (standard output, the result table, the files left in ./work) is
// byte for byte what the one-process-per-pair way gives, failures included.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <unordered_set>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "batch_engine.h"
#include "engine_run.h"
#include "line_io.h"
#include "ondrel.h"
#include "pairs.h"
#include "progress.h"
#include "result.h"
#include "settings.h"
#include "target_memory.h"
#include "targets.h"

bool plain_pair_runs = false;

namespace {


// Requests in flight at most: their replies (a few dozen bytes each) always fit
// the pipe, so the engine never waits on the driver while the driver writes. When
// the window is full, the older half of the replies is taken in one go, so that
// requests and replies move in blocks rather than one by one.
constexpr std::size_t k_window = 1024;
// The result table is written in blocks of about this size.
constexpr std::size_t k_block = 1 << 20;

__attribute__((format(printf, 2, 3))) void append(std::string& out, const char* fmt, ...) {
    char small[512];
    std::va_list args;
    va_start(args, fmt);
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
    } else if (n > 0) {
        const std::size_t old = out.size();
        out.resize(old + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data() + old, static_cast<std::size_t>(n) + 1, fmt, again);
        out.resize(old + static_cast<std::size_t>(n));
    }
    va_end(again);
}

// Standard output and the result table, collected and written together. Each
// row remembers how much standard output came before it, so that a row that
// cannot be written ends the run with exactly the messages of the one-at-a-time
// way: those up to that row's pair, then the write failure.
class run_output {
public:
    explicit run_output(const std::string& result_path) : path_(result_path) {}
    ~run_output() {
        if (fd_ >= 0) ::close(fd_);
    }

    std::string& out() { return out_; }
    const std::string& path() const { return path_; }

    void add_row(const std::string& row) {
        if (fd_ < 0) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
            if (fd_ < 0) fail_output();
        }
        rows_ += row;
        marks_.push_back({rows_.size(), out_.size()});
        if (rows_.size() >= k_block) commit();
    }

    // Writes what was collected.
    void commit() {
        const off_t start = rows_.empty() ? 0 : ::lseek(fd_, 0, SEEK_END);
        std::size_t done = 0;
        while (done < rows_.size()) {
            const ssize_t n = ::write(fd_, rows_.data() + done, rows_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The first row not written whole: it is taken back, so the rows
                // before it stay whole; its messages stand, then the failure.
                std::size_t kept = 0;
                for (const mark& m : marks_) {
                    if (m.row_end > done) {
                        out_.resize(m.out_end);
                        break;
                    }
                    kept = m.row_end;
                }
                if (start >= 0 && ::ftruncate(fd_, start + static_cast<off_t>(kept)) != 0) {
                    // Nothing more can be done for the file; the failure is reported below.
                }
                fail_output();
            }
            done += static_cast<std::size_t>(n);
        }
        rows_.clear();
        marks_.clear();
        flush_out();
    }

    // Writes what was collected and ends the driver with `status`.
    [[noreturn]] void end(int status) {
        commit();
        driver_exit(status);
    }

private:
    struct mark {
        std::size_t row_end;  // end of the row in rows_
        std::size_t out_end;  // end of the messages before it in out_
    };

    void flush_out() {
        std::fwrite(out_.data(), 1, out_.size(), stdout);
        std::fflush(stdout);
        out_.clear();
    }

    [[noreturn]] void fail_output() {
        append(out_, msg::result_output_open_fail, path_.c_str());
        flush_out();
        driver_exit(1);
    }

    std::string path_;
    int fd_ = -1;
    std::string out_, rows_;
    std::vector<mark> marks_;
};

// Observation modes by beam table number: each number is looked up in the table
// once, the first time a row needs it.
class mode_cache {
public:
    explicit mode_cache(run_output& output) : output_(output) {}
    const ondrel_entry& get(const std::string& tblno) {
        auto it = known_.find(tblno);
        if (it != known_.end()) return it->second;
        output_.commit();  // the table reader prints its own messages
        ondrel_entry e;
        if (ReadOndrelTable(tblno, e.pol, e.nadir, e.scan, e.rate) != 0) {
            std::printf(msg::result_ondrel_fail);
            driver_exit(1);
        }
        return known_.emplace(tblno, std::move(e)).first->second;
    }

private:
    run_output& output_;
    std::map<std::string, ondrel_entry> known_;
};

struct pair_ref {
    int master;           // target index of the master
    int slave;            // target index of the slave
    bool single = false;  // run by its own engine process (see pair_runner::add)
};

// Names in the work directory that end with ".log" before the pair runs start.
std::unordered_set<std::string> existing_logs() {
    std::unordered_set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(work_dir, ec)) {
        std::string name = e.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0) names.insert(std::move(name));
    }
    return names;
}

class pair_runner {
public:
    pair_runner(const std::string& result_file, const std::string* master_name, batch_engine& engine)
        : output_(result_file), modes_(output_), master_name_(master_name), engine_(engine) {}

    void add(int master, int slave) {
        // A pair whose log file name is already taken in the work directory (a
        // link, a file left over) is run as a single engine process writing into
        // it, exactly as the one-process-per-pair way does with that entry.
        if (!existing_logs_.empty() && existing_logs_.count(log_name(master, slave)) != 0) {
            in_flight_.push_back({master, slave, true});
        } else {
            engine_.queue(state_path(master), state_path(slave));
            in_flight_.push_back({master, slave});
        }
        if (in_flight_.size() >= k_window) {
            engine_.flush();
            while (in_flight_.size() > k_window / 2) complete_one();
        }
    }

    [[noreturn]] void finish() {
        engine_.flush();
        while (!in_flight_.empty()) complete_one();
        output_.commit();
        progress_clear();
        engine_.finish();
        remove_run_files();
        output_.out() += pairs_msg::pairs_finished;
        output_.end(0);
    }

private:
    const std::string& id(int i) const { return target_scene[static_cast<std::size_t>(i)]; }
    // In class M the master is named by the Scene_ID setting.
    const std::string& master_id(int i) const { return master_name_ ? *master_name_ : id(i); }
    std::string state_path(int i) const { return scene_file_path(id(i), "_prm.dat"); }
    std::string log_name(int master, int slave) const { return master_id(master) + "-" + id(slave) + ".log"; }
    std::string log_path(const pair_ref& p) const { return pair_log_path(master_id(p.master), id(p.slave)); }

    void run_single(const pair_ref& p, const std::string& log) {
        output_.commit();
        if (!run_engine(COMPUTE_CMD, state_path(p.master), state_path(p.slave), log)) {
            std::printf(pairs_msg::pairs_exec_fail, engine_command_text(state_path(p.master), state_path(p.slave), log).c_str());
            target_clear();
            driver_exit(1);
        }
        if (PrintResult(&count_, output_.path(), log, master_id(p.master), id(p.slave)) != 0) driver_exit(1);
        ++count_;
        progress_step();
    }

    void announce(const pair_ref& p, const std::string& log) {
        if (master_name_) {
            append(output_.out(), pairs_msg::pairs_cmd,
                   engine_command_text(state_path(p.master), state_path(p.slave), log).c_str());
        }
        append(output_.out(), pairs_msg::pairs_calc, master_id(p.master).c_str(), id(p.slave).c_str());
    }

    // A failed engine run: the pair log holds what the engine printed for the
    // pair, the run ends with the message naming the pair's command.
    static void write_log(const std::string& log, const std::string& printed) {
        std::ofstream f(log, std::ios::binary | std::ios::trunc);
        f << printed;
    }

    [[noreturn]] void engine_failed(const pair_ref& p, const std::string& log, const std::string& printed) {
        write_log(log, printed);
        output_.commit();
        append(output_.out(), pairs_msg::pairs_exec_fail,
               engine_command_text(state_path(p.master), state_path(p.slave), log).c_str());
        target_clear();
        output_.end(1);
    }

    void complete_one() {
        const pair_ref p = in_flight_.front();
        in_flight_.pop_front();
        const std::string log = log_path(p);
        announce(p, log);
        if (p.single) {
            run_single(p, log);
            return;
        }
        int status = 1;
        if (!engine_.receive(status, reply_) || status != 0) engine_failed(p, log, reply_);

        pair_log_values values = read_reply(reply_);
        for (int i = 0; i < values.missing_lines; ++i) append(output_.out(), msg::result_bad_format, log.c_str());
        if (const std::string* value = baseline_not_a_number(values)) {
            // The pair log stays for a look, as the engine would have left it.
            write_log(log, reply_);
            append(output_.out(), msg::result_not_a_number, value->c_str(), log.c_str());
            output_.end(1);
        }

        // The modes are looked up master first, then slave, as each row needs them.
        const scene_text& m = scene(p.master, master_id(p.master));
        const scene_text& s = scene(p.slave, id(p.slave));
        row_.clear();
        if (count_ == 1) row_ = result_header_row();
        append_result_row(row_, count_, values, m.track, m.time, s.time, m.block, s.block);
        output_.add_row(row_);
        ++count_;
        progress_step();
    }

    // The pieces of the result row that depend on one scene, made the first time
    // the scene is in a row.
    struct scene_text {
        std::string track, time, block;
    };
    const scene_text& scene(int i, const std::string& name) {
        scene_text& t = scenes_[static_cast<std::size_t>(i)];
        if (t.block.empty()) {
            const scene_summary& summary = target_records[static_cast<std::size_t>(i)].summary;
            const ondrel_entry& mode = modes_.get(summary.tblno);
            t.track = result_track_text(summary);
            t.time = result_time_text(summary);
            t.block = result_scene_text(name, summary, mode);
        }
        return t;
    }

    // The engine's two lines as the result table reads them from a pair log file.
    static pair_log_values read_reply(std::string& reply) {
        // Two whole lines of ordinary length read the same from a file and from the text.
        const std::size_t first = reply.find('\n');
        const bool plain_lines = first != std::string::npos && first < lineio::k_line_max &&
                                 reply.size() - first - 1 <= lineio::k_line_max && reply.back() == '\n' &&
                                 reply.find('\n', first + 1) == reply.size() - 1;
        if (plain_lines) return parse_pair_log(reply);
        const lineio::file_ptr f(reply.empty() ? std::fopen("/dev/null", "r")
                                               : fmemopen(reply.data(), reply.size(), "r"));
        return read_pair_log(f.get());
    }

    run_output output_;
    mode_cache modes_;
    std::vector<scene_text> scenes_ = std::vector<scene_text>(static_cast<std::size_t>(target_scene_num));
    const std::string* master_name_;
    batch_engine& engine_;
    std::unordered_set<std::string> existing_logs_ = existing_logs();
    std::deque<pair_ref> in_flight_;
    std::string reply_, row_;
    int count_ = 1;
};

// Whether every target is in memory, complete, so that the pairs can be run from
// memory exactly as from the files.
bool targets_in_memory(int targets) {
    if (static_cast<int>(target_records.size()) != targets || static_cast<int>(target_scene.size()) < targets)
        return false;
    return std::all_of(target_records.begin(), target_records.end(),
                       [](const target_record& r) { return r.complete; });
}

}  // namespace

void run_pairs(const std::string& result_file) {
    const int targets = target_scene_num;
    int master = -1;  // class M: the target whose scene files are the master's
    if (settings.com_class == CLASS_M) {
        for (int i = 0; i < targets && i < static_cast<int>(target_scene.size()); ++i)
            if (target_scene[static_cast<std::size_t>(i)] == settings.scene_id) master = i;
    }
    if (plain_pair_runs || !targets_in_memory(targets) || (settings.com_class == CLASS_M && master < 0))
        run_pairs_plain(result_file);
    // An engine that cannot be started, or knows only single pairs, is left to
    // the one-process-per-pair way, which reports it at the first pair as ever.
    batch_engine engine;
    if (!engine.start(COMPUTE_CMD)) run_pairs_plain(result_file);

    std::printf(pairs_msg::pairs_count, target_scene_num);
    { const std::ofstream emptied(result_file, std::ios::out | std::ios::trunc); }

    pair_runner runner(result_file, settings.com_class == CLASS_M ? &settings.scene_id : nullptr, engine);
    const auto date = [](int i) { return target_records[static_cast<std::size_t>(i)].date; };
    // Scenes of class AUTO pair only within their track: grouped by path,
    // direction and frame, each group in table order.
    std::unordered_map<std::string, std::vector<int>> tracks;
    if (settings.com_class == CLASS_AUTO)
        for (int i = 0; i < targets; ++i) tracks[target_records[static_cast<std::size_t>(i)].match_key].push_back(i);
    const auto for_each_pair = [&](auto&& run) {
        if (settings.com_class == CLASS_M) {
            for (int j = 0; j < targets; ++j)
                if (j != master_index) run(master, j);
        } else if (settings.com_class == CLASS_AUTO) {
            for (int i = 0; i < targets; ++i)
                for (const int j : tracks[target_records[static_cast<std::size_t>(i)].match_key])
                    if (j != i && date(j) <= date(i)) run(i, j);
        } else {
            for (int i = 0; i < targets; ++i)
                for (int j = 0; j < targets; ++j)
                    if (j != i && date(j) <= date(i)) run(i, j);
        }
    };
    long long planned = 0;
    if (isatty(STDERR_FILENO) == 1) for_each_pair([&](int, int) { ++planned; });
    progress_start(planned);
    for_each_pair([&](int i, int j) { runner.add(i, j); });
    runner.finish();
}
