// A stopped or refused run never spoils the next one, and everyday command-line
// manners: runs stopped by a signal (in the middle of the pair runs, and while the
// scene files are made), one run at a time per work directory, a byte-order mark
// at the start of the input files, --help and --version.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "driver/driver_run.h"
#include "tests/support/files.h"
#include "tests/driver/pairs_fixture.h"
#include "tests/support/process.h"
#include "tests/support/core_names.h"

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::slurp;
using testsupport::write_file;

namespace {

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::stringstream s(text);
    for (std::string part; std::getline(s, part, sep);) parts.push_back(part);
    if (!text.empty() && text.back() == sep) parts.emplace_back();
    return parts;
}

std::string join(const std::vector<std::string>& parts) {
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? "," : "") + parts[i];
    return s;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A catalogue of `n` scenes of one track on distinct days, made from the first
// row of the sample catalogue; the run parameter file of class ALL on that track.
struct track_catalogue {
    std::string csv;
    std::string params;
};

track_catalogue one_track(int n) {
    std::ifstream in(fs::path(SOURCE_DIR) / "examples" / "inventry" / "scenes_001.csv");
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    const auto cols = split(header, ',');
    const auto col = [&](const char* name) {
        return static_cast<std::size_t>(std::find(cols.begin(), cols.end(), name) - cols.begin());
    };
    const auto first = split(row, ',');
    track_catalogue c;
    c.csv = header + "\n";
    for (int k = 0; k < n; ++k) {
        auto f = first;
        f[col("SCNID")] = "SC" + std::to_string(1000000 + k);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1990 + k / 336, 1 + k / 28 % 12, 1 + k % 28);
        f[col("SCN_CDATE")] = date;
        c.csv += join(f) + "\n";
    }
    c.params = "RSP = " + first[col("PATHNO")] + "\nCenter_Fram = " + first[col("CENFLMNO")] + "\nOpr_Mode = " +
               first[col("OPEMD")] + "\nTBL_No = " + first[col("TBLNO")] + "\n";
    return c;
}

// A run directory with the built engine, the shipped mode table, a catalogue
// and a run parameter file p.txt.
void lay_out(const fs::path& dir, const track_catalogue& c) {
    fs::create_directories(dir / "lib");
    fs::copy_file(ENGINE_EXE, dir / "lib" / "Tarvel_core");
    fs::copy_file(fs::path(SOURCE_DIR) / "data" / "ondrel_table.dat", dir / "lib" / "ondrel_table.dat");
    write_file(dir / "inventry" / "a.csv", c.csv);
    write_file(dir / "p.txt", c.params);
}

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    if (!fs::is_directory(dir)) return names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The driver running in the background, its standard output in a file.
class background_run {
public:
    background_run(const fs::path& dir, const std::vector<std::string>& args) : out_(dir / "stdout.txt") {
        std::vector<std::string> store{DRIVER_EXE};
        store.insert(store.end(), args.begin(), args.end());
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || chdir(dir.c_str()) != 0) _exit(120);
            std::vector<char*> argv;
            for (auto& a : store) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(DRIVER_EXE, argv.data());
            _exit(127);
        }
    }
    ~background_run() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    pid_t pid() const { return pid_; }
    void signal(int sig) const { ::kill(pid_, sig); }
    // Waits for the end: the exit status, or -1 when a signal ended it.
    int wait() {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool running() const {
        int status = 0;
        return waitpid(pid_, &status, WNOHANG) == 0;
    }
    std::string out() const { return slurp(out_); }

private:
    fs::path out_;
    pid_t pid_ = -1;
    bool waited_ = false;
};

