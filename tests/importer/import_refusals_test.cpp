// What Tarvel_import refuses: records that cannot make a sound catalogue row (skipped
// with one warning, the run goes on), and files and directories it cannot use (one
// error line, status 1, nothing written).
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/importer/reference.h"

namespace fs = std::filesystem;
using reference::json;
using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::slurp;
using testsupport::write_file;

namespace {

const std::string k_alos2 = std::string(SOURCE_DIR) + "/examples/umm-g/alos2_p161_f3150.json";
const std::string k_s1 = std::string(SOURCE_DIR) + "/examples/umm-g/s1_p94_f210.json";

void remove_attribute(json& umm, const std::string& name) {
    auto& list = umm["AdditionalAttributes"];
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)["Name"] == name) {
            list.erase(it);
            return;
        }
    throw std::runtime_error("no attribute " + name);
}

// A Sentinel-1 "x,y,z,time" value with its three numbers scaled.
void scale_state(json& umm, const std::string& name, double factor) {
    const auto sv = reference::state_value(umm, name);
    const std::string text = reference::attribute(umm, name)[0];
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.6f,%.6f,%.6f", sv.v[0] * factor, sv.v[1] * factor, sv.v[2] * factor);
    reference::attribute(umm, name)[0] = std::string(buf) + text.substr(text.rfind(','));
}

struct record_case {
    const char* name;
    bool sentinel1;  // which real record is changed
    std::function<void(json&)> change;
    const char* reason;  // the reason the warning gives
};

