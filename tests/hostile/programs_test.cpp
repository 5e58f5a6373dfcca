// Tarvel_plot, Tarvel_network and Tarvel_import under hostile input: each case runs
// the built program in a fresh directory and checks the exit status, the one line that
// says what went wrong, that no signal or sanitizer report ended it, and what it left
// on the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::slurp;
using testsupport::write_file;

const std::string k_header =
    "      No, RSP, Frame, A/D, Master_Observation_Time,  Slave_Observation_Time,      Bpara,      Bperp,"
    "  Master_SceneID,     Lat,      Lon, Orb, TBL, Mode,   Pol, Nadir, Scan,   Burst, Yaw,   Slave_SceneID,"
    "     Lat,      Lon, Orb, TBL, Mode,   Pol, Nadir, Scan,   Burst, Yaw\n";

// A result table row of one track: master, slave, the perpendicular baseline as given.
std::string result_row(int no, const std::string& master, const std::string& slave, const std::string& bperp) {
    const auto scene = [](const std::string& id) {
        return id + ",  35.409,  139.198,   G,   7,  FBS,    HH,  34.3,    *, *******,   Y";
    };
    const std::string date_of_master = "20/02/2020_13:42:19.874", date_of_slave = (no == 1)
                                                                                     ? "05/01/2020_13:42:17.215"
                                                                                     : "06/04/2020_13:42:16.002";
    return "       " + std::to_string(no) + ",  57,   680,   A, " + date_of_master + ", " + date_of_slave +
           ",       0.42, " + bperp + ", " + scene(master) + ", " + scene(slave) + "\n";
}

void expect_clean_end(const testsupport::run_result& r) {
    EXPECT_EQ(r.term_signal, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
}

std::vector<fs::path> files_under(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().extension() == extension) files.push_back(e.path());
    return files;
}

// Baselines near the largest double, written out in full: every coordinate of both
// pictures stays a number.
TEST(HostilePlotAndNetwork, BaselinesNearTheLargestDoubleDrawAsNumbers) {
    scratch_dir dir;
    char huge[400];
    std::snprintf(huge, sizeof huge, "%.2f", 1.7e308);
    write_file(dir / "t.txt", k_header + result_row(1, "SA", "SB", huge) +
                                  result_row(2, "SA", "SC", std::string("-") + huge));
    const auto plot = run_program(dir.path(), PLOT_EXE, {"--out", "out", "t.txt"});
    expect_clean_end(plot);
    EXPECT_EQ(plot.exit_code, 0) << plot.out << plot.err;
    const auto net = run_program(dir.path(), NETWORK_EXE, {"--out", "net", "t.txt"});
    expect_clean_end(net);
    EXPECT_EQ(net.exit_code, 0) << net.out << net.err;
    std::size_t pictures = 0;
    for (const auto& svg : files_under(dir.path(), ".svg")) {
        ++pictures;
        const std::string text = slurp(svg);
        EXPECT_EQ(text.find("nan"), std::string::npos) << svg;
        EXPECT_EQ(text.find("inf"), std::string::npos) << svg;
    }
    EXPECT_EQ(pictures, 2u);
}

// A detail row whose critical baseline is 0: modelling its coherence anew is refused with
// one line naming the pair, and no temporary file is left in the output directory.
TEST(HostilePlotAndNetwork, NetworkRefusesFiguresItCannotModel) {
    scratch_dir dir;
    const fs::path sample = fs::path(TESTS_DIR) / "golden/expected/sample";
    write_file(dir / "r.txt", slurp(sample / "result_101.txt"));
    std::string detail = slurp(sample / "detail_101.csv");
    const std::size_t row = detail.find("\n1,");
    ASSERT_NE(row, std::string::npos);
    const std::size_t end = detail.find('\n', row + 1);
    std::string line = detail.substr(row + 1, end - row - 1);
    // Critical_Baseline is the third field from the end.
    std::size_t at = line.size();
    for (int i = 0; i < 3; ++i) at = line.rfind(',', at - 1);
    const std::size_t next = line.find(',', at + 1);
    line = line.substr(0, at + 1) + "0.00" + line.substr(next);
    detail.replace(row + 1, end - row - 1, line);
    write_file(dir / "d.csv", detail);

    const auto r = run_program(dir.path(), NETWORK_EXE,
                               {"--detail", "d.csv", "--coherence-model", "1,0.2,200", "--out", "net", "r.txt"});
    expect_clean_end(r);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("ERROR : the coherence of pair 1 of 'd.csv' cannot be modelled: the critical baseline "
                         "must be a positive number\n"),
              std::string::npos)
        << r.out;
    for (const auto& e : fs::directory_iterator(dir / "net"))
        EXPECT_EQ(e.path().filename().string().find(".network"), std::string::npos) << e.path();
}

