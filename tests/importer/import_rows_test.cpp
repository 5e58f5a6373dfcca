// Tarvel_import on the bundled real granule records: every catalogue row checked field
// by field against the record it comes from, read by another JSON library; the
// Sentinel-1 centre state against an independent evaluation of the zero-Doppler time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/importer/reference.h"

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::scratch_dir;

namespace {

const std::string k_alos2 = std::string(SOURCE_DIR) + "/examples/umm-g/alos2_p161_f3150.json";
const std::string k_s1 = std::string(SOURCE_DIR) + "/examples/umm-g/s1_p94_f210.json";

double num(const std::map<std::string, std::string>& row, const std::string& col) { return std::stod(row.at(col)); }

// Imports both fixtures into a fresh run directory holding the shipped mode table.
struct imported {
    scratch_dir run;
    testsupport::run_result result;
    std::vector<std::map<std::string, std::string>> alos2, s1;
    imported() {
        fs::create_directories(run / "lib");
        fs::copy_file(fs::path(SOURCE_DIR) / "data" / "ondrel_table.dat", run / "lib" / "ondrel_table.dat");
        result = run_program(run.path(), IMPORTER_EXE, {k_alos2, k_s1});
        alos2 = reference::read_csv((run / "inventry" / "alos2_p161_f3150.csv").string());
        s1 = reference::read_csv((run / "inventry" / "s1_p94_f210.csv").string());
    }
};

TEST(ImportRows, RunReportsCountsAndNewBeamRows) {
    imported im;
    EXPECT_EQ(im.result.exit_code, 0);
    EXPECT_EQ(im.result.out,
              "MESSAGE : granules read 7, rows written 7, skipped 0\n"
              "MESSAGE : mode table ./lib/ondrel_table.dat : beam table number 100 = WD1 HH+HV 34.9\n"
              "MESSAGE : mode table ./lib/ondrel_table.dat : beam table number 101 = IW VV+VH 34.2\n"
              "MESSAGE : inventry file ./inventry/alos2_p161_f3150.csv : 4 rows\n"
              "MESSAGE : inventry file ./inventry/s1_p94_f210.csv : 3 rows\n");
    // The shipped rows stay as they were; the new ones follow.
    const std::string shipped = testsupport::slurp(fs::path(SOURCE_DIR) / "data" / "ondrel_table.dat");
    EXPECT_EQ(testsupport::slurp(im.run / "lib" / "ondrel_table.dat"),
              shipped + "100,WD1,HH+HV,1,34.9\n101,IW,VV+VH,1,34.2\n");
}

// One row spelt out from the record ALOS2012373150-140815 (values as the archive gives
// them; the centre time is the middle of 19:20:53 to 19:21:45).
// The footprint as the record gives it, read by the tests' own JSON reader: the points of
// its polygon as their JSON numbers print, the closing point left off.
std::string footprint_of(const reference::json& umm) {
    const reference::json& points = umm["SpatialExtent"]["HorizontalSpatialDomain"]["Geometry"]["GPolygons"][0]["Boundary"]["Points"];
    std::string text;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        text += (i ? ";" : "") + points[i]["Longitude"].dump() + " " + points[i]["Latitude"].dump();
    EXPECT_EQ(points.front(), points.back()) << "the record closes its ring";
    return text;
}

TEST(ImportRows, FirstAlos2RowAsTheRecordGivesIt) {
    imported im;
    ASSERT_EQ(im.alos2.size(), 4u);
    const auto& r = im.alos2[0];
    const std::map<std::string, std::string> expected = {
        {"SCNID", "ALOS2012373150-140815"}, {"PATHNO", "161"}, {"CENFLMNO", "3150"}, {"OBTDIR", "D"},
        {"OPEMD", "WD1"}, {"TBLNO", "100"}, {"OFFNADIR", "34.9"}, {"POLARIZ", "HH+HV"},
        {"SCN_CDATE", "2014-08-15"}, {"SCN_CTIME", "19:21:19.000"}, {"SCN_CLAT", "23.208"},
        {"SCN_CLON", "-111.464"}, {"ORBITSTAT", "Unknown"}, {"STEERING", "ON"},
        {"PLATFORM", "ALOS-2"}, {"GRANULE_UR", "ALOS2012373150-140815-WBDR1.1__D"},
        {"FOOTPRINT", "-109.418 24.502;-112.855 25.074;-113.443 21.894;-110.089 21.314"}, {"#fields", "23"}};
    for (const auto& [col, value] : expected) EXPECT_EQ(r.at(col), value) << col;
    EXPECT_DOUBLE_EQ(num(r, "SCN_POSX"), -1910.294135);
    EXPECT_DOUBLE_EQ(num(r, "SCN_POSY"), -6197.676914);
    EXPECT_DOUBLE_EQ(num(r, "SCN_POSZ"), 2656.41443);
    EXPECT_DOUBLE_EQ(num(r, "SCN_SPDX"), -2.360575);
    EXPECT_DOUBLE_EQ(num(r, "SCN_SPDY"), -2.24141);
    EXPECT_DOUBLE_EQ(num(r, "SCN_SPDZ"), -6.899238);
}

// Every ALOS-2 row against its record: the state as it is, the centre time the middle
// of the record's time range.
TEST(ImportRows, Alos2RowsFollowTheirRecords) {
    imported im;
    const auto records = reference::records_of(k_alos2);
    ASSERT_EQ(im.alos2.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& umm = records[i];
        const auto& r = im.alos2[i];
        SCOPED_TRACE(umm["GranuleUR"].get<std::string>());
        EXPECT_EQ(r.at("SCNID"), reference::producer_id(umm));
        EXPECT_EQ(r.at("GRANULE_UR"), umm["GranuleUR"]);
        EXPECT_EQ(r.at("PATHNO"), reference::first_value(umm, "PATH_NUMBER"));
        EXPECT_EQ(r.at("CENFLMNO"), reference::first_value(umm, "FRAME_NUMBER"));
        EXPECT_EQ(r.at("OBTDIR"), reference::first_value(umm, "ASCENDING_DESCENDING").substr(0, 1));
        EXPECT_EQ(r.at("OPEMD"), reference::first_value(umm, "OPERATIONAL_MODE"));
        EXPECT_EQ(r.at("OFFNADIR"), reference::first_value(umm, "OFF_NADIR_ANGLE"));
        const auto& pol = reference::attribute(umm, "POLARIZATION");
        EXPECT_EQ(r.at("POLARIZ"), pol[0].get<std::string>() + "+" + pol[1].get<std::string>());
        EXPECT_DOUBLE_EQ(num(r, "SCN_CLAT"), std::stod(reference::first_value(umm, "CENTER_LAT")));
        EXPECT_DOUBLE_EQ(num(r, "SCN_CLON"), std::stod(reference::first_value(umm, "CENTER_LON")));
        const auto& range = umm["TemporalExtent"]["RangeDateTime"];
        const double middle = 0.5 * (reference::epoch_seconds(range["BeginningDateTime"]) +
                                     reference::epoch_seconds(range["EndingDateTime"]));
        const auto [date, time] = reference::catalogue_forms(middle);
        EXPECT_EQ(r.at("SCN_CDATE"), date);
        EXPECT_EQ(r.at("SCN_CTIME"), time);
        const char* pos[] = {"SCN_POSX", "SCN_POSY", "SCN_POSZ"};
        const char* vel[] = {"SCN_SPDX", "SCN_SPDY", "SCN_SPDZ"};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(num(r, pos[k]), std::stod(reference::attribute(umm, "SV_POSITION")[k].get<std::string>()));
            EXPECT_DOUBLE_EQ(num(r, vel[k]), std::stod(reference::attribute(umm, "SV_VELOCITY")[k].get<std::string>()));
        }
        EXPECT_EQ(r.at("TBLNO"), "100");
        EXPECT_EQ(r.at("FOOTPRINT"), footprint_of(umm));
    }
}

