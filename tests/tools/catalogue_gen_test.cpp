// Catalogue generator: properties of the catalogues it writes (checked with an
// independent geodesy library), its command line, and the bundled sample catalogue and
// run parameter files. Its orbit maths is the core library's (tests/core/geo).
#include <GeographicLib/Geocentric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/catalog.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using namespace catgen;
namespace fs = std::filesystem;
using row = std::map<std::string, std::string>;

// The GRS80 ellipsoid from GeographicLib, a second source for the geometry under test. It works in
// metres, while the catalogue positions are in kilometres, hence the factors of 1000 around its
// calls. The static makes one instance serve the whole run.
const GeographicLib::Geocentric& grs80() {
    static const GeographicLib::Geocentric g(6378137.0, 1.0 / 298.257222101);
    return g;
}

// Keeps empty fields, so column positions stay right: "a,,b" gives "a", "" and "b", and an empty
// text gives one empty field. At the last field end is npos, and substr cuts the oversized length
// to what is left.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t end = s.find(sep, pos);
        out.push_back(s.substr(pos, end - pos));
        if (end == std::string::npos) return out;
        pos = end + 1;
    }
}

struct csv_file {
    std::vector<std::string> header;
    std::vector<row> rows;
};

csv_file parse_csv(const std::string& text) {
    csv_file f;
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        const auto fields = split(line, ',');
        if (first) {
            f.header = fields;
            first = false;
            continue;
        }
        // A wrong field count is reported with the line but does not stop the parse; the second
        // bound in the loop below keeps the header index in range for a row that is too long.
        EXPECT_EQ(fields.size(), f.header.size()) << line;
        row r;
        for (std::size_t i = 0; i < fields.size() && i < f.header.size(); ++i) r[f.header[i]] = fields[i];
        f.rows.push_back(std::move(r));
    }
    return f;
}

// Uses the same revolution and day counts as the program's run function, so scenes made in the
// test process lie on the orbit the program uses. The design is computed once, on first use.
const repeat_orbit& the_orbit() {
    static const design_result d = design_repeat_orbit(k_revolutions, k_repeat_days);
    return d.orbit;
}

// parse_options refuses a command line without --out, so a dummy directory is put in front.
// Nothing is written to it, since the tests pass these options to in-memory functions and not to
// run.
options opts(std::vector<std::string> args) {
    args.insert(args.begin(), {"--out", "unused"});
    const parse_result r = parse_options(args);
    EXPECT_EQ(r.status, parse_status::ok) << r.error;
    return r.opt;
}

std::vector<scene> scenes_of(const options& o) {
    std::vector<scene> s;
    std::string error;
    EXPECT_TRUE(generate(o, the_orbit(), s, error)) << error;
    return s;
}

// The catalogue as text, one file with every scene, read back by column name.
std::vector<row> rows_of(const options& o) {
    // Goes through write_rows and back, so the tests see the rounded text of the cells and not the
    // doubles of the scenes. File index 0 has the canonical column order even with
    // --shuffle-columns.
    const std::vector<scene> s = scenes_of(o);
    std::ostringstream out;
    write_rows(out, s, 0, s.size(), column_order(o, 0), '-');
    return parse_csv(out.str()).rows;
}

// Indexes the offsets table by SCNID, the column it shares with the catalogue, so a test can look
// up the drawn offset behind a catalogue row. A repeated id would replace the earlier row.
std::map<std::string, row> offsets_by_id(const std::vector<scene>& s) {
    std::ostringstream out;
    write_offsets(out, s);
    std::map<std::string, row> m;
    for (row& r : parse_csv(out.str()).rows) m[r["SCNID"]] = r;
    return m;
}

vec3 position_km(const row& r) {
    return {std::stod(r.at("SCN_POSX")), std::stod(r.at("SCN_POSY")), std::stod(r.at("SCN_POSZ"))};
}
vec3 velocity_km_s(const row& r) {
    return {std::stod(r.at("SCN_SPDX")), std::stod(r.at("SCN_SPDY")), std::stod(r.at("SCN_SPDZ"))};
}

