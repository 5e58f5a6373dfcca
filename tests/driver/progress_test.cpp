// The progress line: on standard error when that is a terminal, nowhere otherwise;
// standard output, the result table and the status the same either way.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace {

struct pty_run {
    int exit_code = -1;
    std::string out, terminal;
};

// Runs the driver in `dir` with its standard error on a pseudo-terminal.
pty_run run_with_terminal(const fs::path& dir) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    int out_pipe[2];
    if (pipe(out_pipe) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(slave, 2);
        const int null_in = open("/dev/null", O_RDONLY);
        dup2(null_in, 0);
        close(master);
        close(out_pipe[0]);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl(DRIVER_EXE, DRIVER_EXE, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    close(out_pipe[1]);
    pty_run r;
    int fds[2] = {out_pipe[0], master};
    char buf[4096];
    while (fds[0] >= 0 || fds[1] >= 0) {
        pollfd p[2];
        int n = 0;
        for (int fd : fds)
            if (fd >= 0) p[n++] = {fd, POLLIN, 0};
        if (poll(p, static_cast<nfds_t>(n), -1) < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (p[i].revents == 0) continue;
            const ssize_t got = read(p[i].fd, buf, sizeof buf);
            const bool is_out = p[i].fd == fds[0];
            if (got > 0) {
                (is_out ? r.out : r.terminal).append(buf, static_cast<std::size_t>(got));
            } else {  // end of output (EIO on the terminal once the child is gone)
                close(p[i].fd);
                fds[is_out ? 0 : 1] = -1;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void lay_out(const fs::path& dir) {
    testsupport::copy_tree(fs::path(SOURCE_DIR) / "examples" / "inventry", dir / "inventry");
    fs::create_directories(dir / "lib");
    fs::copy_file(ENGINE_EXE, dir / "lib" / "Tarvel_core");
    fs::copy_file(fs::path(SOURCE_DIR) / "data" / "ondrel_table.dat", dir / "lib" / "ondrel_table.dat");
}

TEST(ProgressLine, OnATerminalOnlyAndNothingElseChanges) {
    testsupport::scratch_dir with_tty, without;
    lay_out(with_tty.path());
    lay_out(without.path());
    const pty_run t = run_with_terminal(with_tty.path());
    const auto plain = testsupport::run_program(without.path(), DRIVER_EXE, {});

    EXPECT_EQ(t.exit_code, 0);
    EXPECT_EQ(plain.exit_code, 0);
    EXPECT_EQ(t.out, plain.out);
    EXPECT_EQ(testsupport::slurp(with_tty / "result.txt"), testsupport::slurp(without / "result.txt"));
    EXPECT_EQ(plain.err, "");  // no terminal, no line

    // The sample catalogue gives 432 pairs: the line counts them and is cleared.
    EXPECT_NE(t.terminal.find("pairs 1 of 432"), std::string::npos) << t.terminal;
    EXPECT_NE(t.terminal.find("pairs/s"), std::string::npos);
    const std::string clear = "\r\033[K";
    ASSERT_GE(t.terminal.size(), clear.size());
    EXPECT_EQ(t.terminal.substr(t.terminal.size() - clear.size()), clear);
    EXPECT_EQ(t.terminal.find('\n'), std::string::npos);  // one line, redrawn in place
}

}  // namespace
