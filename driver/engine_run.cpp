#include "engine_run.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "settings.h"

extern char** environ;

namespace {

bool is_shell_safe(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '.' || c == '/' || c == '-';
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

constexpr mode_t k_log_mode = 0666;  // narrowed by the umask

}  // namespace

std::string shell_word(std::string_view word) {
    bool safe = !word.empty();
    for (const char c : word) safe = safe && is_shell_safe(c);
    if (safe) return std::string(word);
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::string engine_command_text(const std::string& master_state, const std::string& slave_state,
                                const std::string& log_path) {
    return std::string(COMPUTE_CMD) + " " + shell_word(master_state) + " " +
           shell_word(slave_state) + " > " + shell_word(log_path);
}

bool run_engine(const std::string& engine, const std::string& master_state,
                const std::string& slave_state, const std::string& log_path) {
    spawn_actions actions;
    if (!actions.ok()) return false;
    if (posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, log_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, k_log_mode) != 0) {
        return false;
    }
    std::string arg0 = engine, arg1 = master_state, arg2 = slave_state;
    char* const argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};

    // Whatever the driver has printed so far comes before anything the child
    // might inherit in a buffer.
    std::fflush(stdout);
    pid_t pid = 0;
    if (posix_spawn(&pid, engine.c_str(), actions.get(), nullptr, argv, environ) != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