// Every Sentinel-1 row: the state and time at the centre's zero-Doppler time agree with
// the bisection on the Newton-form interpolant to the precision the row is written with
// (1 mm, 0.1 mm/s, 1 ms).
TEST(ImportRows, Sentinel1CentreStateAgreesWithIndependentEvaluation) {
    imported im;
    const auto records = reference::records_of(k_s1);
    ASSERT_EQ(im.s1.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& umm = records[i];
        const auto& r = im.s1[i];
        SCOPED_TRACE(umm["GranuleUR"].get<std::string>());
        const reference::centre_state c = reference::sentinel1_centre(umm);
        const auto [date, time] = reference::catalogue_forms(c.time);
        EXPECT_EQ(r.at("SCN_CDATE"), date);
        EXPECT_EQ(r.at("SCN_CTIME"), time);
        EXPECT_EQ(r.at("FOOTPRINT"), footprint_of(umm));
        const char* pos[] = {"SCN_POSX", "SCN_POSY", "SCN_POSZ"};
        const char* vel[] = {"SCN_SPDX", "SCN_SPDY", "SCN_SPDZ"};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(num(r, pos[k]), c.pos_km[k], 0.5e-6 + 1e-9);
            EXPECT_NEAR(num(r, vel[k]), c.vel_kms[k], 0.5e-7 + 1e-10);
        }
        // The centre is seen inside the scene's time range, not at its middle: the middle
        // lies about half a second (some 3.6 km along track) later on these scenes.
        const auto& range = umm["TemporalExtent"]["RangeDateTime"];
        const double begin = reference::epoch_seconds(range["BeginningDateTime"]);
        const double end = reference::epoch_seconds(range["EndingDateTime"]);
        EXPECT_GT(c.time, begin);
        EXPECT_LT(c.time, end);
        EXPECT_GT(std::fabs(0.5 * (begin + end) - c.time), 0.3);

        EXPECT_EQ(r.at("SCNID"), reference::producer_id(umm));
        EXPECT_EQ(r.at("PATHNO"), reference::first_value(umm, "PATH_NUMBER"));
        EXPECT_EQ(r.at("CENFLMNO"), "0" + reference::first_value(umm, "FRAME_NUMBER"));
        EXPECT_EQ(r.at("OBTDIR"), "A");
        EXPECT_EQ(r.at("OPEMD"), reference::first_value(umm, "BEAM_MODE"));
        EXPECT_EQ(r.at("POLARIZ"), reference::first_value(umm, "POLARIZATION"));
        EXPECT_EQ(r.at("PLATFORM"), "SENTINEL-1B");
        EXPECT_EQ(r.at("TBLNO"), "101");
        EXPECT_NEAR(num(r, "SCN_CLAT"), std::stod(reference::first_value(umm, "CENTER_LAT")), 0.0005);
        EXPECT_NEAR(num(r, "SCN_CLON"), std::stod(reference::first_value(umm, "CENTER_LON")), 0.0005);
        // Off-nadir angle of the centre from the centre state, with the geocentric nadir.
        const reference::vec g = reference::wgs84(std::stod(reference::first_value(umm, "CENTER_LAT")),
                                                  std::stod(reference::first_value(umm, "CENTER_LON")));
        double dotp = 0, np = 0, nl = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const double p = c.pos_km[k] * 1000, l = g[k] - p;
            dotp += -p * l;
            np += p * p;
            nl += l * l;
        }
        const double angle = std::acos(dotp / std::sqrt(np * nl)) * 180 / M_PI;
        EXPECT_NEAR(num(r, "OFFNADIR"), angle, 0.05 + 1e-9);
    }
}