// A catalogue that goes once around the orbit (every frame of both halves) on two
// paths: all latitudes, longitudes of both signs.
const std::vector<row>& round_the_orbit() {
    // Held in a static because three tests read these rows and the set is large: 2 paths, 2
    // directions, 360 frames and 2 dates give 2880 rows.
    static const std::vector<row> rows =
        rows_of(opts({"--paths", "2", "--first-path", "120", "--frames", "360", "--dates", "2"}));
    return rows;
}

// ---- generated catalogues ---------------------------------------------------

TEST(Catalogue, SatelliteHeightAndEarthFixedSpeedArePlausible) {
    const auto& rows = round_the_orbit();
    ASSERT_EQ(rows.size(), 2U * 2U * 360U * 2U);
    double h_min = 1e9, h_max = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.at("SCNID"));
        const vec3 p = position_km(r), v = velocity_km_s(r);
        double lat = 0, lon = 0, h_m = 0;
        grs80().Reverse(p.x * 1000.0, p.y * 1000.0, p.z * 1000.0, lat, lon, h_m);
        h_min = std::min(h_min, h_m / 1000.0);
        h_max = std::max(h_max, h_m / 1000.0);
        EXPECT_GT(norm(v), 7.45);
        EXPECT_LT(norm(v), 7.65);
        // Ascending scenes move north, descending ones south (but for the turning
        // points, frames 5400 and 1800, which start the two halves).
        if (std::fabs(v.z) > 1e-3) {
            EXPECT_EQ(r.at("OBTDIR") == "A", v.z > 0.0);
        }
    }
    // About 691 km above the equator; higher over the flattened poles (by up to the
    // 21 km between the axes), within the 2 km of the offsets.
    EXPECT_GT(h_min, 688.0);
    // The bounds work in pairs: the lowest height must also stay under 694 and the highest must
    // exceed 709, which fails if the rows miss the low or the high latitudes.
    EXPECT_LT(h_min, 694.0);
    EXPECT_GT(h_max, 709.0);
    EXPECT_LT(h_max, 716.0);
}

TEST(Catalogue, SceneCentreLiesRightOfTheTrackAtTheBeamsRange) {
    for (const row& r : round_the_orbit()) {
        SCOPED_TRACE(r.at("SCNID"));
        // The cross product of velocity and position points right of the track: for flight along x
        // with up along z, (1,0,0) x (0,0,1) is (0,-1,0), and left is +y. A positive dot product
        // with the line to the scene centre puts the centre on that side.
        const vec3 p = position_km(r), v = velocity_km_s(r);
        double x = 0, y = 0, z = 0;
        grs80().Forward(std::stod(r.at("SCN_CLAT")), std::stod(r.at("SCN_CLON")), 0.0, x, y, z);
        const vec3 g{x / 1000.0, y / 1000.0, z / 1000.0};
        // Right of the flight direction, the Earth below.
        EXPECT_GT(dot(cross(v, p), g - p), 0.0);
        // Slant range of a 34.3 degree beam from about 700 km: about 850 km.
        EXPECT_GT(norm(g - p), 800.0);
        EXPECT_LT(norm(g - p), 900.0);
    }
}

