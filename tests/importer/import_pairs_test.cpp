// The imported stacks through the installed layout: Tarvel_import beside Tarvel, the
// engine and the shipped mode table in ./lib; classes AUTO, M and ALL (with the run
// parameters docs/Tarvel_import.md gives). Each result row is checked against the engine run on
// state files written here from the records (ALOS-2: the record's state; Sentinel-1: the
// independent centre state), and shows each scene's mode, polarisation and off-nadir
// angle.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "tests/support/detail_check.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tarvel/io/detail_table.h"
#include "tests/importer/reference.h"

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::write_file;

namespace {

const std::string k_alos2 = std::string(SOURCE_DIR) + "/examples/umm-g/alos2_p161_f3150.json";
const std::string k_s1 = std::string(SOURCE_DIR) + "/examples/umm-g/s1_p94_f210.json";

struct scene_ref {
    reference::vec pos{}, vel{};
    std::string mode, pol;
    double nadir = 0;
};

// Each scene's state and observation from the records, independently of the importer.
std::map<std::string, scene_ref> scenes_from_records() {
    std::map<std::string, scene_ref> out;
    for (const auto& umm : reference::records_of(k_alos2)) {
        scene_ref s;
        for (std::size_t k = 0; k < 3; ++k) {
            s.pos[k] = std::stod(reference::attribute(umm, "SV_POSITION")[k].get<std::string>());
            s.vel[k] = std::stod(reference::attribute(umm, "SV_VELOCITY")[k].get<std::string>());
        }
        s.mode = "WD1";
        s.pol = "HH+HV";
        s.nadir = 34.9;
        out[reference::producer_id(umm)] = s;
    }
    for (const auto& umm : reference::records_of(k_s1)) {
        const auto c = reference::sentinel1_centre(umm);
        scene_ref s;
        s.pos = c.pos_km;
        s.vel = c.vel_kms;
        s.mode = "IW";
        s.pol = "VV+VH";
        s.nadir = 34.2;  // the first imported Sentinel-1 IW scene's, which the table row keeps
        out[reference::producer_id(umm)] = s;
    }
    return out;
}

// The result table's data rows, split and trimmed.
std::vector<std::vector<std::string>> result_rows(const fs::path& file) {
    std::stringstream in(testsupport::slurp(file));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) rows.push_back(reference::table_fields(line));
    return rows;
}

class ImportPairs : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(run / "lib");
        fs::copy_file(DRIVER_EXE, run / "Tarvel");
        fs::copy_file(IMPORTER_EXE, run / "Tarvel_import");
        fs::copy_file(ENGINE_EXE, run / "lib" / "Tarvel_core");
        fs::copy_file(fs::path(SOURCE_DIR) / "data" / "ondrel_table.dat", run / "lib" / "ondrel_table.dat");
        const auto r = run_program(run.path(), "./Tarvel_import", {k_alos2, k_s1});
        ASSERT_EQ(r.exit_code, 0) << r.out;
    }

    // Bpara and Bperp (m, as the result table shows them) of the engine on state files
    // of master and slave written from the reference states.
    // `options` go before the two files (the geometry).
    std::pair<std::string, std::string> engine_baselines(const std::string& master, const std::string& slave,
                                                         const std::vector<std::string>& options = {}) {
        auto write_state = [&](const std::string& id) {
            const scene_ref& s = refs.at(id);
            char text[512];
            std::snprintf(text, sizeof text, "0\n%.6f\n%.6f\n%.6f\n%.7f\n%.7f\n%.7f\n", s.pos[0], s.pos[1], s.pos[2],
                          s.vel[0], s.vel[1], s.vel[2]);
            const fs::path p = states / (id + ".dat");
            write_file(p, text);
            return p.string();
        };
        fs::create_directories(states.path());
        std::vector<std::string> args = options;
        args.push_back(write_state(master));
        args.push_back(write_state(slave));
        const auto r = run_program(states.path(), ENGINE_EXE, args);
        EXPECT_EQ(r.exit_code, 0) << r.out;
        double para = 0, perp = 0;
        std::sscanf(r.out.c_str(), "%lf\n%lf", &para, &perp);
        char a[32], b[32];
        std::snprintf(a, sizeof a, "%.2f", para * 1000);
        std::snprintf(b, sizeof b, "%.2f", perp * 1000);
        return {a, b};
    }

    // Every row: baselines as the engine gives them on the reference states, and the
    // observation columns of both scenes. Returns the pairs as "master-slave".
    std::vector<std::string> check_rows(const fs::path& result, const std::vector<std::string>& options = {}) {
        std::vector<std::string> pairs;
        for (const auto& f : result_rows(result)) {
            EXPECT_EQ(f.size(), 30u);
            if (f.size() != 30u) continue;
            const std::string master = f[8], slave = f[19];
            SCOPED_TRACE(master + " - " + slave);
            pairs.push_back(master + "-" + slave);
            const auto [para, perp] = engine_baselines(master, slave, options);
            EXPECT_EQ(f[6], para);
            EXPECT_EQ(f[7], perp);
            for (const auto& [id, col] : {std::pair{master, 13}, std::pair{slave, 24}}) {
                const scene_ref& s = refs.at(id);
                const auto c = static_cast<std::size_t>(col);
                EXPECT_EQ(f[c], s.mode);
                EXPECT_EQ(f[c + 1], s.pol);
                EXPECT_NEAR(std::stod(f[c + 2]), s.nadir, 1e-9);
            }
        }
        return pairs;
    }

    scratch_dir run;
    scratch_dir states;
    std::map<std::string, scene_ref> refs = scenes_from_records();
};