// The same record as a single record file, as one item, with its numbers written as
// JSON numbers instead of texts, and with lower-case words: the same row.
TEST(ImportRows, OtherFormsOfTheSameRecordGiveTheSameRow) {
    imported im;
    const auto record = reference::records_of(k_alos2)[0];
    auto numbers = record;
    for (auto& a : numbers["AdditionalAttributes"]) {
        const std::string name = a["Name"];
        if (name == "SV_POSITION" || name == "SV_VELOCITY" || name == "CENTER_LAT" || name == "CENTER_LON" ||
            name == "PATH_NUMBER" || name == "FRAME_NUMBER" || name == "OFF_NADIR_ANGLE")
            for (auto& v : a["Values"]) v = std::stod(v.get<std::string>());
        if (name == "ASCENDING_DESCENDING") a["Values"][0] = "descending";
    }
    const std::vector<std::pair<std::string, reference::json>> forms = {
        {"single", record}, {"item", {{"umm", record}}}, {"numbers", numbers},
        {"array", reference::json::array({{{"umm", record}}})}};
    for (const auto& [name, doc] : forms) {
        SCOPED_TRACE(name);
        scratch_dir run;
        fs::create_directories(run / "lib");
        testsupport::write_file(run / (name + ".json"), doc.dump());
        const auto r = run_program(run.path(), IMPORTER_EXE, {name + ".json"});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        const auto rows = reference::read_csv((run / "inventry" / (name + ".csv")).string());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], im.alos2[0]);
    }
}

}  // namespace
