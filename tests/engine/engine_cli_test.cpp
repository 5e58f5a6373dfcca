// The engine program as a black box: run the built binary in a scratch directory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/core/geo/reference_geometry.h"
#include "tarvel/engine/tarvel1.h"
#include "tarvel/io/batch_protocol.h"

namespace {

using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::write_file;

// A master some 690 km up and a slave some 300 m beside it (Earth-fixed, km, km/s).
const std::string k_master = "7\n -3238.189186\n  4747.472679\n  4115.117812\n  3.823143\n -2.608463\n  6.017730\n";
// Its position differs from the master's by (-0.293132, -0.003115, 0.116441) km, about 0.315 km in
// length. The two components expected below, 0.029867 and -0.311292, combine to about 0.313 km, so
// changing a digit here or in k_master means working out the expected texts again.
const std::string k_slave = "7\n -3238.482318\n  4747.469564\n  4115.234253\n  3.823214\n -2.608254\n  6.017645\n";

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// directory holding just m.dat and s.dat. A test can add or overwrite files there without
// affecting the others.
struct engine_cli : testing::Test {
    scratch_dir dir;
    void SetUp() override {
        write_file(dir / "m.dat", k_master);
        write_file(dir / "s.dat", k_slave);
    }
    // File arguments are plain names such as "m.dat" because the program runs inside dir, which
    // also keeps the names in expected messages short. Tests that compare the usage line call
    // run_program directly, to pass a program name as well.
    testsupport::run_result run(std::vector<std::string> args, const std::string& input = {}) {
        return run_program(dir.path(), ENGINE_EXE, std::move(args), input);
    }
};

// Two "%f" lines, each a number with six decimals.
bool is_two_fixed_lines(const std::string& out, double& para, double& perp) {
    // sscanf does not count %n, so a result of 2 means both numbers were converted and %c found no
    // character after them; anything trailing would make it 3.
    char tail = 0;
    int used = 0;
    if (std::sscanf(out.c_str(), "%lf\n%lf\n%n%c", &para, &perp, &used, &tail) != 2) return false;
    // The scan works on a C string and ends at a zero byte, while size() counts the whole output,
    // so the comparison also rejects text behind an embedded zero. For "0.029867\n-0.311292\n"
    // both sides are 9 + 10 = 19.
    return static_cast<std::size_t>(used) == out.size();
}

TEST_F(engine_cli, TwoArgumentsPrintTwoLines) {
    const auto r = run({"m.dat", "s.dat"});
    EXPECT_EQ(r.exit_code, 0);
    double para = 0, perp = 0;
    ASSERT_TRUE(is_two_fixed_lines(r.out, para, perp)) << r.out;
    EXPECT_EQ(r.out, "0.029867\n-0.311292\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(engine_cli, InteractiveReadsTwoNames) {
    // The blanks before s.dat must not become part of the name. This mode prints labels and
    // exponent notation, so 2.986701e-02 here is the 0.029867 of the two-argument run.
    const auto r = run({}, "m.dat\n  s.dat\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "input file names, master and slave\t\npara2.986701e-02 perp-3.112916e-01\n");
    // With one name the prompt has already been printed when the input ends, so the message
    // follows it in the same output and the status becomes 1.
    const auto ended = run({}, "m.dat\n");
    EXPECT_EQ(ended.exit_code, 1);
    EXPECT_EQ(ended.out, "input file names, master and slave\t\ninput ended before two file names were read\n");
}

TEST_F(engine_cli, WrongArgumentCounts) {
    // One and three arguments are the nearest wrong counts: none selects the interactive mode and
    // two are the master and slave files.
    for (const auto& args : {std::vector<std::string>{"m.dat"}, std::vector<std::string>{"m.dat", "s.dat", "x"}}) {
        SCOPED_TRACE(args.size());
        const auto r = run_program(dir.path(), ENGINE_EXE, args, {}, "Tarvel_core");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "argument error\nUSAGE% Tarvel_core [master-file slave-file] \n");
    }
}

// --help and --version alone answer with status 0 and create nothing; in any other
// place the words keep their meaning as file names, and near-misses are argument errors.
TEST_F(engine_cli, HelpAndVersion) {
    // The program is started under another name here, yet the usage line is still expected to say
    // Tarvel_core.
    const auto help = run_program(dir.path(), ENGINE_EXE, {"--help"}, {}, "./elsewhere/engine");
    EXPECT_EQ(help.exit_code, 0);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
    // explanatory text behind the usage line stays free to change.
    EXPECT_EQ(help.out.rfind("USAGE% Tarvel_core [master-file slave-file] \n", 0), 0u) << help.out;
    EXPECT_GT(help.out.size(), 200u) << "a few lines on what the program does";
    EXPECT_EQ(help.out.back(), '\n');
    const auto version = run({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, std::string("Tarvel_core ") + TARVEL_VERSION + "\n");
    EXPECT_EQ(help.err + version.err, "");
    // The count must be taken before the file called --help is written below, which would make it
    // three.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2u) << "only m.dat and s.dat";

    // Two arguments are the two files, whatever their names.
    write_file(dir / "--help", k_master);
    const auto as_file = run({"--help", "s.dat"});
    EXPECT_EQ(as_file.exit_code, 0);
    EXPECT_EQ(as_file.out, "0.029867\n-0.311292\n");
    const auto missing = run({"m.dat", "--version"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out, "can't open --version\n");
    // A single word counts as an option only when it matches exactly, so a different case, a
    // missing letter or a short form falls through to the wrong-argument-count error.
    for (const char* near : {"--Help", "--versio", "-h"}) {
        SCOPED_TRACE(near);
        const auto r = run_program(dir.path(), ENGINE_EXE, {near}, {}, "Tarvel_core");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "argument error\nUSAGE% Tarvel_core [master-file slave-file] \n");
    }
}

TEST_F(engine_cli, FileFaults) {
    // Each row names the two files and the complete output expected. Since the whole text is
    // compared, a row also shows that no result or second message is printed beside the first
    // fault.
    struct case_ { const char* name; std::string master, slave, out; };
    // One character over the limit of 199. No file of this name is created, so the expected
    // message also shows that the length is checked before the file is opened; otherwise it would
    // read "can't open".
    const std::string long_name(200, 'n');
    const case_ cases[] = {
        {"missing master", "none.dat", "s.dat", "can't open none.dat\n"},
        {"missing slave", "m.dat", "none.dat", "can't open none.dat\n"},
        {"both missing: master first", "nm.dat", "ns.dat", "can't open nm.dat\n"},
        {"five numbers", "five.dat", "s.dat",
         "invalid scene state file five.dat: six finite numbers expected after line 1\n"},
        {"a word among the numbers", "word.dat", "s.dat",
         "invalid scene state file word.dat: six finite numbers expected after line 1\n"},
        {"not a number", "nan.dat", "s.dat",
         "invalid scene state file nan.dat: six finite numbers expected after line 1\n"},
        {"overflowing number", "huge.dat", "s.dat",
         "invalid scene state file huge.dat: six finite numbers expected after line 1\n"},
        {"slave faulty after a good master", "m.dat", "five.dat",
         "invalid scene state file five.dat: six finite numbers expected after line 1\n"},
        {"a directory", "sub", "s.dat",
         "invalid scene state file sub: six finite numbers expected after line 1\n"},
        {"master below the ellipsoid", "deep.dat", "s.dat",
         "master position of deep.dat is not above the ellipsoid\n"},
        {"master far out: no slant range", "far.dat", "s.dat",
         "no slant range at the look angle for the master position of far.dat\n"},
        {"name of 200 characters", long_name, "s.dat",
         "file name too long (at most 199 characters): " + long_name + "\n"},
    };
    write_file(dir / "five.dat", "7\n1\n2\n3\n4\n5\n");
    write_file(dir / "word.dat", "7\n-3238.189186\n4747.472679\nabc\n3.8\n-2.6\n6.0\n");
    write_file(dir / "nan.dat", "7\n-3238.189186\n4747.472679\nnan\n3.8\n-2.6\n6.0\n");
    // 1e400 is well formed but beyond the largest double, about 1.8e308, so it must be refused as
    // not finite instead of entering the geometry as infinity.
    write_file(dir / "huge.dat", "7\n-3238.189186\n4747.472679\n1e400\n3.8\n-2.6\n6.0\n");
    // A directory exists under its name, and the expected text is therefore the one for bad
    // contents, not "can't open".
    std::filesystem::create_directory(dir / "sub");
    // About 60 km below the surface at mid latitude.
    write_file(dir / "deep.dat", "7\n -2792.0\n  4094.0\n  3552.6\n 3.8\n -2.6\n 6.0\n");
    // Some 100000 km out: the look ray misses the Earth.
    write_file(dir / "far.dat", "7\n -100000.0\n  0\n  0\n 0\n 3.0\n 0\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run({c.master, c.slave});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(engine_cli, InputLayoutsThatGiveTheSameResult) {
    struct case_ { const char* name; std::string master; };
    const case_ cases[] = {
        {"numbers on two lines", "7\n-3238.189186 4747.472679 4115.117812\n3.823143 -2.608463 6.017730\n"},
        {"extra blanks and tabs", "7\n\t   -3238.189186\n \n 4747.472679\t4115.117812 3.823143\n\n-2.608463\n6.017730\n"},
        {"line 1 another beam number", "18\n-3238.189186\n4747.472679\n4115.117812\n3.823143\n-2.608463\n6.017730\n"},
        {"line 1 empty", "\n-3238.189186\n4747.472679\n4115.117812\n3.823143\n-2.608463\n6.017730\n"},
        {"line 1 text with numbers in it",
         "1 2 3 4 5 6 7\n-3238.189186\n4747.472679\n4115.117812\n3.823143\n-2.608463\n6.017730\n"},
        {"line 1 of 5000 characters",
         std::string(5000, '9') + "\n-3238.189186\n4747.472679\n4115.117812\n3.823143\n-2.608463\n6.017730\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "m2.dat", c.master);
        const auto r = run({"m2.dat", "s.dat"});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, "0.029867\n-0.311292\n");
    }
}

TEST_F(engine_cli, IdenticalFilesAndSlaveVelocity) {
    // The exact text also fixes the sign of zero: a component printed as -0.000000 would fail.
    const auto same = run({"m.dat", "m.dat"});
    EXPECT_EQ(same.exit_code, 0);
    EXPECT_EQ(same.out, "0.000000\n0.000000\n");
    // The slave's velocity lines do not enter the result.
    write_file(dir / "s2.dat", "7\n -3238.482318\n  4747.469564\n  4115.234253\n 0\n 99\n -5\n");
    // This holds for the default fixed look. At zero Doppler the slave is followed along its own
    // orbit, so its velocity does matter there.
    EXPECT_EQ(run({"m.dat", "s2.dat"}).out, "0.029867\n-0.311292\n");
    // Swapped, the look geometry is the other scene's: not simply negated.
    const auto swapped = run({"s.dat", "m.dat"});
    EXPECT_EQ(swapped.exit_code, 0);
    EXPECT_NE(swapped.out, "-0.029867\n0.311292\n");
}

}  // namespace

namespace {

// A batch request is three fields, each ended by a zero byte: options, master, slave. With no
// options it starts with a bare zero byte, so request("m.dat", "s.dat") is 1 + 6 + 6 = 13 bytes.
// The parameters must stay std::string, since adding '\0' to a string literal would be pointer
// arithmetic and append nothing.
std::string request(const std::string& master, const std::string& slave, const std::string& options = {}) {
    return options + '\0' + master + '\0' + slave + '\0';
}

TEST_F(engine_cli, BatchFramesCarryWhatSingleRunsPrint) {
    const auto r = run({"--batch"}, request("m.dat", "s.dat") + request("s.dat", "m.dat") + request("m.dat", "m.dat"));
    EXPECT_EQ(r.exit_code, 0);
    const std::string swapped = run({"s.dat", "m.dat"}).out;
    // After the greeting line each request gets a frame: status, blank, byte count, newline, then
    // exactly that many bytes. The counts include the newlines, so 19 is 9 + 10 and 18 is 9 + 9.
    // The swapped pair's size is taken from its single run.
    EXPECT_EQ(r.out, "Tarvel_core batch 3\n0 19\n0.029867\n-0.311292\n" + std::to_string(0) + " " + std::to_string(swapped.size()) +
                         "\n" + swapped + "0 18\n0.000000\n0.000000\n");
    EXPECT_EQ(run({"--batch"}).out, "Tarvel_core batch 3\n");  // no request, no frame
}

TEST_F(engine_cli, BatchStopsAtTheFirstFailingPairWithItsMessage) {
    // The third request is a good one, so the absence of a frame for it shows that the engine
    // ended at the failure and did not skip over it. The frame already written for the first pair
    // stays valid.
    const auto r = run({"--batch"}, request("m.dat", "s.dat") + request("m.dat", "none.dat") + request("m.dat", "s.dat"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Tarvel_core batch 3\n0 19\n0.029867\n-0.311292\n1 20\ncan't open none.dat\n");
    const std::string long_name(200, 'n');
    const auto named = run({"--batch"}, request(long_name, "s.dat"));
    EXPECT_EQ(named.exit_code, 1);
    // The fixed part of the message is 45 characters and the final newline makes 46, so the
    // announced size is 246.
    EXPECT_EQ(named.out, "Tarvel_core batch 3\n1 " + std::to_string(46 + long_name.size()) + "\nfile name too long (at most 199 characters): " +
                             long_name + "\n");
}

}  // namespace

// Options before the two files: the geometry and the figures.
namespace {

const std::string k_usage_error = "argument error\nUSAGE% Tarvel_core [master-file slave-file] \n";

// The numbers of a text of "%f" lines; empty when it is anything else.
std::vector<double> fixed_lines(const std::string& out) {
    // Parses strictly, line by line, and gives up with an empty vector at the first line that does
    // not fit. Empty input also gives an empty vector, so callers have to check the size before
    // indexing.
    std::vector<double> values;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        // The last line needs its newline too; output cut off in the middle of a line is rejected.
        if (end == std::string::npos) return {};
        const std::string line = out.substr(at, end - at);
        const std::size_t dot = line.find('.');
        char* rest = nullptr;
        const double v = std::strtod(line.c_str(), &rest);
        // The dot and six decimals make 7 characters: for "0.029867" the size is 8 and the dot is
        // at 1. The test for npos must come before the subtraction that uses dot, and *rest shows
        // whether strtod consumed the whole line.
        if (line.empty() || *rest != '\0' || dot == std::string::npos || line.size() - dot != 7) return {};
        values.push_back(v);
        at = end + 1;
    }
    return values;
}

double state_value(const std::string& file_text, int i) {
    std::istringstream in(file_text.substr(file_text.find('\n') + 1));
    double v = 0;
    for (int k = 0; k <= i; ++k) in >> v;
    return v;
}

tarvel::orbit_state state_of(const std::string& file_text) {
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = state_value(file_text, i);
    return {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
}

// Computes from the same texts that SetUp writes to m.dat and s.dat, so the program and the
// library start from the same states and their results can be compared digit for digit.
tarvel::engine::pair_result library_pair(tarvel::look_geometry g) {
    return tarvel::engine::compute_pair(state_of(k_master), state_of(k_slave), g, "m.dat");
}

// Uses the "%f\n" form of the output lines, so that concatenated results can be compared with the
// program's text. The buffer is ample for kilometres and degrees; snprintf would cut off a value
// too long for it.
std::string fixed(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%f\n", v);
    return text;
}

TEST_F(engine_cli, GeometryAndFiguresOptions) {
    const std::string plain = run({"m.dat", "s.dat"}).out;
    // Naming the default geometry must change nothing in the output.
    EXPECT_EQ(run({"--geometry=fixed_look", "m.dat", "s.dat"}).out, plain);

    struct case_ { const char* name; std::vector<std::string> args; tarvel::look_geometry g; bool figures; };
    const case_ cases[] = {
        {"figures", {"--figures", "m.dat", "s.dat"}, tarvel::look_geometry::fixed_look, true},
        {"zero Doppler", {"--geometry=zero_doppler", "m.dat", "s.dat"}, tarvel::look_geometry::zero_doppler, false},
        {"both", {"--geometry=zero_doppler", "--figures", "m.dat", "s.dat"}, tarvel::look_geometry::zero_doppler, true},
        {"both, other order", {"--figures", "--geometry=zero_doppler", "m.dat", "s.dat"}, tarvel::look_geometry::zero_doppler, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.args);
        EXPECT_EQ(r.exit_code, 0);
        const std::vector<double> v = fixed_lines(r.out);
        // This has to stop the test on a mismatch, because v[2] to v[4] are read below.
        ASSERT_EQ(v.size(), c.figures ? 5u : 2u) << r.out;
        // The program prints what the library computes, in "%f" lines.
        const tarvel::engine::pair_result p = library_pair(c.g);
        std::string want = fixed(p.para_km) + fixed(p.perp_km);
        if (c.figures) want += fixed(p.slant_range_km) + fixed(p.look_deg) + fixed(p.incidence_deg);
        EXPECT_EQ(r.out, want);
        // The comparison above cannot notice an error that the program and the library share, so
        // these bounds are written out as numbers. They fit together: on a sphere of 6371 km with
        // the master at 7068 km from the centre, sin(34.3°) × 7068 / 6371 is about 0.625, an
        // incidence of about 38.7°.
        if (c.figures) {
            EXPECT_NEAR(v[2], 867, 5);     // km, from some 690 km up
            EXPECT_NEAR(v[3], 34.3, 0.1);  // degrees
            EXPECT_NEAR(v[4], 38.7, 0.5);
        }
    }
    // The same slave seen at zero Doppler: a baseline of the same size, not the same one.
    const std::vector<double> zd = fixed_lines(run({"--geometry=zero_doppler", "m.dat", "s.dat"}).out);
    const std::vector<double> fl = fixed_lines(plain);
    EXPECT_NE(zd, fl);
    // The two geometries split nearly the same offset along different directions, so the lengths
    // may differ by at most 10 m here while the components differ.
    EXPECT_NEAR(std::hypot(zd[0], zd[1]), std::hypot(fl[0], fl[1]), 0.01);
}

TEST_F(engine_cli, BadOptionsAreArgumentErrors) {
    // The rows cover unknown, empty and wrongly cased values, a value given as a separate word,
    // repeated options even with different values, options after the files, and --batch combined
    // with anything else.
    const std::vector<std::string> cases[] = {
        {"--geometry=other", "m.dat", "s.dat"},
        {"--geometry=", "m.dat", "s.dat"},
        {"--geometry=ZERO_DOPPLER", "m.dat", "s.dat"},
        {"--geometry", "zero_doppler", "m.dat", "s.dat"},
        {"--figure", "m.dat", "s.dat"},
        {"--figures", "--figures", "m.dat", "s.dat"},
        {"--geometry=zero_doppler", "--geometry=fixed_look", "m.dat", "s.dat"},
        {"m.dat", "s.dat", "--figures"},  // options only before the files
        {"--batch", "m.dat", "s.dat"},
        {"--figures", "--batch"},  // looks like two files, one option too few
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto r = run_program(dir.path(), ENGINE_EXE, args, {}, "Tarvel_core");
        EXPECT_EQ(r.exit_code, 1);
        // Only the last row has two words. Two arguments are file names whatever they look like,
        // and the master is opened first, hence the message about --figures.
        EXPECT_EQ(r.out, args.size() == 2 ? "can't open --figures\n" : k_usage_error);
    }
}

// A slave whose state lies 100 s further along the master's orbit (some 750 km).
std::string state_file_100_s_on() {
    // Only the position and Earth-fixed velocity are filled in from k_master before propagating;
    // the rest starts at zero. 100 s is well past the 60 s limit in k_too_far, so the zero-Doppler
    // search has to fail.
    ref::orbit_state s{};
    s.r = {state_value(k_master, 0), state_value(k_master, 1), state_value(k_master, 2)};
    s.v_ef = {state_value(k_master, 3), state_value(k_master, 4), state_value(k_master, 5)};
    s = ref::propagate(s, 100.0, 0.05);
    char text[256];
    // Six decimals of a kilometre are a millimetre, the same precision as the other state files.
    std::snprintf(text, sizeof text, "7\n%.6f\n%.6f\n%.6f\n%.6f\n%.6f\n%.6f\n", s.r.x, s.r.y, s.r.z, s.v_ef.x, s.v_ef.y, s.v_ef.z);
    return text;
}

// The file named is the master's, since its ground point is the one that cannot be reached,
// although the slave's state is the one that lies too far away.
const std::string k_too_far = "the slave does not reach zero Doppler to the ground point of m.dat within 60 s of its orbit\n";

TEST_F(engine_cli, ZeroDopplerOutOfReachIsOneLine) {
    write_file(dir / "far.dat", state_file_100_s_on());
    // With --figures as well, the output must still be this one line, with no slant range or
    // angles printed before the failure.
    const auto r = run({"--geometry=zero_doppler", "--figures", "m.dat", "far.dat"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, k_too_far);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(run({"m.dat", "far.dat"}).exit_code, 0);  // the fixed look takes any slave
}

TEST_F(engine_cli, BatchRequestsCarryOptions) {
    // The expected frames are built from single runs, so the test ties batch results to those of
    // the command line.
    const std::string figures_zd = run({"--geometry=zero_doppler", "--figures", "m.dat", "s.dat"}).out;
    const std::string figures = run({"--figures", "m.dat", "s.dat"}).out;
    const auto frame = [](int status, const std::string& text) {
        return std::to_string(status) + " " + std::to_string(text.size()) + "\n" + text;
    };
    // The last request has no options after two that do, which shows that options apply to their
    // own request and are not carried over.
    const auto r = run({"--batch"}, request("m.dat", "s.dat", "--geometry=zero_doppler --figures") +
                                        request("m.dat", "s.dat", "--figures") + request("m.dat", "s.dat"));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "Tarvel_core batch 3\n" + frame(0, figures_zd) + frame(0, figures) +
                         frame(0, "0.029867\n-0.311292\n"));

    write_file(dir / "far.dat", state_file_100_s_on());
    const auto failed = run({"--batch"}, request("m.dat", "far.dat", "--geometry=zero_doppler") + request("m.dat", "s.dat"));
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_EQ(failed.out, "Tarvel_core batch 3\n" + frame(1, k_too_far));

    // Option words are separated by single blanks; bad fields get the argument
    // error of the command line, and the engine ends.
    for (const char* field : {"--figures ", " --figures", "--figures  --geometry=zero_doppler", "--nope",
                              "--figures --figures", "--figures\t--geometry=zero_doppler"}) {
        SCOPED_TRACE(field);
        // The request behind the bad one is valid, so a single frame in the output proves that the
        // engine ended there.
        const auto bad = run_program(dir.path(), ENGINE_EXE, {"--batch"},
                                     request("m.dat", "s.dat", field) + request("m.dat", "s.dat"), "Tarvel_core");
        EXPECT_EQ(bad.exit_code, 1);
        EXPECT_EQ(bad.out, "Tarvel_core batch 3\n" + frame(1, k_usage_error));
    }
}

// --values: the frame holds the pair's five numbers exactly (what the library computes
// for the states the files hold), not their text; a failure is still its line. The
// word is the batch requests' only: on a command line it is an argument error.
TEST_F(engine_cli, BatchValuesCarryTheNumbersExactly) {
    for (const tarvel::look_geometry g : {tarvel::look_geometry::fixed_look, tarvel::look_geometry::zero_doppler}) {
        SCOPED_TRACE(std::string(tarvel::geometry_name(g)));
        const std::string words = "--values --geometry=" + std::string(tarvel::geometry_name(g));
        const auto r = run({"--batch"}, request("m.dat", "s.dat", words) + request("m.dat", "m.dat", words));
        EXPECT_EQ(r.exit_code, 0);
        std::string_view out = r.out;
        // The prefix must be confirmed before it is removed, because remove_prefix with more
        // characters than the view holds is undefined. The same order is kept for each frame
        // header in the loop.
        ASSERT_TRUE(out.starts_with("Tarvel_core batch 3\n"));
        out.remove_prefix(std::string_view("Tarvel_core batch 3\n").size());
        const std::string header = "0 " + std::to_string(tarvel::k_values_bytes) + "\n";
        // The pairs stand in the order of the two requests above, because the frames are consumed
        // one after the other from the front of out.
        for (const auto& [master, slave] : {std::pair{k_master, k_slave}, std::pair{k_master, k_master}}) {
            ASSERT_TRUE(out.starts_with(header)) << out;
            out.remove_prefix(header.size());
            // substr returns fewer bytes if the output is short, and the check of the optional
            // that follows stops the test before got is used.
            const std::optional<tarvel::engine::pair_result> got = tarvel::read_values(out.substr(0, tarvel::k_values_bytes));
            ASSERT_TRUE(got);
            out.remove_prefix(tarvel::k_values_bytes);
            const tarvel::engine::pair_result want =
                tarvel::engine::compute_pair(state_of(master), state_of(slave), g, "m.dat");
            // Equality without tolerance is right here: the numbers are not rounded to text, so
            // any difference means another computation or a damaged value.
            EXPECT_EQ(got->para_km, want.para_km);
            EXPECT_EQ(got->perp_km, want.perp_km);
            EXPECT_EQ(got->slant_range_km, want.slant_range_km);
            EXPECT_EQ(got->look_deg, want.look_deg);
            EXPECT_EQ(got->incidence_deg, want.incidence_deg);
        }
        // Nothing may follow the last frame.
        EXPECT_TRUE(out.empty());
    }
    // With --values a failure keeps its readable form: status 1, the byte count and the message,
    // here 20 bytes with the newline.
    const auto failed = run({"--batch"}, request("m.dat", "none.dat", "--values"));
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_EQ(failed.out, "Tarvel_core batch 3\n1 20\ncan't open none.dat\n");
    const auto twice = run({"--batch"}, request("m.dat", "s.dat", "--values --values"));
    EXPECT_EQ(twice.exit_code, 1);
    EXPECT_EQ(run({"--values", "m.dat", "s.dat"}).exit_code, 1);
}

}  // namespace