// Polls until `ready` holds (true) or the run has ended or 60 s have passed.
template <class Pred>
bool wait_until(const background_run& run, Pred ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        if (!run.running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

bool result_started(const fs::path& file) {
    std::error_code ec;
    return fs::file_size(file, ec) > 0 && !ec;
}

// Checks that every line of a result table is a whole row: the header, then
// rows numbered 1, 2, ... with thirty fields each, the last line ended.
void expect_whole_rows(const std::string& table, long long rows) {
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.back(), '\n');
    const auto lines = lines_of(table);
    ASSERT_EQ(static_cast<long long>(lines.size()), rows + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(std::count(line.begin(), line.end(), ','), 29) << "line " << i + 1;
        if (i > 0) {
            ASSERT_EQ(std::stoll(line.substr(0, 8)), static_cast<long long>(i)) << "line " << i + 1;
        }
    }
}

constexpr int k_scenes = 400;  // 79800 pairs: the pair runs take a while

TEST(StoppedRuns, SignalDuringThePairRunsKeepsWholeRowsAndRemovesTheRunsFiles) {
    const track_catalogue cat = one_track(k_scenes);
    const long long all_rows = k_scenes * (k_scenes - 1) / 2;
    // The table of a run that is not stopped.
    scratch_dir full;
    lay_out(full.path(), cat);
    ASSERT_EQ(run_program(full.path(), DRIVER_EXE, {"p.txt"}).exit_code, 0);
    const std::string full_table = slurp(full / "result.txt");

    const struct {
        int sig;
        const char* name;
    } signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const auto& s : signals) {
        SCOPED_TRACE(s.name);
        scratch_dir dir;
        lay_out(dir.path(), cat);
        // Files of others in ./work: never touched.
        write_file(dir / "work" / "notes.txt", "mine\n");
        write_file(dir / "work" / "SC1000001-SC1000000.log.bak", "mine too\n");
        background_run run(dir.path(), {"p.txt"});
        ASSERT_TRUE(wait_until(run, [&] { return result_started(dir / "result.txt"); }))
            << "the run ended before its first rows: " << run.out();
        run.signal(s.sig);
        const int status = run.wait();
        EXPECT_EQ(status, 128 + s.sig);

        const auto out = lines_of(run.out());
        ASSERT_FALSE(out.empty());
        const std::string table = slurp(dir / "result.txt");
        const long long rows = static_cast<long long>(lines_of(table).size()) - 1;
        EXPECT_GT(rows, 0);
        EXPECT_LT(rows, all_rows);
        EXPECT_EQ(out.back(), std::string("ERROR : interrupted by ") + s.name + " : " + std::to_string(rows) +
                                  " row(s) written to './result.txt'");
        EXPECT_EQ(std::count(out.begin(), out.end(), "MESSAGE : finished"), 0);
        expect_whole_rows(table, rows);
        EXPECT_EQ(full_table.compare(0, table.size(), table), 0) << "the rows written are those of a full run";
        EXPECT_EQ(entries(dir / "work"), (std::vector<std::string>{"SC1000001-SC1000000.log.bak", "notes.txt"}));
        EXPECT_EQ(slurp(dir / "work" / "notes.txt"), "mine\n");

        // The next run finds nothing of the stopped one and gives the whole table.
        const auto again = run_program(dir.path(), DRIVER_EXE, {"p.txt"});
        EXPECT_EQ(again.exit_code, 0);
        EXPECT_EQ(again.out.find("WARNING"), std::string::npos);
        EXPECT_EQ(slurp(dir / "result.txt"), full_table);
    }
}

TEST(StoppedRuns, SignalWhileTheSceneFilesAreMadeRemovesThem) {
    // Class AUTO over many scenes: the selection writes two files per scene.
    const track_catalogue cat = one_track(40000);
    scratch_dir dir;
    lay_out(dir.path(), cat);
    write_file(dir / "result.txt", "the table of an earlier run\n");
    write_file(dir / "work" / "notes.txt", "mine\n");
    background_run run(dir.path(), {});
    ASSERT_TRUE(wait_until(run, [&] { return entries(dir / "work").size() > 200; }));
    run.signal(SIGTERM);
    EXPECT_EQ(run.wait(), 128 + SIGTERM);
    const auto out = lines_of(run.out());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "ERROR : interrupted by SIGTERM : 0 row(s) written to './result.txt'");
    EXPECT_EQ(std::count(out.begin(), out.end(), "MESSAGE : target scene count = 40000"), 0)
        << "stopped before the pair runs";
    EXPECT_EQ(entries(dir / "work"), (std::vector<std::string>{"notes.txt"}));
    EXPECT_EQ(slurp(dir / "result.txt"), "the table of an earlier run\n");
}

