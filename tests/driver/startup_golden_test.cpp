// Golden runs of the built driver in a fresh directory: standard output and exit
// status, byte for byte, for the start-up (arguments, run parameter file, defaults
// and term conditions).
//
// Case directories tests/driver/cases/<name>/ hold:
//   note                   what the case guards (one line)
//   args                   the arguments, one a line (absent or empty: none)
//   in/                    files copied into the run directory
//   expected/stdout        the whole standard output, or instead
//   expected/stdout_prefix the start of it, for runs that go on past start-up
//   expected/exit_code     the exit status (optional with stdout_prefix)
// tools/update_golden.sh rewrites the expected files from the built program.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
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

// Runs the built driver as a child process and compares what it prints, its error output and how
// it ends with stored expectations. Cases come from two sources, directories read by load_cases
// and rows of the k_term_cases table, and both are turned into a golden_case and handed to
// check_case. That function fills a scratch directory, runs the program there and returns any
// output past an expected prefix, so the caller can test the remainder. The work directory tests
// call the program directly, because they look at what a run leaves on disk or at text that must
// be absent. Each run gets its own scratch directory, so no case depends on another.
struct golden_case {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    fs::path input_dir;                                       // copied when not empty
    std::string stdout_text;
    // When set, stdout_text is only the start of the output and whatever follows is returned by
    // check_case instead of failing the comparison.
    bool prefix_only = false;
    // Left empty, the exit status is not checked at all, which differs from expecting 0.
    std::optional<int> exit_code;
};

// A file that is absent leaves the stream failed, so the loop never runs and the list is empty. An
// empty line inside the file becomes an empty argument, while the newline that ends the last line
// adds none.
std::vector<std::string> read_args(const fs::path& file) {
    std::vector<std::string> args;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) args.push_back(line);
    return args;
}

std::vector<golden_case> load_cases(const fs::path& dir) {
    std::vector<golden_case> cases;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_directory()) continue;
        const fs::path& d = entry.path();
        golden_case c;
        c.name = d.filename().string();
        c.args = read_args(d / "args");
        if (fs::is_directory(d / "in")) c.input_dir = d / "in";
        // A whole-output file wins when both kinds are present; the prefix file is then not read.
        if (fs::exists(d / "expected" / "stdout")) {
            c.stdout_text = slurp(d / "expected" / "stdout");
        } else {
            c.stdout_text = slurp(d / "expected" / "stdout_prefix");
            c.prefix_only = true;
        }
        // std::stoi ignores the newline after the number, but throws on a file without a leading
        // number, which fails the test that loads the cases.
        if (fs::exists(d / "expected" / "exit_code"))
            c.exit_code = std::stoi(slurp(d / "expected" / "exit_code"));
        cases.push_back(std::move(c));
    }
    // Directory iteration has no specified order, so sorting by name keeps the order of runs and
    // failure reports the same everywhere.
    std::sort(cases.begin(), cases.end(),
              [](const golden_case& a, const golden_case& b) { return a.name < b.name; });
    return cases;
}

// Runs the case in a fresh directory and returns the rest of the output after the
// expected part (empty for a whole-output case).
std::string check_case(const golden_case& c) {
    SCOPED_TRACE(c.name);
    scratch_dir work;
    // The tree is copied first, so an entry of files with the same name is written after the
    // copied one.
    if (!c.input_dir.empty()) testsupport::copy_tree(c.input_dir, work.path());
    for (const auto& [name, content] : c.files) write_file(work / name, content);

    const auto r = run_program(work.path(), DRIVER_EXE, c.args);
    // Checked apart from the exit status, since a case without an expected status must still not
    // be ended by a signal.
    EXPECT_EQ(r.term_signal, 0);
    EXPECT_EQ(r.err, "");
    if (c.exit_code) {
        EXPECT_EQ(r.exit_code, *c.exit_code);
    }
    if (!c.prefix_only) {
        EXPECT_EQ(r.out, c.stdout_text);
        return {};
    }
    // Output shorter than the prefix makes substr return all of it, so this reports a mismatch and
    // does not throw.
    EXPECT_EQ(r.out.substr(0, c.stdout_text.size()), c.stdout_text);
    // The size test is needed because a failed EXPECT_EQ does not stop the function, and substr
    // throws when its start lies beyond the end of a short output.
    return r.out.size() > c.stdout_text.size() ? r.out.substr(c.stdout_text.size()) : std::string{};
}

TEST(DriverGolden, CaseDirectories) {
    const auto cases = load_cases(fs::path(TESTS_DIR) / "driver" / "cases");
    // Without this an empty case directory would pass with nothing run.
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) check_case(c);
}

// ---- Term conditions: a table of run parameter files through every branch ----

