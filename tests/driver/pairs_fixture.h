// Shared by the pair run, result table and comparison tests: running a piece of
// the driver in a child process inside a scratch directory (the driver ends
// itself with exit() and uses paths relative to where it runs), and laying out
// the work directory and the installed lib/ directory there.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files.h"

namespace pairs_fixture {

struct child_result {
    int exit_code = -1;   // status when the child exited, else -1
    int term_signal = 0;  // signal that ended it, else 0
    std::string out;      // its standard output
};

// Runs `fn` in a forked child whose working directory is `dir` and whose
// standard output is collected. A child that returns from `fn` exits with 0.
template <class Fn>
child_result run_in_child(const std::filesystem::path& dir, Fn&& fn) {
    std::fflush(stdout);
    std::FILE* capture = std::tmpfile();
    if (capture == nullptr) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || dup2(fileno(capture), STDOUT_FILENO) < 0) _exit(120);
        fn();
        std::fflush(stdout);
        _exit(0);
    }
    child_result r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) r.term_signal = WTERMSIG(status);
    }
    std::rewind(capture);
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, capture)) > 0) r.out.append(buf, n);
    std::fclose(capture);
    return r;
}

// One target scene as its scene summary file describes it.
struct scene {
    std::string id;
    std::string datetime = "20200115123456789";  // line 1
    std::string path_no = "57";
    std::string direction = "A";
    std::string frame = "2900";
    std::string tblno = "7";
    std::string lat = "35.12345";
    std::string lon = "139.12345";
    std::string mode = "FBS";
    std::string orbit = "G";
    std::string yaw = "ON";
};

inline std::string pad(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The twelve lines that target selection writes for `s`.
inline std::string summary_text(const scene& s) {
    return s.datetime + "\n" + pad(s.lat, 7) + "\n" + pad(s.lon, 8) + "\n" + pad(s.path_no, 3) +
           "\n" + pad(s.tblno, 3) + "\n" + s.direction + "\n" + pad(s.id, 15) + "\n" +
           pad(s.mode, 3) + "\n" + s.orbit + "\n" + "34.3\n" + pad(s.frame, 4) + "\n" +
           pad(s.yaw, 3) + "\n";
}

inline std::string state_text(const scene& s) {
    return s.tblno + "\n  -3929.455000\n   3313.142000\n   4255.812000\n -5.117000\n" +
           " -1.712000\n -3.393000\n";
}

// A small observation mode table covering the beam table numbers used here.
inline constexpr char k_mode_table[] =
    "7,FBS,HH,1,34.3\n"
    "18,WB1,HH,5,20.1\n"
    "19,WB2,HH+HV,5,26.1\n"
    "24,PLR,HH+HV+VH+VV,1,13.8\n";

// Writes both scene files of every scene, the inventory list file and the mode
// table under `root`.
inline void lay_out(const std::filesystem::path& root, const std::vector<scene>& scenes) {
    std::filesystem::create_directories(root / "work");
    std::filesystem::create_directories(root / "lib");
    for (const scene& s : scenes) {
        testsupport::write_file(root / "work" / (s.id + "_cmp.dat"), summary_text(s));
        testsupport::write_file(root / "work" / (s.id + "_prm.dat"), state_text(s));
    }
    testsupport::write_file(root / "work" / "inventry.lst", "./inventry/a.csv\n");
    testsupport::write_file(root / "lib" / "ondrel_table.dat", k_mode_table);
}

// Installs `script` as the engine lib/Tarvel_core under `root`.
inline void install_engine(const std::filesystem::path& root, const std::string& script) {
    const auto path = root / "lib" / "Tarvel_core";
    testsupport::write_file(path, script);
    chmod(path.c_str(), 0755);
}

// Names of the entries of a directory, sorted.
inline std::vector<std::string> entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pairs_fixture