// On a repeat orbit the passes of one frame return to the same Earth-fixed point, so what
// separates two of them is the difference of their drawn offsets. The test takes the offsets from
// the offset table and the positions from the catalogue and compares the two for the 28 pairs of 8
// dates in a series.
TEST(Catalogue, PassesOfAFrameLieTheirDrawnOffsetsApart) {
    const options o = opts({"--paths", "2", "--frames", "3", "--dates", "8", "--seed", "11"});
    const std::vector<scene> s = scenes_of(o);
    const auto offsets = offsets_by_id(s);
    std::map<std::string, std::vector<row>> series;  // by path and frame
    // Path and frame number identify a series without the direction, since ascending and
    // descending tracks take their frames from different halves of the revolution.
    for (const row& r : rows_of(o)) series[r.at("PATHNO") + "/" + r.at("CENFLMNO")].push_back(r);
    ASSERT_EQ(series.size(), 2U * 2U * 3U);
    for (const auto& [key, rows] : series) {
        SCOPED_TRACE(key);
        ASSERT_EQ(rows.size(), 8U);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const row& oi = offsets.at(rows[i].at("SCNID"));
            const double ri = std::stod(oi.at("RADIAL_M")), ci = std::stod(oi.at("CROSS_M"));
            const double size_m = std::hypot(ri, ci);
            EXPECT_GE(size_m, 200.0 - 1e-3);
            EXPECT_LE(size_m, 2000.0 + 1e-3);
            for (std::size_t j = i + 1; j < rows.size(); ++j) {
                const row& oj = offsets.at(rows[j].at("SCNID"));
                const double drawn_km = std::hypot(ri - std::stod(oj.at("RADIAL_M")),
                                                   ci - std::stod(oj.at("CROSS_M"))) / 1000.0;
                const double apart_km = norm(position_km(rows[i]) - position_km(rows[j]));
                EXPECT_NEAR(apart_km, drawn_km, 5e-6);  // 5 mm: rounding of the texts
                EXPECT_LT(apart_km, 4.0);
            }
        }
    }
}

// Reads the scenes directly, because the exact doubles matter: frames of one pass repeat the draw
// with equal keys and must give equal offsets, so the set of a pass holds one pair.
TEST(Catalogue, OnePassHasOneOffsetOnEveryFrame) {
    const std::vector<scene> s = scenes_of(opts({"--paths", "3", "--frames", "4", "--dates", "5"}));
    std::map<std::string, std::set<std::pair<double, double>>> by_pass;
    for (const scene& x : s)
        by_pass[std::to_string(x.path) + x.dir + std::to_string(x.cycle)].insert({x.radial_m, x.cross_m});
    ASSERT_EQ(by_pass.size(), 3U * 2U * 5U);
    std::set<std::pair<double, double>> all;
    for (const auto& [pass, offs] : by_pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(offs.size(), 1U);
        all.insert(*offs.begin());
    }
    EXPECT_EQ(all.size(), by_pass.size());  // every pass draws its own
}

TEST(Catalogue, FieldsFitTheWidthsTheDriverReads) {
    // Limits are inclusive character counts. For SCN_CLAT, "0.000" has 5 and "-35.409" has 7; for
    // the speeds, "0.0000000" has 9 and a sign adds one.
    struct limit {
        const char* column;
        std::size_t min, max;
    };
    const limit limits[] = {
        {"SCNID", 15, 15},   {"PATHNO", 1, 3},    {"CENFLMNO", 4, 4},   {"OBTDIR", 1, 1},
        {"OPEMD", 3, 3},     {"TBLNO", 1, 3},     {"OFFNADIR", 3, 4},   {"SCN_CLAT", 5, 7},
        {"SCN_CLON", 5, 8},  {"STEERING", 2, 3},  {"SCN_CDATE", 10, 10}, {"SCN_CTIME", 12, 12},
        {"SCN_POSX", 8, 13}, {"SCN_POSY", 8, 13}, {"SCN_POSZ", 8, 13},  {"SCN_SPDX", 9, 10},
        {"SCN_SPDY", 9, 10}, {"SCN_SPDZ", 9, 10},
    };
    std::set<std::string> ids;
    bool west = false, south = false;
    for (const row& r : round_the_orbit()) {
        SCOPED_TRACE(r.at("SCNID"));
        for (const limit& l : limits) {
            SCOPED_TRACE(l.column);
            const std::string& v = r.at(l.column);
            EXPECT_GE(v.size(), l.min) << v;
            EXPECT_LE(v.size(), l.max) << v;
            EXPECT_EQ(v.find(' '), std::string::npos) << v;
        }
        const std::string& t = r.at("SCN_CTIME");
        EXPECT_TRUE(t[2] == ':' && t[5] == ':' && t[8] == '.') << t;
        const std::string& d = r.at("SCN_CDATE");
        EXPECT_TRUE(d[4] == '-' && d[7] == '-') << d;
        EXPECT_TRUE(ids.insert(r.at("SCNID")).second) << "repeated id";
        west = west || r.at("SCN_CLON")[0] == '-';
        south = south || r.at("SCN_CLAT")[0] == '-';
    }
    EXPECT_TRUE(west && south);  // the widths were tried with signs
}

