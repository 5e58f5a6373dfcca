#include "tarvel/search/engine_client.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <deque>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tarvel/io/result_rows.h"
#include "tarvel/run/paths.h"
#include "tarvel/run/text.h"
#include "tarvel/io/batch_protocol.h"

extern char** environ;

namespace tarvel::search {

namespace {

constexpr int k_greeting_wait_ms = 10000;
constexpr std::size_t k_read_block = 1 << 16;
// Requests in flight at most: their replies (a few dozen bytes each) always fit
// the pipe, so the engine never waits on the driver while the driver writes.
constexpr std::size_t k_window = 1024;
constexpr mode_t k_log_mode = 0666;  // narrowed by the umask

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Waits for a child; its wait status, or -1.
int wait_child(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// Owns a posix_spawn file action list.
class spawn_actions {
public:
    spawn_actions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~spawn_actions() {
        if (ok_) posix_spawn_file_actions_destroy(&actions_);
    }
    spawn_actions(const spawn_actions&) = delete;
    spawn_actions& operator=(const spawn_actions&) = delete;
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

// The first lines of a pair log file, as the result rows read them.
std::string read_log_head(const std::string& path, bool& opened) {
    const file_ptr f(std::fopen(path.c_str(), "r"));
    opened = f != nullptr;
    std::string text, line;
    if (!f) return text;
    for (int i = 0; i < k_engine_output_lines && read_line(f.get(), line, k_work_line_max); ++i) {
        text += line;
        if (text.back() != '\n') text.push_back('\n');
    }
    return text;
}

// The option words of every request of the batch engine: the run's, and --values.
std::vector<std::string> with_values(std::vector<std::string> words) {
    words.emplace_back(tarvel::k_values_option);
    return words;
}

// How often a wait for the engine looks whether the run is asked to stop.
constexpr int k_stop_check_ms = 100;

// One engine process for every pair.
class batch_client final : public engine_client {
public:
    batch_client(const run_context& ctx, const std::vector<std::string>& options)
        : ctx_(ctx), option_field_(tarvel::option_field(with_values(options))) {}
    ~batch_client() override { stop(); }

    // Starts `engine --batch`; false when it cannot be started or does not greet.
    bool start(const std::string& engine) {
        // Requests travel over a socket so that a write to an engine that has
        // ended fails with an error instead of a signal (MSG_NOSIGNAL); replies
        // over a pipe.
        int requests[2], replies[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requests) != 0) return false;
        if (::pipe2(replies, O_CLOEXEC) != 0) {
            ::close(requests[0]);
            ::close(requests[1]);
            return false;
        }
        spawn_actions actions;
        if (actions.ok()) {
            posix_spawn_file_actions_adddup2(actions.get(), requests[1], STDIN_FILENO);
            posix_spawn_file_actions_adddup2(actions.get(), replies[1], STDOUT_FILENO);
        }
        std::string arg0 = engine, arg1 = tarvel::k_batch_option;
        char* const argv[] = {arg0.data(), arg1.data(), nullptr};
        pid_t pid = -1;
        const int rc = actions.ok() ? ::posix_spawn(&pid, engine.c_str(), actions.get(), nullptr, argv, environ) : -1;
        ::close(requests[1]);
        ::close(replies[1]);
        if (rc != 0) {
            ::close(requests[0]);
            ::close(replies[0]);
            return false;
        }
        pid_ = pid;
        to_engine_ = requests[0];
        from_engine_ = replies[0];

        const std::size_t want = sizeof tarvel::k_batch_greeting - 1;
        while (inbox_.size() < want) {
            if (!fill(k_greeting_wait_ms)) break;
        }
        if (inbox_.compare(0, want, tarvel::k_batch_greeting) != 0) {
            stop();
            return false;
        }
        inbox_pos_ = want;
        return true;
    }

    std::size_t window() const override { return k_window; }

    void send(const engine_request& r) override {
        master_path_.assign(work_dir).append(DELIMETER_CHAR).append(r.master_id).append(STATE_SUFFIX);
        slave_path_.assign(work_dir).append(DELIMETER_CHAR).append(r.slave_id).append(STATE_SUFFIX);
        tarvel::append_request(outbox_, option_field_, master_path_, slave_path_);
    }

    engine_reply receive() override {
        flush();
        engine_reply reply;
        int status = 1;
        reply.ok = read_frame(status, reply.text) && status == 0;
        if (reply.ok) {
            // The pair's numbers exactly (--values); a frame of another size is no reply.
            reply.result = tarvel::read_values(reply.text);
            reply.ok = reply.result.has_value();
            if (reply.ok) reply.text.clear();
        }
        return reply;
    }

    void finish() override {
        if (pid_ <= 0) return;
        flush();
        close_fd(to_engine_);
        close_fd(from_engine_);
        (void)wait_child(pid_);
        pid_ = -1;
    }

private:
    // Sends the queued requests; an engine that no longer takes them shows in
    // its replies.
    void flush() {
        std::size_t sent = 0;
        while (sent < outbox_.size()) {
            const ssize_t n = ::send(to_engine_, outbox_.data() + sent, outbox_.size() - sent, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        outbox_.clear();
    }

    // Reads more of the replies; false at their end (or after `timeout_ms`).
    // Throws run_interrupted when the run is asked to stop while it waits.
    bool fill(int timeout_ms = -1) {
        int waited = 0;
        for (;;) {
            ctx_.check_stop();
            pollfd p{from_engine_, POLLIN, 0};
            const int step = timeout_ms < 0 ? k_stop_check_ms : std::min(k_stop_check_ms, timeout_ms - waited);
            const int ready = ::poll(&p, 1, step);
            if (ready > 0) break;
            if (ready < 0 && errno != EINTR) return false;
            if (ready == 0) waited += step;
            if (timeout_ms >= 0 && waited >= timeout_ms) return false;
        }
        if (inbox_pos_ > 0) {
            inbox_.erase(0, inbox_pos_);
            inbox_pos_ = 0;
        }
        const std::size_t old = inbox_.size();
        inbox_.resize(old + k_read_block);
        for (;;) {
            const ssize_t n = ::read(from_engine_, inbox_.data() + old, k_read_block);
            if (n < 0 && errno == EINTR) continue;
            inbox_.resize(old + (n > 0 ? static_cast<std::size_t>(n) : 0));
            return n > 0;
        }
    }

    // The next frame. False when the engine ended (or broke the framing)
    // before a whole reply; `text` then holds whatever it sent of it.
    bool read_frame(int& status, std::string& text) {
        text.clear();
        std::size_t eol;
        while ((eol = inbox_.find('\n', inbox_pos_)) == std::string::npos) {
            if (!fill()) return rest(text);
        }
        tarvel::frame_header header;
        const bool framed = tarvel::read_frame_header(std::string_view(inbox_).substr(inbox_pos_, eol - inbox_pos_), header);
        inbox_pos_ = eol + 1;
        if (!framed) return false;
        while (inbox_.size() - inbox_pos_ < header.length) {
            if (!fill()) return rest(text);
        }
        text.assign(inbox_, inbox_pos_, header.length);
        inbox_pos_ += header.length;
        status = header.status;
        return true;
    }

    bool rest(std::string& text) {
        text.assign(inbox_, inbox_pos_);
        inbox_pos_ = inbox_.size();
        return false;
    }

    void stop() {
        close_fd(to_engine_);
        close_fd(from_engine_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            (void)wait_child(pid_);
        }
        pid_ = -1;
    }

    const run_context& ctx_;
    std::string option_field_;
    std::string master_path_, slave_path_;  // the last request's, their room reused
    pid_t pid_ = -1;
    int to_engine_ = -1;
    int from_engine_ = -1;
    std::string outbox_;
    std::string inbox_;
    std::size_t inbox_pos_ = 0;
};

// One engine process per pair, for an engine that does not greet.
class process_per_pair_client final : public engine_client {
public:
    process_per_pair_client(std::string engine, run_context& ctx, std::vector<std::string> options)
        : engine_(std::move(engine)), ctx_(ctx), options_(std::move(options)) {}

    std::size_t window() const override { return 1; }
    void send(const engine_request& r) override { queued_.push_back(r); }

    engine_reply receive() override {
        const engine_request r = queued_.front();
        queued_.pop_front();
        engine_reply reply;
        reply.log_written = true;
        ctx_.check_stop();
        const std::string log = pair_log_path(r.master_id, r.slave_id);
        ctx_.files.add_log(log);
        reply.ok = run_engine(engine_, scene_file_path(r.master_id, STATE_SUFFIX), scene_file_path(r.slave_id, STATE_SUFFIX),
                              log, options_);
        ctx_.check_stop();
        if (reply.ok) {
            bool opened = false;
            reply.text = read_log_head(log, opened);
            reply.log_unreadable = !opened;
        }
        return reply;
    }

    void finish() override {}

private:
    std::string engine_;
    run_context& ctx_;
    std::vector<std::string> options_;
    std::deque<engine_request> queued_;
};

}  // namespace

std::unique_ptr<engine_client> start_engine(const std::string& engine, run_context& ctx,
                                            const std::vector<std::string>& options) {
    auto batch = std::make_unique<batch_client>(ctx, options);
    if (batch->start(engine)) return batch;
    return std::make_unique<process_per_pair_client>(engine, ctx, options);
}

std::string engine_command_text(const std::string& master_state, const std::string& slave_state,
                                const std::string& log_path, const std::vector<std::string>& options) {
    std::string text(COMPUTE_CMD);
    for (const std::string& word : options) (text += ' ') += shell_word(word);
    return text + " " + shell_word(master_state) + " " + shell_word(slave_state) + " > " + shell_word(log_path);
}

bool run_engine(const std::string& engine, const std::string& master_state, const std::string& slave_state,
                const std::string& log_path, const std::vector<std::string>& options) {
    spawn_actions actions;
    if (!actions.ok()) return false;
    if (posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, log_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, k_log_mode) != 0) {
        return false;
    }
    std::vector<std::string> args{engine};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(master_state);
    args.push_back(slave_state);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, engine.c_str(), actions.get(), nullptr, argv.data(), environ) != 0) return false;
    const int status = wait_child(pid);
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tarvel::search
