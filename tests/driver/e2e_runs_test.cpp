// Whole runs of the installed layout: the built driver with the built engine at
// ./lib/Tarvel_core and the shipped observation mode table at ./lib/ondrel_table.dat,
// in a fresh directory per case. Standard output, exit status, the files named under
// expected/files/ and the entries left in ./work are compared byte for byte.
//
// Case directories tests/driver/runs/<name>/ hold:
//   note                  what the case guards
//   args                  the driver's arguments, one a line (absent: none)
//   in/                   files copied into the run directory (inventry/, parameter files, ...)
//   no_engine, no_mode_table   present: leave that file out of ./lib
//   expected/stdout, expected/exit_code
//   expected/files/<path> files of the run directory after the run
//   expected/work         the names left in ./work, one a line, sorted
//   expected/absent       paths that must not exist after the run, one a line
//
// With TARVEL_UPDATE_GOLDEN=1 in the environment the test writes the expected files
// from the run instead of comparing (review the diff before committing).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::slurp;
using testsupport::write_file;

namespace {

std::vector<std::string> lines_of(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string work_listing(const fs::path& work) {
    std::vector<std::string> names;
    if (fs::is_directory(work))
        for (const auto& e : fs::directory_iterator(work)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& n : names) text += n + "\n";
    return text;
}

void lay_out_run_dir(const fs::path& case_dir, const fs::path& run) {
    if (fs::is_directory(case_dir / "in")) testsupport::copy_tree(case_dir / "in", run);
    fs::create_directories(run / "lib");
    if (!fs::exists(case_dir / "no_engine")) fs::copy_file(ENGINE_EXE, run / "lib" / "Tarvel_core");
    if (!fs::exists(case_dir / "no_mode_table"))
        fs::copy_file(fs::path(SOURCE_DIR) / "data" / "ondrel_table.dat", run / "lib" / "ondrel_table.dat");
}

void run_case(const fs::path& case_dir, bool update) {
    SCOPED_TRACE(case_dir.filename().string());
    scratch_dir run;
    lay_out_run_dir(case_dir, run.path());
    const auto r = run_program(run.path(), DRIVER_EXE, lines_of(case_dir / "args"));
    EXPECT_EQ(r.term_signal, 0);
    EXPECT_EQ(r.err, "");
    const fs::path expected = case_dir / "expected";
    if (update) {
        write_file(expected / "stdout", r.out);
        write_file(expected / "exit_code", std::to_string(r.exit_code) + "\n");
        write_file(expected / "work", work_listing(run / "work"));
        if (fs::is_directory(expected / "files"))
            for (const auto& e : fs::recursive_directory_iterator(expected / "files"))
                if (e.is_regular_file())
                    write_file(e.path(), slurp(run / fs::relative(e.path(), expected / "files")));
        return;
    }
    EXPECT_EQ(r.out, slurp(expected / "stdout"));
    EXPECT_EQ(std::to_string(r.exit_code) + "\n", slurp(expected / "exit_code"));
    EXPECT_EQ(work_listing(run / "work"), slurp(expected / "work"));
    if (fs::is_directory(expected / "files")) {
        for (const auto& e : fs::recursive_directory_iterator(expected / "files")) {
            if (!e.is_regular_file()) continue;
            const fs::path rel = fs::relative(e.path(), expected / "files");
            SCOPED_TRACE(rel.string());
            EXPECT_EQ(slurp(run / rel), slurp(e.path()));
        }
    }
    for (const auto& path : lines_of(expected / "absent")) EXPECT_FALSE(fs::exists(run / path)) << path;
}

TEST(DriverRuns, CaseDirectories) {
    const char* env = std::getenv("TARVEL_UPDATE_GOLDEN");
    const bool update = env != nullptr && std::string(env) == "1";
    std::vector<fs::path> cases;
    for (const auto& e : fs::directory_iterator(fs::path(TESTS_DIR) / "driver" / "runs"))
        if (e.is_directory()) cases.push_back(e.path());
    std::sort(cases.begin(), cases.end());
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) run_case(c, update);
}

}  // namespace
