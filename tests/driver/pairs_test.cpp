// Pair runs: the order of pairs per class, the engine runs, the result table
// and what stays in ./work, run in a scratch directory with a stand-in engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver_run.h"
#include "tests/support/files.h"
#include "tarvel/search/engine_client.h"
#include "tarvel/search/pair_runs.h"
#include "tests/driver/pairs_fixture.h"
#include "tests/support/process.h"
#include "tarvel/run/text.h"
#include "tests/support/core_names.h"
#include "tests/driver/program_pairs.h"

namespace {

using pairs_fixture::entries;
using pairs_fixture::run_in_dir;
using pairs_fixture::scene;
using testsupport::scratch_dir;
using testsupport::slurp;
namespace fs = std::filesystem;

// Stand-in engine: fails as the engine does on a state file it cannot read,
// records its arguments, prints two baselines in km.
constexpr char k_shebang[] = "#!/bin/sh\n";
// Arguments are recorded after the readability check, so a run that fails on a file leaves no line
// in engine_args.txt. The count printed first would show a path split into several words. The
// error goes to standard output because that is what the pair's log file captures.
constexpr char k_engine_body[] =
    "for f in \"$1\" \"$2\"; do\n"
    "  if [ ! -r \"$f\" ]; then echo \"can't open $f\"; exit 1; fi\n"
    "done\n"
    "printf '%s|%s|%s\\n' \"$#\" \"$1\" \"$2\" >> ./engine_args.txt\n"
    "printf '0.012345\\n-0.234567\\n'\n";
const std::string k_engine = std::string(k_shebang) + k_engine_body;

// Tests fill this in member order. master is the index of scene_id in targets, or -1 when it is
// not among them; nothing here checks that the two agree.
struct run_setup {
    int com_class = CLASS_ALL;
    std::string scene_id;
    std::vector<std::string> targets;
    int master = -1;
};

// The pair runs of a target table made from the summary files laid out in
// `dir`, followed by the clean-up of a finished run, as the driver runs them.
pairs_fixture::stage_result run(const fs::path& dir, const run_setup& s) {
    target_table table;
    table.com_class = s.com_class;
    table.master_id = s.scene_id;
    table.master_index = s.master;
    for (const std::string& id : s.targets) {
        const fs::path summary = dir / "work" / (id + "_cmp.dat");
        table.targets.push_back(pairs_fixture::target_of_summary(id, fs::exists(summary) ? slurp(summary) : ""));
    }
    // If run_program_pairs throws, run_in_dir catches the error outside this lambda, so neither
    // the clean-up nor the last message happens. That is why the tests of failing runs still find
    // scene files in ./work.
    return run_in_dir(dir, [&table](message_sink& out) {
        run_context ctx{out};
        run_program_pairs(table, "./result.txt", ctx);
        remove_run_files(table);
        out.write("MESSAGE : finished\n");
    });
}

// (pair number, master id, slave id) of every data row of a result table,
// as "n:master-slave".
std::vector<std::string> rows_of(const std::string& table) {
    std::vector<std::string> rows;
    std::istringstream lines(table);
    std::string line;
    const auto trim = [](std::string t) { return t.erase(0, t.find_first_not_of(' ')); };
    while (std::getline(lines, line)) {
        std::vector<std::string> cols;
        std::size_t pos = 0, comma = 0;
        // Columns are split at a comma plus a blank, and the text after the last one is added
        // below. An id containing that pair of characters would shift the columns.
        while ((comma = line.find(", ", pos)) != std::string::npos) {
            cols.push_back(trim(line.substr(pos, comma - pos)));
            pos = comma + 2;
        }
        cols.push_back(trim(line.substr(pos)));
        if (cols.size() != 30 || cols[0] == "No") continue;
        // Column 0 is the pair number, 8 the master id and 19 the slave id, so the first pair of M
        // and T0 reads 1:M-T0.
        rows.push_back(cols[0] + ":" + cols[8] + "-" + cols[19]);
    }
    return rows;
}

std::string header_count(const std::string& table) {
    // Stepping one past each hit lets the search move on; without it the loop would find the same
    // header for ever.
    std::size_t n = 0, pos = 0;
    while ((pos = table.find(" No, RSP,", pos)) != std::string::npos) ++n, ++pos;
    return std::to_string(n);
}

class PairRuns : public ::testing::Test {
protected:
    void lay_out(const std::vector<scene>& scenes, bool with_engine = true) {
        pairs_fixture::lay_out(dir.path(), scenes);
        if (with_engine) pairs_fixture::install_engine(dir.path(), k_engine);
    }
    std::string args() const {
        return fs::exists(dir / "engine_args.txt") ? slurp(dir / "engine_args.txt") : "";
    }
    scratch_dir dir;
};

TEST_F(PairRuns, ClassMPairsTheMasterWithEveryOtherTarget) {
    lay_out({scene{.id = "T0"}, scene{.id = "M"}, scene{.id = "T2"}});
    // The index 1 is where M stands in the list; the master is not paired with itself, so three
    // targets give two pairs.
    const auto r = run(dir.path(), {CLASS_M, "M", {"T0", "M", "T2"}, 1});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out,
              "MESSAGE : target scene count = 3\n"
              "MESSAGE : cmd=./lib/Tarvel_core ./work/M_prm.dat ./work/T0_prm.dat > "
              "./work/M-T0.log\n"
              "MESSAGE : Calc distance : M - T0\n"
              "MESSAGE : cmd=./lib/Tarvel_core ./work/M_prm.dat ./work/T2_prm.dat > "
              "./work/M-T2.log\n"
              "MESSAGE : Calc distance : M - T2\n"
              "MESSAGE : finished\n");
    EXPECT_EQ(args(), "2|./work/M_prm.dat|./work/T0_prm.dat\n2|./work/M_prm.dat|./work/T2_prm.dat\n");
    const std::string table = slurp(dir / "result.txt");
    EXPECT_EQ(header_count(table), "1");
    EXPECT_EQ(rows_of(table), (std::vector<std::string>{"1:M-T0", "2:M-T2"}));
    // The engine's kilometres appear in metres with two decimals: 0.012345 becomes 12.35 and
    // -0.234567 becomes -234.57.
    EXPECT_NE(table.find("      12.35,    -234.57,"), std::string::npos);
    EXPECT_TRUE(entries(dir / "work").empty());
}

