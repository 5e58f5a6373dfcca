// The bundled sample catalogue through the whole system (class AUTO): every pair's
// baseline is what the generator meant. Each pass of a track was moved off the
// nominal orbit by a drawn radial and cross-track offset (examples/sample_offsets.csv),
// so the baseline vector of a pair is the difference of the two offsets: it lies
// across the track, and the parallel and perpendicular baselines split exactly it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    for (std::string f; std::getline(s, f, ',');) {
        const auto b = f.find_first_not_of(' ');
        fields.push_back(b == std::string::npos ? "" : f.substr(b));
    }
    return fields;
}

TEST(SampleCatalogue, BaselinesAreTheDrawnOrbitOffsets) {
    const fs::path examples = fs::path(SOURCE_DIR) / "examples";
    std::map<std::string, std::pair<double, double>> offset_m;  // radial, cross-track
    {
        std::ifstream in(examples / "sample_offsets.csv");
        std::string line;
        std::getline(in, line);  // header
        while (std::getline(in, line)) {
            const auto f = split_fields(line);
            ASSERT_EQ(f.size(), 7u) << line;
            offset_m[f[0]] = {std::stod(f[5]), std::stod(f[6])};
        }
    }
    ASSERT_EQ(offset_m.size(), 108u);

    testsupport::scratch_dir run;
    testsupport::copy_tree(examples / "inventry", run / "inventry");
    fs::create_directories(run / "lib");
    fs::copy_file(ENGINE_EXE, run / "lib" / "Tarvel_core");
    fs::copy_file(fs::path(SOURCE_DIR) / "data" / "ondrel_table.dat", run / "lib" / "ondrel_table.dat");
    const auto r = testsupport::run_program(run.path(), DRIVER_EXE, {});
    ASSERT_EQ(r.exit_code, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);

    std::ifstream table(run / "result.txt");
    std::string line;
    std::getline(table, line);  // header
    int rows = 0;
    double largest_perp = 0;
    while (std::getline(table, line)) {
        const auto f = split_fields(line);
        ASSERT_EQ(f.size(), 30u) << line;
        const double para = std::stod(f[6]), perp = std::stod(f[7]);
        const auto& m = offset_m.at(f[8]);
        const auto& s = offset_m.at(f[19]);
        const double drawn = std::hypot(m.first - s.first, m.second - s.second);
        SCOPED_TRACE(f[8] + " - " + f[19]);
        EXPECT_LE(std::fabs(perp), drawn + 0.01);
        EXPECT_NEAR(std::hypot(para, perp), drawn, 0.02);  // metres: the table's two decimals
        largest_perp = std::max(largest_perp, std::fabs(perp));
        ++rows;
    }
    // 12 tracks of 9 dates; every pair once (no two scenes of a track share a date).
    EXPECT_EQ(rows, 12 * 36);
    EXPECT_GT(largest_perp, 500.0);  // real spread, not all near zero
}

// A run directory with the sample catalogue, the engine and the installed tables.
void lay_out_sample(const testsupport::scratch_dir& run) {
    const fs::path source(SOURCE_DIR);
    testsupport::copy_tree(source / "examples" / "inventry", run / "inventry");
    fs::create_directories(run / "lib");
    fs::copy_file(ENGINE_EXE, run / "lib" / "Tarvel_core");
    fs::copy_file(source / "data" / "ondrel_table.dat", run / "lib" / "ondrel_table.dat");
    fs::copy_file(source / "examples" / "params" / "class_all.txt", run / "class_all.txt");
}

// The line "MESSAGE : target scene count = N" of a run, as N.
int target_count(const std::string& out) {
    const std::string key = "MESSAGE : target scene count = ";
    const std::size_t at = out.find(key);
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + key.size()));
}

TEST(SampleCatalogue, SceneIdWithASlashIsSkippedWithAWarning) {
    // The class ALL example with one of its scenes renamed ON10106/00150305: an id that
    // cannot name the scene's files in ./work.
    testsupport::scratch_dir plain;
    lay_out_sample(plain);
    const auto before = testsupport::run_program(plain.path(), DRIVER_EXE, {"class_all.txt"});
    ASSERT_EQ(before.exit_code, 0) << before.out;

    testsupport::scratch_dir run;
    lay_out_sample(run);
    const fs::path file = run / "inventry" / "scenes_001.csv";
    std::string text = testsupport::slurp(file);
    const std::size_t at = text.find("ON1010600150305,");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 15, "ON10106/00150305");
    testsupport::write_file(file, text);
    const long line_no = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    const auto r = testsupport::run_program(run.path(), DRIVER_EXE, {"class_all.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("WARNING : line " + std::to_string(line_no) +
                         " of file ./inventry/scenes_001.csv is skipped : SCNID holds a '/', which cannot be in the "
                         "scene's file names\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(target_count(r.out), target_count(before.out) - 1) << r.out;
    EXPECT_EQ(testsupport::slurp(run / "result_all.txt").find("ON10106/"), std::string::npos);
}

}  // namespace