TEST(Catalogue, OrbitStatusReadsAsPreciseDeterminedAndPredicted) {
    // The driver's reading: first character P gives G, else a sixth character D
    // gives D, else P.
    auto code = [](const std::string& s) {
        if (!s.empty() && s[0] == 'P') return 'G';
        if (s.size() >= 6 && s[5] == 'D') return 'D';
        return 'P';
    };
    // Rows arrive in time order, so appending a letter per row spells the codes of a frame from
    // the oldest date to the newest.
    std::map<std::string, std::string> codes_by_frame;  // codes in date order
    for (const row& r : rows_of(opts({"--paths", "2", "--frames", "2", "--dates", "5"})))
        codes_by_frame[r.at("PATHNO") + "/" + r.at("CENFLMNO")] += code(r.at("ORBITSTAT"));
    ASSERT_EQ(codes_by_frame.size(), 8U);
    for (const auto& [frame, codes] : codes_by_frame) {
        SCOPED_TRACE(frame);
        // With 5 dates the ages are 4, 3, 2, 1 and 0: three precise, one determined, one
        // predicted.
        EXPECT_EQ(codes, "GGGDP");  // the newest date is still predicted
    }
}

// resolve_layout does the arithmetic alone, so even the million-scene case is checked without
// making a scene. At 40 dates 10000 scenes need 250 series, and at 20 series per path (2
// directions, 10 frames) that is 13 paths, rounded up.
TEST(Catalogue, ScenesOptionLaysOutTheBenchmarkSizes) {
    struct case_ {
        const char* name;
        long long scenes;
        int paths, frames;
    };
    // In the last case 25000 series would need 1250 paths at 10 frames, more than the 248 there
    // are. Dividing by 248 x 2 raises the frames to 51, and 25000 series over 102 per path then
    // take 246 paths.
    const case_ cases[] = {{"1000 scenes", 1000, 2, 10},
                           {"10000 scenes", 10000, 13, 10},
                           {"100000 scenes", 100000, 125, 10},
                           {"more frames when the paths run out", 1000000, 246, 51}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layout l;
        std::string error;
        ASSERT_TRUE(resolve_layout(opts({"--scenes", std::to_string(c.scenes), "--dates", "40"}), l, error))
            << error;
        EXPECT_EQ(l.scenes, c.scenes);
        EXPECT_EQ(l.paths, c.paths);
        EXPECT_EQ(l.frames, c.frames);
        EXPECT_EQ(l.directions, 2);
    }
    // The 1000 scenes: 25 series of 40 dates on two paths, both directions.
    const std::vector<scene> s = scenes_of(opts({"--scenes", "1000", "--dates", "40"}));
    ASSERT_EQ(s.size(), 1000U);
    std::map<std::string, int> per_series;
    std::set<char> dirs;
    std::set<int> paths;
    for (const scene& x : s) {
        ++per_series[std::to_string(x.path) + "/" + std::to_string(x.frame)];
        dirs.insert(x.dir);
        paths.insert(x.path);
    }
    // Path 1 fills its 20 series in both directions and path 2 holds the remaining 5, which is why
    // both directions and both paths appear although 25 is not a multiple of 20.
    EXPECT_EQ(per_series.size(), 25U);
    for (const auto& [k, n] : per_series) EXPECT_EQ(n, 40) << k;
    EXPECT_EQ(dirs.size(), 2U);
    EXPECT_EQ(paths.size(), 2U);
}

