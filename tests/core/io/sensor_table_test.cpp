// The sensor table: the shipped file covers every mode of the shipped observation mode
// table and the importer's modes, its wavelengths agree with the centre frequencies its
// sources state, and malformed tables are refused with the line.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/files.h"
#include "tarvel/io/sensor_table.h"

namespace {

using tarvel::sensor_table;
using tarvel::sensor_table_error;

const std::string k_shipped = SOURCE_DIR "/data/sensor_table.dat";

TEST(SensorTable, ShippedTableCoversTheShippedModeTableAndTheImporterModes) {
    const sensor_table t = sensor_table::read(k_shipped);
    // Field 2 of every line of the shipped observation mode table.
    std::ifstream modes(SOURCE_DIR "/data/ondrel_table.dat");
    ASSERT_TRUE(modes);
    std::set<std::string> names;
    for (std::string line; std::getline(modes, line);) {
        const auto a = line.find(','), b = line.find(',', a + 1);
        names.insert(line.substr(a + 1, b - a - 1));
    }
    EXPECT_EQ(names, (std::set<std::string>{"FBS", "FBD", "WB1", "WB2", "PLR"}));
    for (const char* m : {"SM1", "SM2", "SM3", "SPT", "WD1", "WD2", "IW", "EW", "SM", "WV"}) names.insert(m);
    for (const std::string& m : names) {
        SCOPED_TRACE(m);
        const auto* e = t.find(m);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->source.empty());
    }
    EXPECT_EQ(t.entries().size(), names.size());
}

// The wavelength of each entry against the centre frequency its source names, and the
// bandwidth against the figure in MHz the source gives as taken.
TEST(SensorTable, ValuesAgreeWithTheirSources) {
    const sensor_table t = sensor_table::read(k_shipped);
    const std::regex centre(R"(centre frequency ([0-9.]+) (MHz|GHz))");
    for (const auto& e : t.entries()) {
        SCOPED_TRACE(e.mode);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(e.source, m, centre));
        const double f = std::stod(m[1]) * (m[2] == "GHz" ? 1e9 : 1e6);
        EXPECT_NEAR(e.wavelength_m * f / 299792458.0, 1.0, 1e-6);
        std::ostringstream shown;
        shown << e.range_bandwidth_hz / 1e6 << " MHz";
        EXPECT_NE(e.source.find(shown.str()), std::string::npos) << shown.str();
        EXPECT_TRUE(e.band == "L" || e.band == "C");
        EXPECT_EQ(e.band == "C", f > 4e9);
    }
}

TEST(SensorTable, ParsesCommentsBlanksAndCommasInTheSource) {
    const sensor_table t =
        sensor_table::parse("# comment\n\r\n  \nXX , L , 0.25 , 20000000 , a source, with a comma\r\n");
    ASSERT_EQ(t.entries().size(), 1u);
    const auto* e = t.find("XX");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->band, "L");
    EXPECT_EQ(e->wavelength_m, 0.25);
    EXPECT_EQ(e->range_bandwidth_hz, 20000000);
    EXPECT_EQ(e->source, "a source, with a comma");
    EXPECT_EQ(t.find("xx"), nullptr);  // case counts
    EXPECT_TRUE(sensor_table::parse("").entries().empty());
}

TEST(SensorTable, RefusesMalformedTables) {
    struct case_ { const char* text; const char* message; };
    const case_ cases[] = {
        {"AA,L,0.2,1e6\n", "'t' line 1: five fields expected: mode,band,wavelength,range bandwidth,source"},
        {"# c\nAA,L,0.2,14000000,s\nAA,L,0.2,14000000,s\n", "'t' line 3: mode AA is listed twice"},
        {",L,0.2,14000000,s\n", "'t' line 1: the mode is empty"},
        {"AA,,0.2,14000000,s\n", "'t' line 1: the band of mode AA is empty"},
        {"AA,L,-0.2,14000000,s\n", "'t' line 1: the wavelength of mode AA is not a positive number: '-0.2'"},
        {"AA,L,0.2,0,s\n", "'t' line 1: the range bandwidth of mode AA is not a positive number: '0'"},
        {"AA,L,0.2,1.4e7,s\n", "'t' line 1: the range bandwidth of mode AA is not a positive number: '1.4e7'"},
        {"AA,L,nan,14000000,s\n", "'t' line 1: the wavelength of mode AA is not a positive number: 'nan'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            sensor_table::parse(c.text, "t");
            ADD_FAILURE() << "accepted";
        } catch (const sensor_table_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_THROW(sensor_table::parse(std::string(1100, 'A') + "\n", "t"), sensor_table_error);
    // Files that are no table: each refused with the table's own error, none read without end.
    const std::pair<const char*, const char*> files[] = {
        {"/nonexistent/sensor_table.dat", "cannot open the sensor table '/nonexistent/sensor_table.dat'"},
        {"/tmp", "the sensor table '/tmp' is not a regular file"},
        {"/dev/full", "the sensor table '/dev/full' is not a regular file"},
    };
    for (const auto& [path, message] : files) {
        try {
            sensor_table::read(path);
            ADD_FAILURE() << path << " accepted";
        } catch (const sensor_table_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

}  // namespace