TEST_F(PairRuns, ClassMWithoutMasterTargetFailsOnTheMissingStateFile) {
    lay_out({scene{.id = "T0"}, scene{.id = "T1"}});
    // M is not a target and has no state file, yet the pairs are still tried with it. The first
    // engine run fails and ends the whole run, so T1 is never reached.
    const auto r = run(dir.path(), {CLASS_M, "M", {"T0", "T1"}, -1});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out,
              "MESSAGE : target scene count = 2\n"
              "MESSAGE : cmd=./lib/Tarvel_core ./work/M_prm.dat ./work/T0_prm.dat > "
              "./work/M-T0.log\n"
              "MESSAGE : Calc distance : M - T0\n"
              "ERROR : execution './lib/Tarvel_core ./work/M_prm.dat ./work/T0_prm.dat > "
              "./work/M-T0.log' is failed\n");
    EXPECT_EQ(slurp(dir / "work" / "M-T0.log"), "can't open ./work/M_prm.dat\n");
}

TEST_F(PairRuns, ClassAllRunsLaterScenesAsMasterAndSameDayBothWays) {
    // Only the first eight digits of the time count: S2 at 01h and S3 at 23h share 20200115, so
    // each is master of the other. S1 is a year older and is master of none.
    lay_out({scene{.id = "S1", .datetime = "20190101000000000"},
             scene{.id = "S2", .datetime = "20200115010000000"},
             scene{.id = "S3", .datetime = "20200115230000000"}});
    const auto r = run(dir.path(), {CLASS_ALL, "", {"S1", "S2", "S3"}, -1});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out,
              "MESSAGE : target scene count = 3\n"
              "MESSAGE : Calc distance : S2 - S1\n"
              "MESSAGE : Calc distance : S2 - S3\n"
              "MESSAGE : Calc distance : S3 - S1\n"
              "MESSAGE : Calc distance : S3 - S2\n"
              "MESSAGE : finished\n");
    EXPECT_EQ(rows_of(slurp(dir / "result.txt")),
              (std::vector<std::string>{"1:S2-S1", "2:S2-S3", "3:S3-S1", "4:S3-S2"}));
    EXPECT_TRUE(entries(dir / "work").empty());
}

