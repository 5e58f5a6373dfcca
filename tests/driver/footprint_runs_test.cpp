// The footprint table that a run writes beside its result table (run parameter
// Out_Footprints): one row per target scene with its catalogue row's FOOTPRINT text
// (empty for a catalogue without the column), the result table the same as without it,
// and a footprint table that would replace the result or the detail table refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::slurp;
using testsupport::write_file;

namespace {

// Two catalogue files of one track: the importer's columns with FOOTPRINT (one row
// without a footprint), and an older file without the column.
const char k_new[] =
    "SCNID,PATHNO,CENFLMNO,OBTDIR,OPEMD,TBLNO,OFFNADIR,POLARIZ,SCN_CDATE,SCN_CTIME,SCN_CLAT,SCN_CLON,ORBITSTAT,"
    "STEERING,SCN_POSX,SCN_POSY,SCN_POSZ,SCN_SPDX,SCN_SPDY,SCN_SPDZ,PLATFORM,GRANULE_UR,FOOTPRINT\n"
    "ALOS2012373150-140815,161,3150,D,WD1,100,34.9,HH+HV,2014-08-15,19:21:19.000,23.208,-111.464,Unknown,ON,"
    "-1910.294135,-6197.676914,2656.414430,-2.3605750,-2.2414100,-6.8992380,ALOS-2,G1,"
    "-109.418 24.502;-112.855 25.074;-113.443 21.894;-110.089 21.314\n"
    "ALOS2016513150-140912,161,3150,D,WD1,100,34.9,HH+HV,2014-09-12,19:21:18.000,23.208,-111.461,Unknown,ON,"
    "-1909.952841,-6197.842034,2656.434280,-2.3605090,-2.2414640,-6.8991950,ALOS-2,G2,\n";
const char k_old[] =
    "SCNID,PATHNO,CENFLMNO,OBTDIR,OPEMD,TBLNO,OFFNADIR,SCN_CDATE,SCN_CTIME,SCN_CLAT,SCN_CLON,ORBITSTAT,STEERING,"
    "SCN_POSX,SCN_POSY,SCN_POSZ,SCN_SPDX,SCN_SPDY,SCN_SPDZ\n"
    "ALOS2022723150-141024,161,3150,D,WD1,100,34.9,2014-10-24,19:21:19.000,23.208,-111.464,Unknown,ON,"
    "-1910.366573,-6197.726451,2656.244660,-2.3604950,-2.2413150,-6.8992990\n";
const std::string k_params = "Com_Class = ALL\nRSP = 161\nCenter_Fram = 3150\nOpr_Mode = WD1\nTBL_No = 100\nA/D = D\n";

void lay_out(const fs::path& dir) {
    write_file(dir / "inventry" / "a_new.csv", k_new);
    write_file(dir / "inventry" / "b_old.csv", k_old);
    fs::create_directories(dir / "lib");
    fs::copy_file(ENGINE_EXE, dir / "lib" / "Tarvel_core");
    write_file(dir / "lib" / "ondrel_table.dat", "100,WD1,HH+HV,1,34.9\n");
    fs::copy_file(fs::path(SOURCE_DIR) / "data" / "sensor_table.dat", dir / "lib" / "sensor_table.dat");
}

TEST(FootprintRuns, OneRowPerTargetBesideAnUnchangedResult) {
    testsupport::scratch_dir with, without;
    lay_out(with.path());
    lay_out(without.path());
    write_file(with / "p.txt", k_params + "Out_Footprints = ./footprints.csv\n");
    write_file(without / "p.txt", k_params);
    const auto r = run_program(with.path(), DRIVER_EXE, {"p.txt"});
    const auto plain = run_program(without.path(), DRIVER_EXE, {"p.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    ASSERT_EQ(plain.exit_code, 0) << plain.out;
    EXPECT_EQ(slurp(with / "result.txt"), slurp(without / "result.txt"));
    EXPECT_EQ(slurp(with / "footprints.csv"),
              "SceneID,Footprint\n"
              "ALOS2012373150-140815,-109.418 24.502;-112.855 25.074;-113.443 21.894;-110.089 21.314\n"
              "ALOS2016513150-140912,\n"
              "ALOS2022723150-141024,\n");
    // Said in the settings report and when written; the rest of the output as without it.
    EXPECT_NE(r.out.find("MESSAGE : Out_Footprints = ./footprints.csv\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("MESSAGE : footprint table './footprints.csv' : 3 scenes, 1 footprints\n"), std::string::npos);
    std::string rest = r.out;
    for (const char* line : {"MESSAGE : Out_Footprints = ./footprints.csv\n",
                             "MESSAGE : footprint table './footprints.csv' : 3 scenes, 1 footprints\n"})
        rest.erase(rest.find(line), std::string(line).size());
    EXPECT_EQ(rest, plain.out);
}

TEST(FootprintRuns, RefusedOverTheRunsTables) {
    const struct {
        const char* name;
        std::string params;
        std::string line;
    } cases[] = {
        {"the result file", "Out_File = ./r.txt\nOut_Footprints = r.txt\n",
         "ERROR : Out_Footprints = 'r.txt' names the result file\n"},
        {"the detail table", "Out_File = ./r.txt\nOut_Detail = d.csv\nOut_Footprints = ./d.csv\n",
         "ERROR : Out_Footprints = './d.csv' names the detail table\n"},
        {"a directory", "Out_File = ./r.txt\nOut_Footprints = ./inventry\n",
         "ERROR : cannot write the footprint table './inventry'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::scratch_dir run;
        lay_out(run.path());
        write_file(run / "r.txt", "kept\n");
        write_file(run / "p.txt", k_params + c.params);
        const auto r = run_program(run.path(), DRIVER_EXE, {"p.txt"});
        EXPECT_EQ(r.exit_code, 1) << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_EQ(slurp(run / "r.txt"), "kept\n");
        EXPECT_TRUE(fs::is_directory(run / "inventry"));
    }
}

}  // namespace