constexpr char k_defaults[] =
    "MESSAGE : start with argument(s) p.txt\n"
    "MESSAGE : Inventry_Dir is set to directory './inventry'\n"
    "MESSAGE : Out_File is set to './result.txt'\n"
    "MESSAGE : Com_Class is set to ALL\n"
    "MESSAGE : A/D is set to A and D\n";

// One row of the table. For a failing row, after must be the complete rest of the output; for an
// accepted one it is only the next part, and may be empty.
struct term_case {
    const char* name;
    const char* params;  // the run parameter file
    const char* after;   // what follows the default messages
    bool fails;          // status 1 after `after`; else the run goes on past start-up
};

// Dates are digits in the order year, month, day: 20201301 is month 13 of 2020, and 100000101 is 1
// January of year 10000. Rows with two faults fix which one is reported first, such as the start
// before the end and the seasonal year before the seasonal day. 31 February is accepted, so the
// day is not held against the length of its month here. Messages ending in "and " have no newline
// because the output stops exactly there.
const term_case k_term_cases[] = {
    {"no term keys", "", "MESSAGE : No Term Conditions are set\n", false},
    {"contiguous and seasonal D", "TermCont_ST = 20200101\nTermSeasonD = 0401\n",
     "ERROR : TermCont_ST,TermCont_ED and TermSeasonY,TermSeasonD are exclusive KEYs\n", true},
    {"contiguous end and seasonal Y", "TermCont_ED = 20200101\nTermSeasonY = 2015\n",
     "ERROR : TermCont_ST,TermCont_ED and TermSeasonY,TermSeasonD are exclusive KEYs\n", true},
    {"negative start", "TermCont_ST = -1\n", "ERROR : invalid TermCont_ST = '-1' is specified\n", true},
    {"negative start before negative end", "TermCont_ST = -1\nTermCont_ED = -1\n",
     "ERROR : invalid TermCont_ST = '-1' is specified\n", true},
    {"negative end", "TermCont_ST = 20200101\nTermCont_ED = -20201231\n",
     "ERROR : invalid TermCont_ED = '-20201231' is specified\n", true},
    {"start after end", "TermCont_ST = 20210101\nTermCont_ED = 20201231\n",
     "ERROR : TermCont_ST is newer than TermCont_ED\n"
     "TermCont_ST = '20210101' and TermCont_ED = '20201231'\n",
     true},
    {"start after the open end", "TermCont_ST = 100000101\n",
     "ERROR : TermCont_ST is newer than TermCont_ED\n"
     "TermCont_ST = '100000101' and TermCont_ED = ''\n",
     true},
    {"start beyond every number", "TermCont_ST = 99999999999999999999999\n",
     "ERROR : TermCont_ST is newer than TermCont_ED\n"
     "TermCont_ST = '99999999999999999999999' and TermCont_ED = ''\n",
     true},
    {"start year", "TermCont_ST = 100000101\nTermCont_ED = 100000102\n",
     "ERROR : invalid year of TermCont_ST = '100000101' is specified\n", true},
    {"start written with dashes", "TermCont_ST = 2020-01-01\n",
     "ERROR : invalid month of TermCont_ST = '2020-01-01' is specified\n", true},
    {"start day 0", "TermCont_ST = 20200100\n",
     "ERROR : invalid day of TermCont_ST = '20200100' is specified\n", true},
    {"end alone", "TermCont_ED = 20201231\n",
     "ERROR : invalid month of TermCont_ST = '' is specified\n", true},
    {"end year", "TermCont_ST = 20200101\nTermCont_ED = 100001231\n",
     "ERROR : invalid year of TermCont_ED = '100001231' is specified\n", true},
    {"end month 13", "TermCont_ST = 20200101\nTermCont_ED = 20201301\n",
     "ERROR : invalid month of TermCont_ED = '20201301' is specified\n", true},
    {"end day 32", "TermCont_ST = 20200101\nTermCont_ED = 20201232\n",
     "ERROR : invalid day of TermCont_ED = '20201232' is specified\n", true},
    {"contiguous 31 February", "TermCont_ST = 20200231\nTermCont_ED = 20201231\n", "", false},
    {"contiguous open end", "TermCont_ST = 20200101\n", "", false},
    {"contiguous end 0", "TermCont_ST = 20200101\nTermCont_ED = 0\n", "", false},
    {"seasonal negative end year", "TermSeasonY = 2000--5\n",
     "ERROR : invalid TermSeasonY = '2000--5' is specified\n", true},
    {"seasonal Y2-Y1", "TermSeasonY = 2010-2000\n",
     "ERROR : start year of TermSeasonY is newer than end year\nTermSeasonY = '2010-2000' and ", true},
    {"seasonal year after the open end", "TermSeasonY = 10000\n",
     "ERROR : start year of TermSeasonY is newer than end year\nTermSeasonY = '10000' and ", true},
    {"seasonal Y", "TermSeasonY = 2015\n", "", false},
    {"seasonal -Y", "TermSeasonY = -2015\n", "", false},
    {"seasonal Y-", "TermSeasonY = 2015-\n", "", false},
    {"seasonal Y1-Y2", "TermSeasonY = 2000-2010\n", "", false},
    {"seasonal negative day", "TermSeasonD = 0401--1\n",
     "ERROR : invalid TermSeasonD = '0401--1' is specified\n", true},
    {"seasonal start month 13", "TermSeasonD = 1301\n",
     "ERROR : invalid month of TermSeasonD = '1301' is specified\n", true},
    {"seasonal start month 0", "TermSeasonD = 0015-0630\n",
     "ERROR : invalid month of TermSeasonD = '0015-0630' is specified\n", true},
    {"seasonal start day 32", "TermSeasonD = 0132\n",
     "ERROR : invalid day of TermSeasonD = '0132' is specified\n", true},
    {"seasonal end month 13", "TermSeasonD = 0101-1301\n",
     "ERROR : invalid month of TermSeasonD = '0101-1301' is specified\n", true},
    {"seasonal end day 0", "TermSeasonD = 0101-0100\n",
     "ERROR : invalid day of TermSeasonD = '0101-0100' is specified\n", true},
    {"seasonal year fault before day fault", "TermSeasonY = 2010-2000\nTermSeasonD = 1301\n",
     "ERROR : start year of TermSeasonY is newer than end year\nTermSeasonY = '2010-2000' and ", true},
    {"seasonal D range", "TermSeasonD = 0401-0630\n", "", false},
    {"seasonal D start", "TermSeasonD = 0401\n", "", false},
    {"seasonal D end", "TermSeasonD = -0630\n", "", false},
    {"seasonal D over the new year", "TermSeasonY = 2015-2016\nTermSeasonD = 1101-0228\n", "", false},
};