// Each case: a page of the changed record followed by an unchanged one of the same
// mission. The changed one is skipped with one warning naming it, the other is written.
TEST(ImportRefusals, RecordsThatCannotMakeARow) {
    const std::vector<record_case> cases = {
        // A needed attribute missing.
        {"no path", false, [](json& u) { remove_attribute(u, "PATH_NUMBER"); }, "no attribute PATH_NUMBER"},
        {"no frame", true, [](json& u) { remove_attribute(u, "FRAME_NUMBER"); }, "no attribute FRAME_NUMBER"},
        {"no direction", false, [](json& u) { remove_attribute(u, "ASCENDING_DESCENDING"); },
         "no attribute ASCENDING_DESCENDING"},
        {"no centre lat", true, [](json& u) { remove_attribute(u, "CENTER_LAT"); }, "no attribute CENTER_LAT"},
        {"no centre lon", false, [](json& u) { remove_attribute(u, "CENTER_LON"); }, "no attribute CENTER_LON"},
        {"no polarisation", true, [](json& u) { remove_attribute(u, "POLARIZATION"); },
         "no attribute POLARIZATION"},
        {"no off-nadir", false, [](json& u) { remove_attribute(u, "OFF_NADIR_ANGLE"); },
         "no attribute OFF_NADIR_ANGLE"},
        {"no mode", false,
         [](json& u) {
             remove_attribute(u, "OPERATIONAL_MODE");
             remove_attribute(u, "BEAM_MODE");
         },
         "no attribute OPERATIONAL_MODE or BEAM_MODE"},
        {"no beam mode", true,
         [](json& u) {
             remove_attribute(u, "BEAM_MODE");
             remove_attribute(u, "BEAM_MODE_TYPE");
         },
         "no attribute BEAM_MODE"},
        {"no position", false, [](json& u) { remove_attribute(u, "SV_POSITION"); }, "no attribute SV_POSITION"},
        {"no velocity", false, [](json& u) { remove_attribute(u, "SV_VELOCITY"); }, "no attribute SV_VELOCITY"},
        {"no pre position", true, [](json& u) { remove_attribute(u, "SV_POSITION_PRE"); },
         "no attribute SV_POSITION_PRE"},
        {"no post velocity", true, [](json& u) { remove_attribute(u, "SV_VELOCITY_POST"); },
         "no attribute SV_VELOCITY_POST"},
        {"no time range", false, [](json& u) { u.erase("TemporalExtent"); },
         "no TemporalExtent.RangeDateTime.BeginningDateTime"},
        {"no platform", true, [](json& u) { u.erase("Platforms"); }, "no platform (Platforms[0].ShortName)"},
        // Ids that cannot name the scene's files.
        {"id with a slash", true,
         [](json& u) { u["DataGranule"]["Identifiers"][0]["Identifier"] = "../../x"; },
         "granule id '../../x' cannot name a scene"},
        {"id with shell characters", false,
         [](json& u) { u["DataGranule"]["Identifiers"][0]["Identifier"] = "$(touch pwned)"; },
         "granule id '$(touch pwned)' cannot name a scene"},
        {"two values short", false, [](json& u) { reference::attribute(u, "SV_VELOCITY").erase(2); },
         "SV_VELOCITY has 2 values, 3 expected"},
        // Numbers that are not finite, or not numbers.
        {"lat NaN", false, [](json& u) { reference::attribute(u, "CENTER_LAT")[0] = "NaN"; },
         "CENTER_LAT 'NaN' is not a finite number"},
        {"position inf", false, [](json& u) { reference::attribute(u, "SV_POSITION")[1] = "inf"; },
         "SV_POSITION 'inf' is not a finite number"},
        {"state nan", true,
         [](json& u) { reference::attribute(u, "SV_VELOCITY_PRE")[0] = "nan,4922.268943,3162.776438,2021-01-02T03:20:43.000000"; },
         "SV_VELOCITY_PRE 'nan' is not a finite number"},
        {"path text", false, [](json& u) { reference::attribute(u, "PATH_NUMBER")[0] = "one"; },
         "PATH_NUMBER 'one' is not a number"},
        {"path fraction", true, [](json& u) { reference::attribute(u, "PATH_NUMBER")[0] = "94.5"; },
         "PATH_NUMBER 94.5 is not a whole number"},
        // Words and times the catalogue has no form for.
        {"direction", false, [](json& u) { reference::attribute(u, "ASCENDING_DESCENDING")[0] = "NORTHBOUND"; },
         "unknown orbit direction 'NORTHBOUND'"},
        {"mode", false, [](json& u) { reference::attribute(u, "OPERATIONAL_MODE")[0] = "XX9"; },
         "unknown observation mode 'XX9'"},
        {"platform", true, [](json& u) { u["Platforms"][0]["ShortName"] = "RADARSAT-2"; },
         "unknown platform 'RADARSAT-2'"},
        {"day 30 of February", false,
         [](json& u) { u["TemporalExtent"]["RangeDateTime"]["BeginningDateTime"] = "2014-02-30T19:20:53Z"; },
         "BeginningDateTime '2014-02-30T19:20:53Z' is not a valid time"},
        {"end before begin", false,
         [](json& u) { u["TemporalExtent"]["RangeDateTime"]["EndingDateTime"] = "2014-08-15T19:20:00Z"; },
         "EndingDateTime is before BeginningDateTime"},
        {"state time", true,
         [](json& u) {
             reference::attribute(u, "SV_POSITION_POST")[0] = "-2845284.115433,-1186496.621016,6358798.348458,2021-13-02T03:20:53";
         },
         "SV_POSITION_POST time '2021-13-02T03:20:53' is not a valid time"},
        {"state times differ", true,
         [](json& u) {
             reference::attribute(u, "SV_VELOCITY_PRE")[0] = "4828.593801,4922.268943,3162.776438,2021-01-02T03:20:44.000000";
         },
         "SV_POSITION_PRE and SV_VELOCITY_PRE are of different times"},
        // Positions and velocities in the wrong unit.
        {"ALOS-2 position in m", false,
         [](json& u) {
             for (auto& v : reference::attribute(u, "SV_POSITION")) v = std::to_string(std::stod(v.get<std::string>()) * 1000);
         },
         "SV_POSITION is 7.00835e+06 km from the Earth's centre: not an orbit (wrong unit?)"},
        {"ALOS-2 velocity in m/s", false,
         [](json& u) {
             for (auto& v : reference::attribute(u, "SV_VELOCITY")) v = std::to_string(std::stod(v.get<std::string>()) * 1000);
         },
         "SV_VELOCITY is 7628.61 km/s: not an orbit's speed (wrong unit?)"},
        {"Sentinel-1 velocity in km/s", true, [](json& u) { scale_state(u, "SV_VELOCITY_PRE", 0.001); },
         "SV_VELOCITY_PRE is 0.00758599 km/s: not an orbit's speed (wrong unit?)"},
        {"Sentinel-1 position in km", true, [](json& u) { scale_state(u, "SV_POSITION_POST", 0.001); },
         "SV_POSITION_POST is 7.06666 km from the Earth's centre: not an orbit (wrong unit?)"},
        // A centre the two states do not see at zero Doppler within their span.
        {"centre a degree north", true, [](json& u) { reference::attribute(u, "CENTER_LAT")[0] = "65.9861"; },
         "the centre's zero-Doppler time is not within the state vectors' span"},
        {"centre far off the track", false, [](json& u) { reference::attribute(u, "CENTER_LON")[0] = "-70.0"; },
         "the centre is 3979 km from the satellite: not in its view"},
    };
    for (const record_case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = reference::load(c.sentinel1 ? k_s1 : k_alos2);
        json items = json::array({page["items"][0], page["items"][1]});  // [changed, unchanged]
        c.change(items[0]["umm"]);
        page["items"] = items;
        scratch_dir run;
        fs::create_directories(run / "lib");
        write_file(run / "page.json", page.dump(1));
        const auto r = run_program(run.path(), IMPORTER_EXE, {"page.json"});
        const std::string granule = items[0]["umm"]["GranuleUR"];
        EXPECT_EQ(r.exit_code, 0);
        const std::string expected_start = "WARNING : granule " + granule + " in page.json is skipped : " +
                                           c.reason + "\n" +
                                           "MESSAGE : granules read 2, rows written 1, skipped 1\n";
        EXPECT_EQ(r.out.substr(0, expected_start.size()), expected_start) << r.out;
        const auto rows = reference::read_csv((run / "inventry" / "page.csv").string());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("GRANULE_UR"), items[1]["umm"]["GranuleUR"]);
    }
}