// A stop asked for before the first row (the flag a signal handler sets): the
// run stops at once, in process, and removes the inventory list file it made.
TEST(StoppedRuns, StopBeforeTheFirstRowLeavesNothing) {
    const track_catalogue cat = one_track(3);
    scratch_dir dir;
    lay_out(dir.path(), cat);
    const pairs_fixture::scoped_cwd cwd(dir.path());
    string_sink out;
    const volatile std::sig_atomic_t stop = SIGHUP;
    EXPECT_EQ(run_tarvel({"p.txt", "r.txt"}, out, &stop), 128 + SIGHUP);
    EXPECT_EQ(lines_of(out.text()).back(), "ERROR : interrupted by SIGHUP : 0 row(s) written to 'r.txt'");
    EXPECT_TRUE(entries(dir / "work").empty());
    EXPECT_FALSE(fs::exists(dir / "r.txt"));
}

// A scene summary file left in ./work by an earlier run: its scene is passed
// over with a warning that names it and says what to do.
TEST(StoppedRuns, LeftOverSummaryFileIsNamed) {
    const track_catalogue cat = one_track(3);
    scratch_dir dir;
    lay_out(dir.path(), cat);
    write_file(dir / "work" / "SC1000001_cmp.dat", "left over\n");
    const auto r = run_program(dir.path(), DRIVER_EXE, {"p.txt"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("WARNING : scene SC1000001 is passed over : its summary file ./work/SC1000001_cmp.dat "
                         "is left from an earlier run; remove it to include the scene\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("MESSAGE : target scene count = 2\n"), std::string::npos);
    EXPECT_EQ(entries(dir / "work"), (std::vector<std::string>{"SC1000001_cmp.dat"}));
}

TEST(OneRunAtATime, HeldLockRefusesTheRunNamingTheHolder) {
    const track_catalogue cat = one_track(3);
    scratch_dir dir;
    lay_out(dir.path(), cat);
    fs::create_directory(dir / "work");
    write_file(dir / "work" / "notes.txt", "mine\n");
    const int fd = ::open((dir / "work").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const auto r = run_program(dir.path(), DRIVER_EXE, {"p.txt", "r.txt"});
    ::close(fd);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "MESSAGE : start with argument(s) p.txt r.txt\n"
                     "ERROR : ./work is in use by another run (process " +
                         std::to_string(getpid()) + ")\n");
    EXPECT_EQ(entries(dir / "work"), (std::vector<std::string>{"notes.txt"}));
    EXPECT_FALSE(fs::exists(dir / "r.txt"));

    // Released: the next run goes ahead.
    EXPECT_EQ(run_program(dir.path(), DRIVER_EXE, {"p.txt", "r.txt"}).exit_code, 0);
}

TEST(OneRunAtATime, SecondRunIsRefusedAndTheFirstFinishes) {
    const track_catalogue cat = one_track(k_scenes);
    scratch_dir dir;
    lay_out(dir.path(), cat);
    background_run first(dir.path(), {"p.txt"});
    ASSERT_TRUE(wait_until(first, [&] { return result_started(dir / "result.txt"); }));
    const auto second = run_program(dir.path(), DRIVER_EXE, {"p.txt", "second.txt"});
    EXPECT_EQ(second.exit_code, 1);
    EXPECT_EQ(lines_of(second.out).back(),
              "ERROR : ./work is in use by another run (process " + std::to_string(first.pid()) + ")");
    EXPECT_FALSE(fs::exists(dir / "second.txt"));
    EXPECT_EQ(first.wait(), 0);
    expect_whole_rows(slurp(dir / "result.txt"), k_scenes * (k_scenes - 1) / 2);
    EXPECT_TRUE(entries(dir / "work").empty());
}

TEST(OneRunAtATime, LockOfAKilledRunDoesNotBlockTheNext) {
    const track_catalogue cat = one_track(k_scenes);
    scratch_dir dir;
    lay_out(dir.path(), cat);
    background_run killed(dir.path(), {"p.txt"});
    ASSERT_TRUE(wait_until(killed, [&] { return result_started(dir / "result.txt"); }));
    killed.signal(SIGKILL);
    EXPECT_EQ(killed.wait(), -1);
    // Its files stay (nothing could remove them), and are named; the lock is gone.
    const auto next = run_program(dir.path(), DRIVER_EXE, {"p.txt"});
    EXPECT_EQ(next.exit_code, 0);
    EXPECT_EQ(next.out.find("in use by another run"), std::string::npos);
    EXPECT_NE(next.out.find("is left from an earlier run; remove it to include the scene"), std::string::npos);
}

// A byte-order mark at the very start of a catalogue file and of a run
// parameter file: the files read as without it.
TEST(ByteOrderMark, CatalogueAndParameterFileReadAsWithout) {
    const track_catalogue cat = one_track(4);
    scratch_dir plain, marked;
    lay_out(plain.path(), cat);
    lay_out(marked.path(), cat);
    const std::string bom = "\xEF\xBB\xBF";
    write_file(marked / "inventry" / "a.csv", bom + cat.csv);
    write_file(marked / "p.txt", bom + cat.params);
    const auto a = run_program(plain.path(), DRIVER_EXE, {"p.txt"});
    const auto b = run_program(marked.path(), DRIVER_EXE, {"p.txt"});
    EXPECT_EQ(a.exit_code, 0);
    EXPECT_EQ(b.exit_code, 0);
    EXPECT_EQ(b.out, a.out);
    EXPECT_EQ(slurp(marked / "result.txt"), slurp(plain / "result.txt"));
    EXPECT_NE(a.out.find("MESSAGE : target scene count = 4"), std::string::npos);

    // Only at the very start: the mark before a later line is part of it.
    write_file(marked / "p.txt", cat.params + bom + "RSP = 1\n");
    const auto c = run_program(marked.path(), DRIVER_EXE, {"p.txt"});
    EXPECT_EQ(c.exit_code, 1);
    EXPECT_NE(c.out.find("ERROR : unknown KEY '" + bom + "RSP' is specified at line 5 in file 'p.txt'"),
              std::string::npos);
}

TEST(CommandLine, HelpAndVersionCreateNothing) {
    const struct {
        const char* arg;
        const char* starts;
    } cases[] = {
        {"--help", "Usage : Tarvel [param-file [ result-file ]]\n"},
        {"--version", "Tarvel " TARVEL_VERSION_EXPECTED "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        scratch_dir dir;
        const auto r = run_program(dir.path(), DRIVER_EXE, {c.arg});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out.substr(0, std::string(c.starts).size()), c.starts);
        EXPECT_TRUE(entries(dir.path()).empty());
    }
    scratch_dir dir;
    const auto version = run_program(dir.path(), DRIVER_EXE, {"--version"});
    EXPECT_EQ(version.out, "Tarvel " TARVEL_VERSION_EXPECTED "\n");
    const auto help = run_program(dir.path(), DRIVER_EXE, {"--help"});
    EXPECT_NE(help.out.find("        --version  show the version\n"), std::string::npos);
}

// Any other argument keeps its meaning: a run parameter file may be named like
// an option.
TEST(CommandLine, OtherArgumentsKeepTheirMeaning) {
    const track_catalogue cat = one_track(2);
    scratch_dir dir;
    lay_out(dir.path(), cat);
    write_file(dir / "--help", cat.params);
    const auto as_file = run_program(dir.path(), DRIVER_EXE, {"./--help"});
    EXPECT_EQ(as_file.exit_code, 0);
    EXPECT_EQ(lines_of(as_file.out).front(), "MESSAGE : start with argument(s) ./--help");
    const auto with_result = run_program(dir.path(), DRIVER_EXE, {"--help", "r.txt"});
    EXPECT_EQ(with_result.exit_code, 0);
    EXPECT_TRUE(fs::exists(dir / "r.txt"));
    const auto unknown = run_program(dir.path(), DRIVER_EXE, {"--helpme"});
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_EQ(unknown.out,
              "MESSAGE : start with argument(s) --helpme\nERROR : cannot open file '--helpme'\n");
}

}  // namespace