TEST(DriverGolden, TermConditions) {
    for (const term_case& t : k_term_cases) {
        SCOPED_TRACE(t.name);
        golden_case c;
        c.name = t.name;
        c.args = {"p.txt"};
        c.files = {{"p.txt", t.params}};
        c.stdout_text = std::string(k_defaults) + t.after;
        // A refused file ends the run, so its whole output is known; an accepted one goes on, so
        // only the start is compared and its exit status is left open.
        c.prefix_only = !t.fails;
        if (t.fails) c.exit_code = 1;
        // For a failing row this is empty and the next check holds trivially. For the row without
        // term keys, the message naming the term conditions is part of the prefix and so is
        // already cut off.
        const std::string rest = check_case(c);
        // A term that is accepted prints nothing more of its own.
        EXPECT_EQ(rest.find("Term"), std::string::npos) << rest;
    }
}

// ---- The work directory ----

TEST(DriverGolden, WorkDirectory) {
    struct row {
        const char* name;
        std::vector<std::string> args;
        bool created;
    };
    // The directory is expected even when the parameter file cannot be opened, so it is made
    // before that file is read, whereas a wrong argument count or a 256-character argument is
    // refused before anything is created.
    const row rows[] = {
        {"missing run parameter file", {"nope.txt"}, true},
        {"usage", {"a", "b", "c"}, false},
        {"argument too long", {std::string(256, 'p')}, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scratch_dir work;
        // The result is dropped on purpose: only the directory left behind matters to this test.
        run_program(work.path(), DRIVER_EXE, r.args);
        EXPECT_EQ(fs::is_directory(work / "work"), r.created);
    }
}

TEST(DriverGolden, WorkDirectoryThatCannotBeMadeIsNotReportedHere) {
    scratch_dir work;
    // A regular file holding the name makes it impossible to create the directory. The whole
    // output is compared below, so the only error allowed is the one about the parameter file.
    write_file(work / "work", "a file where the work directory belongs\n");
    const auto r = run_program(work.path(), DRIVER_EXE, {"nope.txt"});
    EXPECT_EQ(r.out, "MESSAGE : start with argument(s) nope.txt\n"
                     "ERROR : cannot open file 'nope.txt'\n");
    EXPECT_EQ(r.exit_code, 1);
}

TEST(DriverGolden, NoArgumentsIsClassAutoWithoutSettingMessages) {
    scratch_dir work;
    const auto r = run_program(work.path(), DRIVER_EXE, {});
    EXPECT_TRUE(fs::is_directory(work / "work"));
    EXPECT_EQ(r.err, "");
    // Each text belongs to the messages a run with a parameter file prints, so finding one means
    // the settings were announced; the output is shown on failure.
    for (const char* absent : {"start with argument", "is set to", "Term"})
        EXPECT_EQ(r.out.find(absent), std::string::npos) << absent << " in\n" << r.out;
}

}  // namespace