TEST_F(PairRuns, ClassAutoPairsOnlyScenesOfTheSameTrackAndFrame) {
    // B, C and D each differ from the A scenes in one value, path, direction or frame, and are
    // newer than all of them, so date alone would make them masters. Masters go in target order,
    // not date order: A1 comes before the newer A2, and the oldest, A3, is master of none.
    lay_out({scene{.id = "A1", .datetime = "20190101000000000"},
             scene{.id = "B", .datetime = "20210101000000000", .path_no = "58"},
             scene{.id = "A2", .datetime = "20200101000000000"},
             scene{.id = "C", .datetime = "20210101000000000", .direction = "D"},
             scene{.id = "D", .datetime = "20210101000000000", .frame = "2910"},
             scene{.id = "A3", .datetime = "20180101000000000"}});
    const auto r = run(dir.path(), {CLASS_AUTO, "", {"A1", "B", "A2", "C", "D", "A3"}, -1});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out,
              "MESSAGE : target scene count = 6\n"
              "MESSAGE : Calc distance : A1 - A3\n"
              "MESSAGE : Calc distance : A2 - A1\n"
              "MESSAGE : Calc distance : A2 - A3\n"
              "MESSAGE : finished\n");
    EXPECT_EQ(rows_of(slurp(dir / "result.txt")),
              (std::vector<std::string>{"1:A1-A3", "2:A2-A1", "3:A2-A3"}));
    EXPECT_TRUE(entries(dir / "work").empty());
}

TEST_F(PairRuns, OneTargetEmptiesResultAndCleansUp) {
    lay_out({scene{.id = "ONLY"}});
    // Old rows make sure that the file is emptied even when there is no pair to write.
    testsupport::write_file(dir / "result.txt", "rows of an earlier run\n");
    const auto r = run(dir.path(), {CLASS_ALL, "", {"ONLY"}, -1});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "MESSAGE : target scene count = 1\nMESSAGE : finished\n");
    EXPECT_TRUE(fs::exists(dir / "result.txt"));
    EXPECT_EQ(slurp(dir / "result.txt"), "");
    EXPECT_TRUE(entries(dir / "work").empty());
    EXPECT_EQ(args(), "");
}

TEST_F(PairRuns, EngineMissingEndsTheRunKeepingTheSceneFiles) {
    lay_out({scene{.id = "S1", .datetime = "20190101000000000"}, scene{.id = "S2"}}, false);
    const auto r = run(dir.path(), {CLASS_ALL, "", {"S1", "S2"}, -1});
    EXPECT_EQ(r.exit_code, 1);
    // The pair is announced before the engine's failure is reported, and the error has the same
    // wording as for an engine that ran and failed.
    EXPECT_EQ(r.out,
              "MESSAGE : target scene count = 2\n"
              "MESSAGE : Calc distance : S2 - S1\n"
              "ERROR : execution './lib/Tarvel_core ./work/S2_prm.dat ./work/S1_prm.dat > "
              "./work/S2-S1.log' is failed\n");
    // The pair's log exists although no engine wrote to it.
    EXPECT_EQ(entries(dir / "work"),
              (std::vector<std::string>{"S1_cmp.dat", "S1_prm.dat", "S2-S1.log", "S2_cmp.dat",
                                        "S2_prm.dat", "inventry.lst"}));
    // With no finished pair the table holds not even a header.
    EXPECT_EQ(slurp(dir / "result.txt"), "");
}