// The footprint is the scene's drawing, not its pairing: a record whose polygon is
// missing, cannot be drawn, or has too many points for a catalogue row keeps its scene,
// drawn at its centre (one warning when the polygon is there but left out).
TEST(ImportRefusals, FootprintsLeftOutKeepTheScene) {
    const auto ring = [](std::vector<std::pair<double, double>> points) {
        json list = json::array();
        for (const auto& [lon, lat] : points) list.push_back({{"Longitude", lon}, {"Latitude", lat}});
        return list;
    };
    const auto set_points = [](json& u, json points) {
        u["SpatialExtent"]["HorizontalSpatialDomain"]["Geometry"]["GPolygons"][0]["Boundary"]["Points"] = std::move(points);
    };
    const auto circle = [&](int n) {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < n; ++i)
            points.emplace_back(-111.4 + 1.5 * std::cos(6.283185307179586 * i / n), 23.2 + 1.5 * std::sin(6.283185307179586 * i / n));
        return ring(points);
    };
    struct case_ {
        const char* name;
        std::function<void(json&)> change;
        const char* footprint;  // FOOTPRINT written
        const char* reason;     // why it is left out; null: no warning
    };
    const std::vector<case_> cases = {
        {"no spatial extent", [](json& u) { u.erase("SpatialExtent"); }, "", nullptr},
        {"no polygons", [](json& u) { u["SpatialExtent"]["HorizontalSpatialDomain"]["Geometry"].erase("GPolygons"); },
         "", nullptr},
        {"across the antimeridian", [&](json& u) { set_points(u, ring({{179.5, 21}, {-179.5, 21}, {-179.5, 22}, {179.5, 22}, {179.5, 21}})); },
         "179.5 21;-179.5 21;-179.5 22;179.5 22", nullptr},
        {"two points", [&](json& u) { set_points(u, ring({{-110, 21}, {-111, 22}, {-110, 21}})); }, "",
         "a ring of 2 distinct points (3 at least)"},
        {"on one line", [&](json& u) { set_points(u, ring({{-110, 21}, {-111, 22}, {-112, 23}})); }, "",
         "a ring whose points lie on one line"},
        {"latitude NaN", [&](json& u) {
             json points = ring({{-110, 21}, {-111, 22}, {-112, 21}});
             points[1]["Latitude"] = "NaN";
             set_points(u, points);
         },
         "", "a point of GPolygons is not a Longitude and Latitude number"},
        {"latitude out of range", [&](json& u) { set_points(u, ring({{-110, 21}, {-111, 95}, {-112, 21}})); }, "",
         "latitude 95 is out of range -90 to 90"},
        {"longitude out of range", [&](json& u) { set_points(u, ring({{-110, 21}, {-411, 22}, {-112, 21}})); }, "",
         "longitude -411 is out of range -180 to 180"},
        {"around the pole", [&](json& u) { set_points(u, ring({{0, 85}, {120, 85}, {-120, 85}})); }, "",
         "a ring around a pole"},
        {"thousands of points", [&](json& u) { set_points(u, circle(3000)); }, "",
         "3000 points make the catalogue row longer than 1023 characters"},
        {"too many points", [&](json& u) { set_points(u, circle(20000)); }, "",
         "10001 points, more than the 10000 a footprint holds"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = reference::load(k_alos2);
        json items = json::array({page["items"][0], page["items"][1]});  // [changed, unchanged]
        c.change(items[0]["umm"]);
        page["items"] = items;
        scratch_dir run;
        fs::create_directories(run / "lib");
        write_file(run / "page.json", page.dump(1));
        const auto r = run_program(run.path(), IMPORTER_EXE, {"page.json"});
        EXPECT_EQ(r.exit_code, 0);
        const std::string granule = items[0]["umm"]["GranuleUR"];
        const std::string counts = "MESSAGE : granules read 2, rows written 2, skipped 0\n";
        const std::string expected_start =
            c.reason == nullptr ? counts
                                : "WARNING : granule " + granule + " in page.json : footprint left out (" + c.reason +
                                      ") : the scene is drawn at its centre\n" + counts;
        EXPECT_EQ(r.out.substr(0, expected_start.size()), expected_start) << r.out;
        const auto rows = reference::read_csv((run / "inventry" / "page.csv").string());
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].at("FOOTPRINT"), c.footprint);
        EXPECT_NE(rows[1].at("FOOTPRINT"), "");
        // Every row within the catalogue's row length, line end included.
        const std::string text = slurp(run / "inventry" / "page.csv");
        for (std::size_t at = 0, end = 0; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            EXPECT_LE(end - at + 1, 1023u);
        }
    }
}