// Outputs that cannot all be written, or that name the input: the run ends with one
// line and status 1, its input as it was, and none of its outputs in place.
TEST(HostilePlotAndNetwork, OutputsAppearAsASetAndNeverOverAnInput) {
    const std::string table = slurp(fs::path(TESTS_DIR) / "golden/expected/sample/result.txt");
    struct row {
        const char* form;
        const char* program;
        std::vector<std::string> args;
        const char* line;
        const char* blocker;  // a directory made where an output goes, or null
    };
    const row rows[] = {
        {"the plot's export names its input", PLOT_EXE, {"--out", "out", "out/pairs.csv"},
         "ERROR : output file 'out/pairs.csv' is the input 'out/pairs.csv'", nullptr},
        {"the network's table names its input", NETWORK_EXE, {"--out", "out", "out/network.csv"},
         "ERROR : output file 'out/network.csv' is the input 'out/network.csv'", nullptr},
        {"network.json cannot be written", NETWORK_EXE, {"--out", "out", "t.txt"},
         "ERROR : cannot write file 'out/network.json'", "out/network.json/x"},
        {"pairs.json cannot be written", PLOT_EXE, {"--out", "out", "t.txt"},
         "ERROR : cannot write file 'out/pairs.json'", "out/pairs.json/x"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.form);
        scratch_dir dir;
        fs::create_directory(dir / "out");
        const std::string input = c.args.back();
        write_file(dir / input, table);
        if (c.blocker != nullptr) fs::create_directories(dir / c.blocker);
        const auto r = run_program(dir.path(), c.program, c.args);
        expect_clean_end(r);
        EXPECT_EQ(r.exit_code, 1) << r.out;
        EXPECT_NE(r.out.find(std::string(c.line) + "\n"), std::string::npos) << r.out;
        EXPECT_EQ(slurp(dir / input), table);
        std::size_t files = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir / "out"))
            if (e.is_regular_file()) ++files;
        EXPECT_EQ(files, input.rfind("out/", 0) == 0 ? 1u : 0u);
    }
}

// Inputs that are no regular files: one line and status 1 at once (a time limit stands
// guard, so a reader that waits on a FIFO or follows a device fails the test, not the run).
TEST(HostilePlotAndNetwork, InputsThatAreNoRegularFiles) {
    struct row {
        const char* form;
        const char* program;
        std::vector<std::string> args;
        const char* line;
    };
    const row rows[] = {
        {"a plot of a device", PLOT_EXE, {"--out", "out", "/dev/zero"},
         "ERROR : result file '/dev/zero' is not a regular file"},
        {"a network of a FIFO", NETWORK_EXE, {"--out", "out", "fifo"}, "ERROR : result file 'fifo' is not a regular file"},
        {"a network of a device as detail table", NETWORK_EXE, {"--detail", "/dev/zero", "--out", "out", "t.txt"},
         "ERROR : detail table '/dev/zero' is not a regular file"},
        {"an import with its mode table linked to a device", IMPORTER_EXE,
         {(fs::path(SOURCE_DIR) / "examples/umm-g/s1_p94_f210.json").string()},
         "ERROR : cannot open file './lib/ondrel_table.dat' : is not a regular file"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.form);
        scratch_dir dir;
        write_file(dir / "t.txt", slurp(fs::path(TESTS_DIR) / "golden/expected/sample/result.txt"));
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
        fs::create_directories(dir / "lib");
        fs::create_symlink("/dev/zero", dir / "lib" / "ondrel_table.dat");
        std::vector<std::string> args = {"20", c.program};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run_program(dir.path(), "/usr/bin/timeout", args);
        expect_clean_end(r);
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(std::string(c.line) + "\n"), std::string::npos) << r.out << r.err;
    }
}

}  // namespace