TEST_F(ImportPairs, ClassAutoPairsEachStack) {
    const auto r = run_program(run.path(), "./Tarvel", {});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const auto pairs = check_rows(run / "result.txt");
    EXPECT_EQ(pairs.size(), 6u + 3u);  // four ALOS-2 scenes, three Sentinel-1 scenes
    // The Sentinel-1 pairs with the first scene against the archive's own perpendicular
    // baselines of this stack, 37 m and 40 m (rounded to the metre).
    for (const auto& f : result_rows(run / "result.txt")) {
        if (f[19] != "S1B_IW_SLC__1SDV_20210102T032031_20210102T032058_024970_02F8C3_C081") continue;
        const double archive = f[8].find("20210114") != std::string::npos ? 37.0 : 40.0;
        EXPECT_NEAR(std::fabs(std::stod(f[7])), archive, 1.5) << f[8];
    }
}

TEST_F(ImportPairs, ClassMWithAnImportedMaster) {
    write_file(run / "m.txt", "Com_Class = M\nScene_ID = ALOS2053773150-150522\n");
    const auto r = run_program(run.path(), "./Tarvel", {"m.txt", "result_m.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const auto pairs = check_rows(run / "result_m.txt");
    EXPECT_EQ(pairs, (std::vector<std::string>{"ALOS2053773150-150522-ALOS2012373150-140815",
                                               "ALOS2053773150-150522-ALOS2016513150-140912",
                                               "ALOS2053773150-150522-ALOS2022723150-141024"}));
}

// The run parameter files docs/Tarvel_import.md shows for class ALL on the imported stacks.
TEST_F(ImportPairs, ClassAllWithTheReadmeParameters) {
    write_file(run / "all_alos2.txt",
               "Com_Class = ALL\nRSP = 161\nCenter_Fram = 3150\nOpr_Mode = WD1\nTBL_No = 100\nA/D = D\n"
               "TermCont_ST = 20140101\nTermCont_ED = 20151231\nOut_File = ./result_alos2.txt\n");
    write_file(run / "all_s1.txt",
               "Com_Class = ALL\nRSP = 94\nCenter_Fram = 0210\nOpr_Mode = IW\nTBL_No = 101\nA/D = A\n"
               "TermCont_ST = 20210101\nTermCont_ED = 20211231\nOut_File = ./result_s1.txt\n");
    auto r = run_program(run.path(), "./Tarvel", {"all_alos2.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(check_rows(run / "result_alos2.txt").size(), 6u);
    r = run_program(run.path(), "./Tarvel", {"all_s1.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(check_rows(run / "result_s1.txt").size(), 3u);
}

// Both stacks in the zero-Doppler geometry with a detail table: every row is what the
// engine gives in that geometry on the reference states, and no row is what the default
// geometry gives (the geometries differ by centimetres to metres on these orbits); the
// detail table matches the result table row for row and carries each mission's sensor.
TEST_F(ImportPairs, ClassAllInTheZeroDopplerGeometry) {
    fs::copy_file(fs::path(SOURCE_DIR) / "data" / "sensor_table.dat", run / "lib" / "sensor_table.dat");
    const std::string extra = "Geometry = ZERO_DOPPLER\nOut_Detail = ./detail.csv\n";
    write_file(run / "all_alos2.txt",
               "Com_Class = ALL\nRSP = 161\nCenter_Fram = 3150\nOpr_Mode = WD1\nTBL_No = 100\nA/D = D\n"
               "Out_File = ./result_alos2.txt\n" + extra);
    write_file(run / "all_s1.txt",
               "Com_Class = ALL\nRSP = 94\nCenter_Fram = 0210\nOpr_Mode = IW\nTBL_No = 101\nA/D = A\n"
               "Out_File = ./result_s1.txt\n" + extra);
    for (const auto& [params, result, rows, wavelength] :
         {std::tuple{"all_alos2.txt", "result_alos2.txt", 6u, "0.2384035"},
          std::tuple{"all_s1.txt", "result_s1.txt", 3u, "0.05546576"}}) {
        SCOPED_TRACE(params);
        const auto r = run_program(run.path(), "./Tarvel", {params});
        ASSERT_EQ(r.exit_code, 0) << r.out;
        EXPECT_NE(r.out.find("MESSAGE : Geometry    = ZERO_DOPPLER\nMESSAGE : Out_Detail  = ./detail.csv\n"),
                  std::string::npos) << r.out;
        EXPECT_EQ(check_rows(run / result, {"--geometry=zero_doppler"}).size(), rows);
        int differ = 0;
        for (const auto& f : result_rows(run / result))
            if (engine_baselines(f[8], f[19]) != std::pair{f[6], f[7]}) ++differ;
        EXPECT_EQ(differ, static_cast<int>(rows));
        const std::string detail = testsupport::slurp(run / "detail.csv");
        EXPECT_EQ(testsupport::check_detail_table((run / "detail.csv").string(), (run / result).string()), "");
        std::stringstream lines(detail);
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line)) EXPECT_EQ(reference::table_fields(line).at(9), wavelength) << line;
    }
}

// A second import of the same pages finds the rows it made and adds none.
TEST_F(ImportPairs, ImportingAgainKeepsTheBeamNumbers) {
    const std::string table = testsupport::slurp(run / "lib" / "ondrel_table.dat");
    const std::string alos2 = testsupport::slurp(run / "inventry" / "alos2_p161_f3150.csv");
    const auto r = run_program(run.path(), "./Tarvel_import", {k_s1, k_alos2});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.find("beam table number"), std::string::npos) << r.out;
    EXPECT_EQ(testsupport::slurp(run / "lib" / "ondrel_table.dat"), table);
    EXPECT_EQ(testsupport::slurp(run / "inventry" / "alos2_p161_f3150.csv"), alos2);
}

}  // namespace
