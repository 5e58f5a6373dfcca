// What Tarvel_import writes is what the pair search reads back: for each case (a mode
// table row the lookup reads otherwise than a number reader would, a granule id at the
// search's length limit, a time at the end of the catalogue's years), the scenes the
// importer writes are read by the core's catalogue reader and looked up in the grown
// table, and Tarvel pairs them showing each scene's own mode, polarisation and angle.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tarvel/io/catalogue.h"
#include "tarvel/io/mode_table.h"
#include "tests/importer/reference.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using reference::json;
using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::slurp;
using testsupport::write_file;

namespace {

const std::string k_alos2 = std::string(SOURCE_DIR) + "/examples/umm-g/alos2_p161_f3150.json";

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string x;
    while (std::getline(ss, x, ',')) {
        const auto a = x.find_first_not_of(' ');
        f.push_back(a == std::string::npos ? "" : x.substr(a));
    }
    return f;
}

void set_id(json& umm, const std::string& id) {
    for (json& i : umm["DataGranule"]["Identifiers"])
        if (i["IdentifierType"] == "ProducerGranuleId") i["Identifier"] = id;
}

struct readback_case {
    const char* name;
    std::string table;                  // the mode table before the import
    std::function<void(json&)> change;  // applied to the page's first record
    std::string warning;                // the first record skipped with this reason; empty: written
};

// The ALOS-2 page (four WD1 HH+HV scenes at 34.9 degrees off nadir).
TEST(ImportReadback, WhatTheImporterWritesThePairSearchReadsAlike) {
    const std::string id_125(125, 'A'), id_126 = "B" + std::string(125, 'A'), id_150(150, 'C');
    const std::vector<readback_case> cases = {
        {"a row numbered with a leading zero", "0100,WD1,HH+HV,1,34.9\n", {}, ""},
        {"a row with the angle nan", "100,WD1,HH+HV,1,nan\n", {}, ""},
        {"a row with the angle inf", "100,WD1,HH+HV,1,inf\n", {}, ""},
        {"a row with the angle as text", "100,WD1,HH+HV,1,wide\n", {}, ""},
        {"a row with no angle", "100,WD1,HH+HV,1,\n", {}, ""},
        {"a row with the angle and more", "100,WD1,HH+HV,1,34.9 deg\n", {}, ""},
        // The lookup shows 7 characters: 34.8999 here, 34.9000 there.
        {"a row whose angle the lookup cuts off 34.9", "100,WD1,HH+HV,1,34.89999999\n", {}, ""},
        {"a row whose angle the lookup cuts to 34.9", "100,WD1,HH+HV,1,34.90000001\n", {}, ""},
        {"a granule id of 125 characters", "", [&](json& u) { set_id(u, id_125); }, ""},
        {"a granule id of 126 characters", "", [&](json& u) { set_id(u, id_126); },
         "granule id '" + id_126.substr(0, 40) + "...' cannot name a scene"},
        {"a granule id of 150 characters", "", [&](json& u) { set_id(u, id_150); },
         "granule id '" + id_150.substr(0, 40) + "...' cannot name a scene"},
        {"a centre time rounded into the year 10000", "",
         [](json& u) {
             u["TemporalExtent"]["RangeDateTime"]["BeginningDateTime"] = "9999-12-31T23:59:59.9996Z";
             u["TemporalExtent"]["RangeDateTime"]["EndingDateTime"] = "9999-12-31T23:59:59.9998Z";
         },
         "the scene centre time 10000-01-01 00:00:00.000 is not of the catalogue's years 1000 to 9999"},
        {"a centre time at the end of the year 9999", "",
         [](json& u) {
             u["TemporalExtent"]["RangeDateTime"]["BeginningDateTime"] = "9999-12-31T23:59:59.9990Z";
             u["TemporalExtent"]["RangeDateTime"]["EndingDateTime"] = "9999-12-31T23:59:59.9990Z";
         },
         ""},
    };
    for (const readback_case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir run;
        fs::create_directories(run / "lib");
        fs::copy_file(DRIVER_EXE, run / "Tarvel");
        fs::copy_file(ENGINE_EXE, run / "lib" / "Tarvel_core");
        if (!c.table.empty()) write_file(run / "lib" / "ondrel_table.dat", c.table);
        json page = reference::load(k_alos2);
        if (c.change) c.change(page["items"][0]["umm"]);
        write_file(run / "page.json", page.dump());
        const std::size_t scenes_in = page["items"].size();

        const auto r = run_program(run.path(), IMPORTER_EXE, {"page.json"});
        ASSERT_EQ(r.exit_code, 0) << r.out;
        const std::size_t written = c.warning.empty() ? scenes_in : scenes_in - 1;
        if (!c.warning.empty()) {
            const std::string granule = page["items"][0]["umm"]["GranuleUR"];
            EXPECT_NE(r.out.find("WARNING : granule " + granule + " in page.json is skipped : " + c.warning + "\n"),
                      std::string::npos)
                << r.out;
        }

        // The catalogue as the pair search reads it, each number looked up as it does.
        const std::string table = slurp(run / "lib" / "ondrel_table.dat");
        const std::vector<std::string> files = {(run / "inventry" / "page.csv").string()};
        tarvel::catalogue_reader rows(files);
        namespace col = tarvel::catalogue;
        std::size_t read = 0;
        while (rows.next() == tarvel::catalogue_reader::step::row) {
            ++read;
            const std::string id(rows.field(rows.column(col::SCNID)).value_or(""));
            const std::string number(rows.field(rows.column(col::TBLNO)).value_or(""));
            const std::string date(rows.field(rows.column(col::SCN_CDATE)).value_or(""));
            EXPECT_LE(id.size(), 125u);
            EXPECT_EQ(date.size(), 10u) << id << " " << date;
            tarvel::ondrel_entry e;
            ASSERT_TRUE(tarvel::find_ondrel_entry(table, number, e)) << id << " " << number << "\n" << table;
            EXPECT_EQ(e.mode, "WD1") << id;
            EXPECT_EQ(e.pol, "HH+HV") << id;
            std::size_t used = 0;
            EXPECT_NO_THROW(EXPECT_NEAR(std::stod(e.nadir, &used), 34.9, 1e-12) << id);
            EXPECT_EQ(used, e.nadir.size()) << e.nadir;
        }
        EXPECT_EQ(read, written);

        // Tarvel pairs every scene written (class AUTO: one path and frame), showing
        // each one's mode, polarisation and angle, and warns of none.
        const auto p = run_program(run.path(), "./Tarvel", {});
        ASSERT_EQ(p.exit_code, 0) << p.out;
        EXPECT_EQ(p.out.find("WARNING"), std::string::npos) << p.out;
        std::stringstream result(slurp(run / "result.txt"));
        std::string line;
        std::getline(result, line);
        std::size_t pairs = 0;
        while (std::getline(result, line)) {
            const auto f = split(line);
            ASSERT_EQ(f.size(), 30u) << line;
            ++pairs;
            for (const std::size_t c0 : {13u, 24u}) {
                EXPECT_EQ(f[c0], "WD1") << line;
                EXPECT_EQ(f[c0 + 1], "HH+HV") << line;
                EXPECT_EQ(f[c0 + 2], "34.9") << line;
            }
        }
        EXPECT_EQ(pairs, written * (written - 1) / 2);
    }
}

}  // namespace