TEST_F(PairRuns, EngineFailingOnOnePairKeepsEarlierRowsAndItsLog) {
    struct case_ {
        const char* name;
        const char* failure;  // shell lines run for the pair S2-S3
    };
    // An exit status and a death by signal must end the run alike, with one error text and the
    // engine's output kept in the log.
    const case_ cases[] = {
        {"non-zero status", "echo 'engine trouble'; exit 3"},
        {"killed by a signal", "echo 'engine trouble'; kill -KILL $$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir fresh;
        pairs_fixture::lay_out(fresh.path(),
                               {scene{.id = "S1", .datetime = "20190101000000000"},
                                scene{.id = "S2"}, scene{.id = "S3"}});
        // The inserted test looks at the slave's state file, so S2-S1 runs normally and S2-S3, the
        // next pair, fails. Pairs with S3 as master never start.
        pairs_fixture::install_engine(
            fresh.path(), std::string(k_shebang) + "if [ \"$2\" = ./work/S3_prm.dat ]; then " +
                              c.failure + "; fi\n" + k_engine_body);
        const auto r = run(fresh.path(), {CLASS_ALL, "", {"S1", "S2", "S3"}, -1});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out,
                  "MESSAGE : target scene count = 3\n"
                  "MESSAGE : Calc distance : S2 - S1\n"
                  "MESSAGE : Calc distance : S2 - S3\n"
                  "ERROR : execution './lib/Tarvel_core ./work/S2_prm.dat ./work/S3_prm.dat > "
                  "./work/S2-S3.log' is failed\n");
        EXPECT_EQ(rows_of(slurp(fresh / "result.txt")), (std::vector<std::string>{"1:S2-S1"}));
        // S2-S1.log is gone, since its pair finished; the log of the failed pair remains beside
        // all the scene files.
        EXPECT_EQ(entries(fresh / "work"),
                  (std::vector<std::string>{"S1_cmp.dat", "S1_prm.dat", "S2-S3.log",
                                            "S2_cmp.dat", "S2_prm.dat", "S3_cmp.dat",
                                            "S3_prm.dat", "inventry.lst"}));
        EXPECT_EQ(slurp(fresh / "work" / "S2-S3.log"), "engine trouble\n");
    }
}

TEST_F(PairRuns, SceneIdWithShellCharactersReachesTheEngineUnchanged) {
    // The name holds a blank, quotes, command substitutions, a pipe and redirections, but no
    // slash, which would make it a path into another directory.
    const std::string odd = "we ird;$(touch pwned)`touch pwned2`'\"&*|<x>";
    lay_out({scene{.id = "X", .datetime = "20190101000000000"}, scene{.id = odd}});
    const auto r = run(dir.path(), {CLASS_ALL, "", {"X", odd}, -1});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(args(), "2|./work/" + odd + "_prm.dat|./work/X_prm.dat\n");
    EXPECT_EQ(r.out, "MESSAGE : target scene count = 2\nMESSAGE : Calc distance : " + odd +
                         " - X\nMESSAGE : finished\n");
    EXPECT_EQ(rows_of(slurp(dir / "result.txt")), (std::vector<std::string>{"1:" + odd + "-X"}));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));
    EXPECT_TRUE(entries(dir / "work").empty());
}

TEST(ShellWord, ReadsBackAsTheSameWordInAShell) {
    const char* const words[] = {
        "./work/S1_prm.dat", "", "a b", "it's", "'", "$(touch x)", "`x`", "a\"b", "a\\b",
        "*", "~user", "a;b&c|d", "line\nbreak", "-n",
    };
    scratch_dir dir;
    for (const char* w : words) {
        SCOPED_TRACE(w);
        // printf '%s' prints its argument without reading backslashes in it, so the output is what
        // the shell made of the quoted word.
        const auto r = testsupport::run_program(dir.path(), "/bin/sh",
                                                {"-c", "printf '%s' " + shell_word(w)});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, w);
    }
    EXPECT_TRUE(entries(dir.path()).empty());
}

TEST(ShellWord, PlainPathsStayUnquoted) {
    EXPECT_EQ(shell_word("./work/SCN0123456780-L1.0_prm.dat"),
              "./work/SCN0123456780-L1.0_prm.dat");
    EXPECT_EQ(shell_word("./work/a b-c.log"), "'./work/a b-c.log'");
    // A single quote cannot be escaped inside single quotes, so the quoting is closed, an escaped
    // quote follows and it is opened again.
    EXPECT_EQ(shell_word("it's"), "'it'\\''s'");
    // Each path is quoted by itself; the > stays bare so that a shell would read it as a
    // redirection.
    EXPECT_EQ(engine_command_text("./work/A_prm.dat", "./work/B C_prm.dat", "./work/A-B C.log"),
              "./lib/Tarvel_core ./work/A_prm.dat './work/B C_prm.dat' > './work/A-B C.log'");
}

}  // namespace