// Two tables, because the errors come from two stages: parse_options judges the command line
// itself, resolve_layout judges how the numbers fit together. The expected texts are fragments
// searched for in the message, so the wording around them may change.
TEST(CommandLine, RejectsWhatItCannotMake) {
    struct case_ {
        const char* name;
        std::vector<std::string> args;
        const char* error;
    };
    const case_ cases[] = {
        {"no output directory", {"--dates", "3"}, "option --out is required"},
        {"unknown option", {"--out", "x", "--colour"}, "unknown option '--colour'"},
        {"value missing", {"--out", "x", "--dates"}, "option --dates needs a value"},
        {"zero dates", {"--out", "x", "--dates", "0"}, "option --dates wants an integer from 1"},
        {"not a number", {"--out", "x", "--paths", "2x"}, "not '2x'"},
        {"path past the cycle", {"--out", "x", "--first-path", "249"}, "from 1 to 248"},
        {"direction", {"--out", "x", "--directions", "N"}, "wants A, D or AD"},
        {"no such day", {"--out", "x", "--start", "2015-02-29"}, "option --start wants a date"},
        {"mode name", {"--out", "x", "--modes", "FB:7"}, "option --modes wants"},
        {"beam table past the table", {"--out", "x", "--modes", "FBS:35"}, "TBLNO 0 to 34"},
        {"offsets reversed", {"--out", "x", "--min-offset", "900", "--max-offset", "800"},
         "--min-offset (900) is larger than --max-offset (800)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const parse_result r = parse_options(c.args);
        EXPECT_EQ(r.status, parse_status::error);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    struct layout_case {
        const char* name;
        std::vector<std::string> args;
        const char* error;
    };
    // These command lines parse without error and fail on the numbers together: 1 x 2 x 2 x 10 is
    // 40 places for 100 scenes, 100000 scenes in 10 dates need 10000 series where 5 frames offer
    // 248 x 2 x 5 = 2480, and 1 x 2 x 1 x 1 scenes cannot fill 3 files.
    const layout_case layouts[] = {
        {"scenes beyond the paths given", {"--scenes", "100", "--paths", "1", "--frames", "2", "--dates", "10"},
         "100 scenes do not fit 1 path(s) x 2 direction(s) x 2 frame(s) x 10 date(s)"},
        {"scenes beyond the frames given", {"--scenes", "100000", "--frames", "5", "--dates", "10"},
         "more than 5 frames per track"},
        {"more files than scenes", {"--paths", "1", "--frames", "1", "--dates", "1", "--files", "3"},
         "3 files for 2 scenes"},
        {"past the year 9999", {"--start", "9990-01-01", "--dates", "400"}, "after the year 9999"},
    };
    for (const auto& c : layouts) {
        SCOPED_TRACE(c.name);
        layout l;
        std::string error;
        EXPECT_FALSE(resolve_layout(opts(c.args), l, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// ---- the program ---------------------------------------------------------------------

std::map<std::string, std::string> files_in(const fs::path& dir) {
    // Maps file name to content, so comparing two maps compares both the set of names and the
    // bytes. Subdirectories are not descended into.
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(dir)) m[e.path().filename().string()] = testsupport::slurp(e.path());
    return m;
}

// Runs the built program with seed 5 twice and seed 6 once. The draws depend on the seed, the ids
// and times do not; hence equal seeds must give equal files, and another seed must change the text
// while the same scenes stay in the same files.
TEST(Program, SameSeedSameFilesOtherSeedOtherOrbits) {
    testsupport::scratch_dir work;
    const std::vector<std::string> common = {"--paths", "2", "--frames", "2", "--dates", "4", "--files", "3",
                                             "--shuffle-columns"};
    auto run = [&](const std::string& out, const std::string& seed) {
        std::vector<std::string> args = {"--out", out, "--seed", seed};
        args.insert(args.end(), common.begin(), common.end());
        const auto r = testsupport::run_program(work.path(), CATALOG_GEN_EXE, args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return files_in(work / out);
    };
    const auto a = run("a", "5"), b = run("b", "5"), c = run("c", "6");
    ASSERT_EQ(a.size(), 3U);
    EXPECT_EQ(a, b);
    ASSERT_EQ(c.size(), 3U);
    for (const auto& [name, text] : a) {
        SCOPED_TRACE(name);
        EXPECT_NE(text, c.at(name));
        // Other offsets and column orders, the same scenes at the same times.
        auto ids = [](const std::string& t) {
            std::set<std::string> s;
            for (const row& r : parse_csv(t).rows) s.insert(r.at("SCNID") + r.at("SCN_CTIME"));
            return s;
        };
        EXPECT_EQ(ids(text), ids(c.at(name)));
    }
}

// Runs without --seed, so both calls share the default seed and differ in the two layout options
// alone. Cells compared by column name must then agree, but for the date separator.
TEST(Program, FilesDifferInColumnOrderButAgreeByColumnName) {
    testsupport::scratch_dir work;
    const std::vector<std::string> common = {"--paths", "2", "--frames", "2", "--dates", "4", "--files", "3"};
    auto run = [&](const std::string& out, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--out", out};
        args.insert(args.end(), common.begin(), common.end());
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = testsupport::run_program(work.path(), CATALOG_GEN_EXE, args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        std::vector<csv_file> files;
        for (const auto& [name, text] : files_in(work / out)) files.push_back(parse_csv(text));
        return files;
    };
    const auto plain = run("plain", {});
    const auto mixed = run("mixed", {"--shuffle-columns", "--mix-date-separators"});
    ASSERT_EQ(plain.size(), 3U);
    ASSERT_EQ(mixed.size(), 3U);
    std::set<std::vector<std::string>> headers;
    for (std::size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        headers.insert(mixed[f].header);
        EXPECT_TRUE(std::is_permutation(mixed[f].header.begin(), mixed[f].header.end(),
                                        plain[f].header.begin(), plain[f].header.end()));
        ASSERT_EQ(mixed[f].rows.size(), plain[f].rows.size());
        for (std::size_t i = 0; i < plain[f].rows.size(); ++i) {
            row expected = plain[f].rows[i];
            // The separator changes in files with an odd index, which among indexes 0 to 2 is file
            // 1.
            if (f == 1) std::replace(expected["SCN_CDATE"].begin(), expected["SCN_CDATE"].end(), '-', '/');
            EXPECT_EQ(mixed[f].rows[i], expected);
        }
    }
    EXPECT_EQ(headers.size(), 3U);
}

// Exit code 1 stands for a run that failed and 2 for a command line that could not be parsed. In
// each of the three cases the disk must stay as it was: the old file alone in its directory, no
// new directory made.
TEST(Program, RefusesADirectoryThatHoldsFilesAndReportsBadArguments) {
    testsupport::scratch_dir work;
    testsupport::write_file(work / "inv" / "old.csv", "SCNID\n");
    const auto r = testsupport::run_program(work.path(), CATALOG_GEN_EXE, {"--out", "inv"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "catalog_gen: error: output directory 'inv' is not empty\n");
    EXPECT_EQ(files_in(work / "inv").size(), 1U);

    const auto bad = testsupport::run_program(work.path(), CATALOG_GEN_EXE, {"--out", "x", "--files", "-1"});
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_EQ(bad.err,
              "catalog_gen: error: option --files wants an integer from 1 to 9999, not '-1'\n"
              "(see catalog_gen --help)\n");
    EXPECT_FALSE(fs::exists(work / "x"));

    // The driver reads every file of the inventory directory: no offsets there.
    const auto inside = testsupport::run_program(work.path(), CATALOG_GEN_EXE,
                                                 {"--out", "new/", "--offsets", "./new/off.csv"});
    // The arguments new/ and ./new/off.csv name the same directory in different spellings, so a
    // comparison of the plain texts would miss it.
    EXPECT_EQ(inside.exit_code, 1);
    EXPECT_NE(inside.err.find("must lie outside the output directory"), std::string::npos) << inside.err;
    EXPECT_FALSE(fs::exists(work / "new"));
}

// ---- the bundled sample ----------------------------------------------------------

const fs::path k_examples = fs::path(SOURCE_DIR) / "examples";

// The generator's arguments as examples/README.md documents them.
std::vector<std::string> documented_arguments() {
    std::istringstream in(testsupport::slurp(k_examples / "README.md"));
    std::string line;
    while (std::getline(in, line)) {
        // The first line with the command is used, from the program name on, so a prompt or a path
        // before it is dropped. Words are split at white space without shell rules: the command
        // has to stand on one line and its arguments must need no quotes.
        const std::size_t at = line.find("catalog_gen --out");
        if (at == std::string::npos) continue;
        std::istringstream words(line.substr(at));
        std::vector<std::string> args;
        std::string w;
        words >> w;  // the program
        while (words >> w) args.push_back(w);
        return args;
    }
    ADD_FAILURE() << "no catalog_gen command in examples/README.md";
    return {};
}

// Repeats the README command with its two output paths moved to a scratch directory and compares
// names and bytes. A change to the generator that alters its output, to the draw keys or the
// number formats for example, fails here until the bundled files are made anew.
TEST(SampleCatalogue, IsWhatTheDocumentedCommandMakes) {
    std::vector<std::string> args = documented_arguments();
    ASSERT_FALSE(args.empty());
    testsupport::scratch_dir work;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--out") args[i + 1] = (work / "inventry").string();
        if (args[i] == "--offsets") args[i + 1] = (work / "offsets.csv").string();
    }
    const auto r = testsupport::run_program(work.path(), CATALOG_GEN_EXE, args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(files_in(work / "inventry"), files_in(k_examples / "inventry"));
    EXPECT_EQ(testsupport::slurp(work / "offsets.csv"), testsupport::slurp(k_examples / "sample_offsets.csv"));
}

TEST(SampleCatalogue, HoldsSeveralPathsDirectionsFramesAndDates) {
    const auto files = files_in(k_examples / "inventry");
    ASSERT_GE(files.size(), 3U);
    std::set<std::vector<std::string>> headers;
    std::set<std::string> paths, dirs, frames;
    std::map<std::string, int> dates_per_frame;
    std::size_t rows = 0;
    for (const auto& [name, text] : files) {
        const csv_file f = parse_csv(text);
        headers.insert(f.header);
        for (const row& r : f.rows) {
            paths.insert(r.at("PATHNO"));
            dirs.insert(r.at("OBTDIR"));
            frames.insert(r.at("CENFLMNO"));
            // Dates are counted under a key of path and frame, so frames numbered alike on two
            // paths are counted apart; each such series needs at least 8 dates.
            ++dates_per_frame[r.at("PATHNO") + "/" + r.at("CENFLMNO")];
            ++rows;
        }
    }
    EXPECT_EQ(headers.size(), files.size());
    EXPECT_GE(paths.size(), 2U);
    EXPECT_EQ(dirs, (std::set<std::string>{"A", "D"}));
    EXPECT_GE(frames.size(), 4U);
    for (const auto& [k, n] : dates_per_frame) EXPECT_GE(n, 8) << k;
    EXPECT_LE(rows, 300U);  // classes ALL and AUTO stay quick
}

// The sample run parameter files select rows of the sample catalogue: their row
// conditions (exact, letter case ignored) and terms, read the simple way.
std::map<std::string, std::string> params_of(const fs::path& file) {
    // Takes the first word on each side of the first '=', so blanks around it and text after the
    // value are dropped. A line without '=' is skipped, and a repeated key keeps its last value.
    std::map<std::string, std::string> kv;
    std::istringstream in(testsupport::slurp(file));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::istringstream k(line.substr(0, eq)), v(line.substr(eq + 1));
        std::string key, value;
        k >> key;
        v >> value;
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        kv[key] = value;
    }
    return kv;
}

std::string upper(std::string s) {
    // toupper is defined for unsigned char values and EOF, so a negative char has to be converted
    // first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

long date_number(const std::string& d) {
    // Reads the parts by position, so '-' and '/' both work: "2015-02-28" and "2015/02/28" give
    // 20150228. Numbers of this form sort by date.
    return std::stol(d.substr(0, 4)) * 10000 + std::stol(d.substr(5, 2)) * 100 + std::stol(d.substr(8, 2));
}

// Filters the sample rows by the two parameter files in the test itself, without the program that
// reads such files. Each filter must both keep and drop rows, so a term that covers the whole
// catalogue fails.
TEST(SampleParameters, SelectRowsOfTheSampleCatalogue) {
    std::vector<row> all;
    for (const auto& [name, text] : files_in(k_examples / "inventry"))
        for (row& r : parse_csv(text).rows) all.push_back(std::move(r));

    const auto all_class = params_of(k_examples / "params" / "class_all.txt");
    EXPECT_EQ(upper(all_class.at("Com_Class")), "ALL");
    EXPECT_EQ(all_class.at("Inventry_Dir"), "./inventry");
    const long st = std::stol(all_class.at("TermCont_ST")), ed = std::stol(all_class.at("TermCont_ED"));
    int selected = 0, outside_term = 0;
    for (const row& r : all) {
        // Conditions compare as text, so a frame number needs its leading zeros in the parameter
        // file as well. The direction condition applies if the file has the key.
        if (upper(r.at("PATHNO")) != upper(all_class.at("RSP")) ||
            upper(r.at("CENFLMNO")) != upper(all_class.at("Center_Fram")) ||
            upper(r.at("OPEMD")) != upper(all_class.at("Opr_Mode")) ||
            upper(r.at("TBLNO")) != upper(all_class.at("TBL_No")) ||
            (all_class.count("A/D") && upper(r.at("OBTDIR")) != upper(all_class.at("A/D"))))
            continue;
        const long d = date_number(r.at("SCN_CDATE"));
        (d >= st && d <= ed ? selected : outside_term)++;
    }
    EXPECT_GE(selected, 4);
    EXPECT_GE(outside_term, 1);  // the term does select

    const auto m_class = params_of(k_examples / "params" / "class_m.txt");
    EXPECT_EQ(upper(m_class.at("Com_Class")), "M");
    const auto master = std::find_if(all.begin(), all.end(), [&](const row& r) {
        return upper(r.at("SCNID")) == upper(m_class.at("Scene_ID"));
    });
    ASSERT_NE(master, all.end());
    const std::string years = m_class.at("TermSeasonY"), days = m_class.at("TermSeasonD");
    const long y0 = std::stol(years.substr(0, 4)), y1 = std::stol(years.substr(5, 4));
    const long d0 = std::stol(days.substr(0, 4)), d1 = std::stol(days.substr(5, 4));
    // Splits a date number into year and month-day: 20150228 gives 2015 and 228. The two ranges
    // are tested separately, so the season repeats in each year of the term and has to lie within
    // one calendar year.
    auto in_season = [&](long d) { return d / 10000 >= y0 && d / 10000 <= y1 && d % 10000 >= d0 && d % 10000 <= d1; };
    EXPECT_TRUE(in_season(date_number(master->at("SCN_CDATE"))));
    int same_frame = 0, in_term = 0;
    for (const row& r : all) {
        if (r.at("PATHNO") != master->at("PATHNO") || r.at("CENFLMNO") != master->at("CENFLMNO") ||
            r.at("OPEMD") != master->at("OPEMD") || r.at("TBLNO") != master->at("TBLNO"))
            continue;
        ++same_frame;
        if (in_season(date_number(r.at("SCN_CDATE")))) ++in_term;
    }
    EXPECT_GE(in_term, 3);
    EXPECT_LT(in_term, same_frame);  // the season does select
}

}  // namespace