// A record with no GranuleUR and no producer id is named by its place in the file.
TEST(ImportRefusals, RecordWithoutANameIsNamedByItsItemNumber) {
    auto page = reference::load(k_alos2);
    page["items"][1]["umm"].erase("GranuleUR");
    page["items"][1]["umm"].erase("DataGranule");
    scratch_dir run;
    fs::create_directories(run / "lib");
    write_file(run / "page.json", page.dump());
    const auto r = run_program(run.path(), IMPORTER_EXE, {"page.json"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("WARNING : granule item 2 in page.json is skipped : no GranuleUR or producer granule id\n"),
              std::string::npos)
        << r.out;
}

struct file_case {
    const char* name;
    std::string text;
    std::string error;  // the one line, for the file bad.json
};

// A file that is not JSON, or JSON that is not UMM-G: one line naming it, status 1, and
// nothing written: not the catalogue of a good file before it, not the mode table, and
// a catalogue file already there keeps its content.
TEST(ImportRefusals, FilesThatAreNotGranuleRecords) {
    const std::vector<file_case> cases = {
        {"not JSON", "SCNID,PATHNO\nA,1\n", "ERROR : file 'bad.json' is not JSON : "},
        {"cut short", slurp(k_alos2).substr(0, 5000), "ERROR : file 'bad.json' is not JSON : "},
        {"empty", "", "ERROR : file 'bad.json' is not JSON : "},
        {"other JSON", R"({"feed": {"entry": []}})", "ERROR : file 'bad.json' holds no UMM-G granule records\n"},
        {"a number", "42", "ERROR : file 'bad.json' holds no UMM-G granule records\n"},
        {"array of other things", R"([{"a": 1}])", "ERROR : file 'bad.json' holds no UMM-G granule records\n"},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir run;
        fs::create_directories(run / "lib");
        fs::create_directories(run / "inventry");
        write_file(run / "lib" / "ondrel_table.dat", "7,FBS,HH,1,34.3\n");
        write_file(run / "inventry" / "bad.csv", "earlier content\n");
        write_file(run / "bad.json", c.text);
        const auto r = run_program(run.path(), IMPORTER_EXE, {k_alos2, "bad.json"});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out.substr(0, c.error.size()), c.error) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(slurp(run / "inventry" / "bad.csv"), "earlier content\n");
        EXPECT_FALSE(fs::exists(run / "inventry" / "alos2_p161_f3150.csv"));
        EXPECT_EQ(slurp(run / "lib" / "ondrel_table.dat"), "7,FBS,HH,1,34.3\n");
        std::size_t entries = 0;
        for (const auto& e : fs::directory_iterator(run / "inventry")) entries += e.path().filename() != "bad.csv";
        EXPECT_EQ(entries, 0u) << "a temporary file is left";
    }
}

