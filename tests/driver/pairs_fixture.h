// Shared by the pair run, result table and comparison tests: running a stage of
// the driver inside a scratch directory (the driver's paths are relative to
// where it runs), and laying out the work directory and the installed lib/
// directory there.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/support/files.h"
#include "tarvel/io/result_rows.h"
#include "tarvel/run/run_context.h"
#include "tarvel/search/target_table.h"
#include "tarvel/text/leading_integer.h"
#include "tarvel/text/line_reader.h"
#include "tests/support/core_names.h"

namespace pairs_fixture {

// Makes `dir` the working directory for the life of the object (the driver's
// paths are relative to it), then goes back.
class scoped_cwd {
public:
    explicit scoped_cwd(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~scoped_cwd() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    scoped_cwd(const scoped_cwd&) = delete;
    scoped_cwd& operator=(const scoped_cwd&) = delete;

private:
    std::filesystem::path old_;
};

struct stage_result {
    int exit_code = 0;  // 0, or the status of the error that ended it
    std::string out;    // its messages, the error's last
};

// Runs `fn(message_sink&)` in directory `dir` as the driver's entry point runs
// a stage: a driver_error ends it, its message after the others, its status.
template <class Fn>
stage_result run_in_dir(const std::filesystem::path& dir, Fn&& fn) {
    const scoped_cwd cwd(dir);
    string_sink out;
    stage_result r;
    try {
        fn(out);
    } catch (const driver_error& e) {
        out.write(e.what());
        r.exit_code = e.status();
    }
    r.out = out.text();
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

// The target of scene `id` whose scene summary file holds `summary` (empty: none), as
// the pair runs take it from a file laid out by hand: the summary's values by its
// reader, the date from the first eight characters of line 1, the track from lines
// 4, 6 and 11. (The engine processes read the state files; no state is taken here.)
inline target target_of_summary(const std::string& id, const std::string& summary) {
    target t;
    t.id = id;
    t.summary = parse_scene_summary(summary);
    std::size_t pos = 0;
    std::string line;
    for (int n = 1; n <= 11 && tarvel::next_line(summary, pos, line, k_work_line_max); ++n) {
        if (n == 1) t.date = tarvel::leading_long(std::string_view(line).substr(0, 8));
        if (n == 4 || n == 6 || n == 11) t.track += line;
    }
    return t;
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