TEST(ImportRefusals, DirectoriesAndFilesItCannotUse) {
    scratch_dir run;
    fs::create_directories(run / "lib");
    write_file(run / "plain", "a file\n");
    struct cmd_case {
        const char* name;
        std::vector<std::string> args;
        std::string line;
    };
    const std::vector<cmd_case> cases = {
        {"output directory below a file", {"--out", "plain/inv", k_alos2}, "ERROR : cannot write directory 'plain/inv' : "},
        {"output directory is a file", {"--out", "plain", k_alos2}, "ERROR : cannot write directory 'plain' : "},
        {"mode table in a missing directory", {"--table", "nolib/t.dat", k_alos2}, "ERROR : cannot open file 'nolib/t.dat' : "},
        {"missing input", {"absent.json"}, "ERROR : cannot read file 'absent.json' : "},
        {"input is a directory", {"lib"}, "ERROR : cannot read file 'lib' : "},
        {"no input", {}, "ERROR : no input file (see Tarvel_import --help)\n"},
        {"unknown option", {"--frobnicate", k_alos2}, "ERROR : unknown option '--frobnicate' (see Tarvel_import --help)\n"},
        {"option without value", {"--out"}, "ERROR : option --out needs a value\n"},
        {"two inputs, one catalogue name", {k_alos2, "other/alos2_p161_f3150.json"},
         "ERROR : input files '" + k_alos2 + "' and 'other/alos2_p161_f3150.json' would both write 'alos2_p161_f3150.csv'\n"},
    };
    for (const cmd_case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run_program(run.path(), IMPORTER_EXE, c.args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out.substr(0, c.line.size()), c.line) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_FALSE(fs::exists(run / "inventry" / "alos2_p161_f3150.csv"));
    }
}

// Every record skipped: the counts, then the error; nothing written.
TEST(ImportRefusals, NoRowAtAll) {
    auto page = reference::load(k_s1);
    for (auto& item : page["items"]) item["umm"]["Platforms"][0]["ShortName"] = "ERS-2";
    scratch_dir run;
    fs::create_directories(run / "lib");
    write_file(run / "page.json", page.dump());
    const auto r = run_program(run.path(), IMPORTER_EXE, {"page.json"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("MESSAGE : granules read 3, rows written 0, skipped 3\nERROR : no catalogue row written\n"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(fs::exists(run / "inventry" / "page.csv"));
    EXPECT_FALSE(fs::exists(run / "lib" / "ondrel_table.dat"));
}

TEST(ImportRefusals, HelpAndVersion) {
    scratch_dir run;
    const auto help = run_program(run.path(), IMPORTER_EXE, {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind("Usage : Tarvel_import [--out DIR] [--table FILE] FILE...\n", 0), 0u);
    const auto version = run_program(run.path(), IMPORTER_EXE, {"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "Tarvel_import 1.1.0\n");
}

}  // namespace
