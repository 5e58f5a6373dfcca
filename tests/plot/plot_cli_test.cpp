// Tarvel_plot as a black box, run in a scratch directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/plot/png_reader.h"
#include "tests/support/process.h"
#include "tests/plot/svg_parse.h"

namespace {

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::slurp;
using testsupport::write_file;

// Runs the plot program as a separate process and checks what a user sees: exit status, exact
// messages and the files left behind. Each test starts in a fresh scratch directory that holds
// only a copy of the sample result table, adds the inputs it needs and passes relative names.
// Expected exports come from stored files, while plots are parsed as SVG and, where a renderer is
// installed, turned into pixels. Refused runs are also checked for leaving no output, so the
// directory's contents matter as much as the messages.
const std::string k_usage =
    "Usage : Tarvel_plot [--max-days N] [--max-bperp M] [--detail FILE] [--out DIR] [--html FILE]\n"
    "                    [--geojson FILE [--footprints FILE]] [result-file]\n";

// The copy is called result.txt because that is the name the program reads when no result file is
// given. Tests that pass no file depend on it, and the help test counts on it being the only
// entry.
struct plot_cli : testing::Test {
    scratch_dir dir;
    void SetUp() override { fs::copy_file(PLOT_DATA_DIR "/sample_result.txt", dir / "result.txt"); }
    // The program runs inside the scratch directory, so relative arguments come back unchanged in
    // its messages and the expected texts hold no machine-dependent path.
    testsupport::run_result run(const std::vector<std::string>& args) {
        return run_program(dir.path(), PLOT_EXE, args);
    }
};

// The export of the fixture, compared byte for byte with the expected files.
TEST_F(plot_cli, ExportGolden) {
    const auto r = run({"--out", "out", "result.txt"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // The full text fixes the order as well: the pairs read, then the plots, then the exports. The
    // counts are separate, with eight pairs read but six and one on the two plots.
    EXPECT_EQ(r.out,
              "MESSAGE : 8 pairs read from 'result.txt'\n"
              "MESSAGE : plot 'out/track_57_A_680.svg' : 4 scenes, 6 of 6 pairs shown\n"
              "MESSAGE : plot 'out/track_410_D_2950.svg' : 2 scenes, 1 of 1 pairs shown\n"
              "MESSAGE : export 'out/pairs.csv'\n"
              "MESSAGE : export 'out/pairs.json'\n");
    EXPECT_EQ(slurp(dir / "out/pairs.csv"), slurp(PLOT_DATA_DIR "/export/pairs.csv"));
    EXPECT_EQ(slurp(dir / "out/pairs.json"), slurp(PLOT_DATA_DIR "/export/pairs.json"));
    // The plots are not compared with stored files, so a change in their layout passes here as
    // long as the XML stays well formed.
    for (const char* svg : {"out/track_57_A_680.svg", "out/track_410_D_2950.svg"})
        EXPECT_TRUE(testsvg::parse(slurp(dir / svg)).well_formed) << svg;
}

// --geojson writes only the map: no plot and no export; a footprint table's footprints
// draw their scenes, the others stand at their centres; a table that is not a footprint
// table, or an output over an input, writes nothing.
TEST_F(plot_cli, MapOfTheScenes) {
    // Three scenes for three outcomes: a real ring of four points, three points on the line y = x
    // that enclose no area, and a scene the result table does not have.
    write_file(dir / "footprints.csv",
               "SceneID,Footprint\nODLA205710680,-147.9 29.9;-146.1 30.2;-146.4 31.6;-148.2 31.3\n"
               "ODLA211310680,1 1;2 2;3 3\nNOT_IN_THE_TABLE,0 0;1 0;1 1\n");
    const auto r = run({"--footprints", "footprints.csv", "--geojson", "map.geojson", "result.txt"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // The exact text shows that the unknown scene is passed over without a warning and that the
    // flat ring is not counted: three rows give one footprint. The six scenes are the four and two
    // of the plots.
    EXPECT_EQ(r.out,
              "MESSAGE : 8 pairs read from 'result.txt'\n"
              "WARNING : footprint table 'footprints.csv' line 3 : scene ODLA211310680 : a ring whose points lie on "
              "one line : the scene is drawn at its centre\n"
              "MESSAGE : map 'map.geojson' : 2 tracks, 6 scenes, 1 footprints\n");
    const std::string map = slurp(dir / "map.geojson");
    // The table gives four points and the map five, because a GeoJSON polygon ring must end on its
    // first point. Longitude comes first in both.
    EXPECT_NE(map.find("{\"type\": \"Polygon\", \"coordinates\": [[[-147.9, 29.9], [-146.1, 30.2], [-146.4, 31.6], "
                       "[-148.2, 31.3], [-147.9, 29.9]]]}, \"properties\": {\"kind\": \"scene\", \"id\": "
                       "\"ODLA205710680\""),
              std::string::npos)
        << map;
    // No --out was given, so plots and exports would have landed in the working directory.
    EXPECT_FALSE(fs::exists(dir / "pairs.csv"));
    EXPECT_FALSE(fs::exists(dir / "track_57_A_680.svg"));
    // Without footprints: every scene at its centre, the same counts.
    const auto plain = run({"--geojson", "plain.geojson"});
    EXPECT_EQ(plain.exit_code, 0) << plain.out;
    EXPECT_NE(plain.out.find("MESSAGE : map 'plain.geojson' : 2 tracks, 6 scenes, 0 footprints\n"), std::string::npos);
    // With the page: both files, one set.
    const auto both = run({"--geojson", "both.geojson", "--html", "both.html"});
    // The page explorer is a build option. A build without it must say so when a page is asked
    // for, and both kinds of build pass this test.
    EXPECT_TRUE(both.exit_code == 0 || both.out.find("built without the page explorer") != std::string::npos)
        << both.out;
    // If the page cannot be made, the map must not be written either, so the map exists exactly
    // when the run succeeded.
    EXPECT_EQ(fs::exists(dir / "both.geojson"), both.exit_code == 0);

    struct refusal { std::vector<std::string> args; std::string line; };
    write_file(dir / "not_a_table.csv", "SCNID,FOOTPRINT\nA,0 0;1 0;1 1\n");
    // The last case names the input as result.txt while the program knows it as ./result.txt, so
    // comparing the two names as text would not find the clash.
    const refusal refusals[] = {
        {{"--footprints", "not_a_table.csv", "--geojson", "x.geojson"},
         "ERROR : 'not_a_table.csv' line 1: not a footprint table: the header 'SceneID,Footprint' expected\n"},
        {{"--footprints", "missing.csv", "--geojson", "x.geojson"},
         "ERROR : cannot read footprint table 'missing.csv' (cannot be opened)\n"},
        {{"--footprints", "footprints.csv", "--geojson", "footprints.csv"},
         "ERROR : output file 'footprints.csv' is the input 'footprints.csv'\n"},
        {{"--geojson", "result.txt"}, "ERROR : output file 'result.txt' is the input './result.txt'\n"},
    };
    for (const refusal& c : refusals) {
        SCOPED_TRACE(c.line);
        const auto bad = run(c.args);
        EXPECT_EQ(bad.exit_code, 1);
        EXPECT_NE(bad.out.find(c.line), std::string::npos) << bad.out;
        EXPECT_FALSE(fs::exists(dir / "x.geojson"));
    }
    // The first 18 characters are the header and its line end. They show that the run with
    // footprints.csv as its output did not overwrite the table.
    EXPECT_EQ(slurp(dir / "footprints.csv").substr(0, 18), "SceneID,Footprint\n");
}

TEST_F(plot_cli, DefaultsAndLimits) {
    // The limits in exponent notation are the same numbers.
    const auto e = run({"--max-days", "4.6e1", "--max-bperp", "1E3", "--out", "e"});
    EXPECT_EQ(e.exit_code, 0) << e.out;
    const auto r = run({"--max-days", "46", "--max-bperp", "1000"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(slurp(dir / "e/track_57_A_680.svg"), slurp(dir / "track_57_A_680.svg"));
    EXPECT_NE(r.out.find("MESSAGE : 8 pairs read from './result.txt'\n"), std::string::npos) << r.out;
    // The limits drop pairs but no scenes: all four stay on the plot while two of the six pairs
    // remain.
    EXPECT_NE(r.out.find("MESSAGE : plot './track_57_A_680.svg' : 4 scenes, 2 of 6 pairs shown\n"),
              std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "pairs.csv"));
    EXPECT_TRUE(fs::exists(dir / "pairs.json"));
    const auto doc = testsvg::parse(slurp(dir / "track_57_A_680.svg"));
    // The drawn lines must agree with the count in the message, so a pair over the limit may not
    // be left in the SVG.
    EXPECT_EQ(doc.with_class("line", "pair").size(), 2u);
}

TEST_F(plot_cli, EmptyTables) {
    // Returns the line with its line end. For a text without one, npos + 1 wraps to 0 and the
    // result is empty.
    const auto first_line = [](const std::string& text) { return text.substr(0, text.find('\n') + 1); };
    const std::string header = first_line(slurp(PLOT_DATA_DIR "/sample_result.txt"));
    // A file of no bytes, one with only a line end and one with only the header all count as a
    // table without pairs, not as an error.
    for (const std::string& text : {std::string(), std::string("\n"), header}) {
        SCOPED_TRACE(text.size());
        write_file(dir / "empty.txt", text);
        const auto r = run({"--out", "e", "empty.txt"});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out,
                  "MESSAGE : the result table 'empty.txt' holds no pairs\n"
                  "MESSAGE : export 'e/pairs.csv'\n"
                  "MESSAGE : export 'e/pairs.json'\n");
        // The exports are still written, so that a reader finds valid files: the CSV has its
        // header alone and the JSON is an empty array.
        EXPECT_EQ(slurp(dir / "e/pairs.csv"), first_line(slurp(PLOT_DATA_DIR "/export/pairs.csv")));
        EXPECT_EQ(slurp(dir / "e/pairs.json"), "[]\n");
        // Without this, files left from one text could satisfy the checks for the next.
        fs::remove_all(dir / "e");
    }
}

TEST_F(plot_cli, RefusesFilesThatAreNotResultTables) {
    std::string bad_row = slurp(dir / "result.txt");
    bad_row.replace(bad_row.find("351.58"), 6, "351,58");
    write_file(dir / "bad_row.txt", bad_row);
    write_file(dir / "inventory.csv", "SCNID,SCN_CDATE,SCN_CTIME\nODL1,2020-01-05,13:42:17.215\n");
    // A row of 2 MiB (longer than the reading buffer) after the first row.
    const std::string table = slurp(dir / "result.txt");
    const std::size_t second = table.find('\n', table.find('\n') + 1) + 1;
    write_file(dir / "long.txt", table.substr(0, second) + std::string(2 << 20, ' ') + table.substr(second));
    // The last row's master dated a day later than on the row before.
    std::string conflict = table;
    conflict.replace(conflict.rfind("10/03/2021_02:11:43.660"), 23, "11/03/2021_02:11:43.660");
    write_file(dir / "conflict.txt", conflict);
    fs::create_directory(dir / "a_dir");

    struct case_ { const char* file; std::string out; };
    const case_ cases[] = {
        {"missing.txt", "ERROR : cannot open result file 'missing.txt'\n"},
        {"a_dir", "ERROR : result file 'a_dir' is not a regular file\n"},
        {"inventory.csv",
         "ERROR : 'inventory.csv' line 1: not a result table: the header row with the thirty column titles is expected\n"},
        {"bad_row.txt", "ERROR : 'bad_row.txt' line 2: not a result table: 31 fields found, 30 expected\n"},
        {"long.txt", "ERROR : 'long.txt' line 3: not a result table: the line is longer than 4096 characters\n"},
        {"conflict.txt",
         "ERROR : 'conflict.txt' line 9: not a result table: scene ODLD301429500B is dated 2021-03-11T02:11:43.660 "
         "here but 2021-03-10T02:11:43.660 on line 8\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto r = run({"--out", "out", c.file});
        EXPECT_EQ(r.exit_code, 1);
        // Each file must give this one line and nothing before it. For long.txt and conflict.txt
        // this means that the good rows ahead of the bad one are not reported as read.
        EXPECT_EQ(r.out, c.out);
        EXPECT_FALSE(fs::exists(dir / "out")) << "nothing is written for a refused file";
    }
}

TEST_F(plot_cli, CommandLineErrorsShowUsage) {
    struct case_ { std::vector<std::string> args; std::string first_line; };
    // A value that starts with a minus sign is taken as the value and refused for its range, not
    // read as an option. 1e999 is beyond the range of a double, and an empty value counts as a
    // missing one. The footprints case names a file that does not exist here, so the missing
    // --geojson must be noticed before the file is opened.
    const case_ cases[] = {
        {{"--max-days"}, "ERROR : option '--max-days' needs a value\n"},
        {{"--max-days", "-5"}, "ERROR : invalid value '-5' for --max-days (a number of at least 0 expected)\n"},
        {{"--max-bperp", "-1e3"}, "ERROR : invalid value '-1e3' for --max-bperp (a number of at least 0 expected)\n"},
        {{"--max-bperp", "1e999"}, "ERROR : invalid value '1e999' for --max-bperp (a number of at least 0 expected)\n"},
        {{"--max-bperp", "nan"}, "ERROR : invalid value 'nan' for --max-bperp (a number of at least 0 expected)\n"},
        {{"--out", ""}, "ERROR : option '--out' needs a value\n"},
        {{"--width", "3"}, "ERROR : unknown option '--width'\n"},
        {{"result.txt", "other.txt"}, "ERROR : unexpected argument 'other.txt'\n"},
        {{"--geojson"}, "ERROR : option '--geojson' needs a value\n"},
        {{"--geojson", ""}, "ERROR : option '--geojson' needs a value\n"},
        {{"--footprints", "footprints.csv"}, "ERROR : option '--footprints' needs --geojson FILE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first_line);
        const auto r = run(c.args);
        EXPECT_EQ(r.exit_code, 1);
        // The usage follows the error line directly, and nothing else may be printed.
        EXPECT_EQ(r.out, c.first_line + k_usage);
    }
    // Only the exact words are the help and version options.
    const auto near = run({"--versions"});
    EXPECT_EQ(near.exit_code, 1);
    EXPECT_EQ(near.out, "ERROR : unknown option '--versions'\n" + k_usage);

    // A plain file stands where a parent directory is needed, so creating the output directory
    // fails whatever rights the user running the test has.
    write_file(dir / "not_a_dir", "x");
    const auto r = run({"--out", "not_a_dir/sub"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("ERROR : cannot create output directory 'not_a_dir/sub'\n"), std::string::npos) << r.out;
}

// --help and --version answer on standard output with status 0 and write nothing, wherever
// they stand among the arguments; as the value of --out the word is a directory name.
TEST_F(plot_cli, HelpAndVersion) {
    const std::string version = std::string("Tarvel_plot ") + TARVEL_VERSION + "\n";
    struct case_ { std::vector<std::string> args; bool help; };
    // With both words given, --version comes first and is the one answered. The case with
    // --max-days shows that help is still found after an option and its value.
    const case_ cases[] = {
        {{"--help"}, true}, {{"-h"}, true}, {{"--max-days", "5", "--help"}, true},
        {{"--version"}, false}, {{"result.txt", "--version"}, false}, {{"--version", "--help"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto r = run(c.args);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, "");
        if (c.help) {
            // rfind with position 0 can match only at the start, so this tests that the output
            // begins with the usage text.
            EXPECT_EQ(r.out.rfind(k_usage, 0), 0u) << r.out;
            EXPECT_GT(r.out.size(), k_usage.size() + 80) << "a few lines on what the program does";
            EXPECT_EQ(r.out.back(), '\n');
        } else {
            EXPECT_EQ(r.out, version);
        }
        std::size_t entries = 0;
        // Counting the entries catches a file of any name, where checks for single files would
        // miss an unexpected one.
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
        EXPECT_EQ(entries, 1u) << "only the fixture's result.txt";
    }
    // An option takes the next word as its value even if that word is itself an option. The run is
    // therefore an ordinary one on result.txt, with a directory called --version.
    const auto out = run({"--out", "--version"});
    EXPECT_EQ(out.exit_code, 0) << out.out;
    EXPECT_TRUE(fs::exists(dir / "--version" / "pairs.csv"));
}

// The SVG rendered by a real renderer gives a picture: not blank, the reference scene
// drawn in red where the SVG puts it.
TEST_F(plot_cli, RendersToANonBlankPicture) {
    // The renderer's path is set when the tests are built and may be empty, or may point to a
    // program that has since gone. The test is then skipped rather than failed.
    if (std::string(RSVG_CONVERT).empty() || access(RSVG_CONVERT, X_OK) != 0)
        GTEST_SKIP() << "rsvg-convert is missing (Debian package librsvg2-bin; tools/ensure_deps.sh "
                        "installs it): the rendering is not checked";
    // One run without arguments writes the plots of both tracks into the working directory, where
    // the renderer reads them.
    ASSERT_EQ(run({}).exit_code, 0);
    for (const char* name : {"track_57_A_680", "track_410_D_2950"}) {
        SCOPED_TRACE(name);
        const std::string svg = slurp(dir / (std::string(name) + ".svg"));
        const auto render = run_program(dir.path(), RSVG_CONVERT, {"-o", std::string(name) + ".png", std::string(name) + ".svg"});
        ASSERT_EQ(render.exit_code, 0) << render.err;

        testpng::image img;
        std::string error;
        ASSERT_TRUE(testpng::decode(slurp(dir / (std::string(name) + ".png")), img, error)) << error;
        // The circle's position is later used directly as a pixel index, which is right only while
        // the picture has the size of the drawing, one pixel to a unit.
        EXPECT_EQ(img.width, 1040u);
        EXPECT_EQ(img.height, 540u);

        // Luminance spread and share of pixels that are not background white.
        double sum = 0, sum2 = 0;
        std::size_t ink = 0;
        for (std::uint32_t y = 0; y < img.height; ++y)
            for (std::uint32_t x = 0; x < img.width; ++x) {
                const auto* p = img.pixel(x, y);
                // The weights add up to 1, so white gives 255 and black 0. Pure red gives about 76
                // and counts as ink below.
                const double lum = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                sum += lum;
                sum2 += lum * lum;
                if (lum < 200) ++ink;
            }
        // One factor is converted first, so the product is formed as a double: 1040 times 540 is
        // 561600 pixels.
        const double n = static_cast<double>(img.width) * img.height;
        // The mean of the squares less the square of the mean, which needs only the two running
        // sums. A white page with one percent of black pixels would give 0.01 * 0.99 * 255 * 255,
        // about 644, well above the limit of 100.
        const double variance = sum2 / n - (sum / n) * (sum / n);
        EXPECT_GT(variance, 100.0);      // a blank page has 0
        // Half a percent of the page is 2808 pixels.
        EXPECT_GT(static_cast<double>(ink) / n, 0.005);       // frame, grid, text, circles and lines
        EXPECT_LT(static_cast<double>(ink) / n, 0.5);         // and not a filled page

        const auto doc = testsvg::parse(svg);
        const auto refs = doc.with_class("circle", "reference");
        // Each plot has exactly one reference scene, and refs[0] below needs it to be there.
        ASSERT_EQ(refs.size(), 1u);
        // SVG coordinates may be fractions, so they are rounded to the nearest pixel. The centre
        // of the circle is sampled, away from the blended pixels at its edge.
        const auto cx = static_cast<std::uint32_t>(std::lround(std::stod(refs[0]->attrs.at("cx"))));
        const auto cy = static_cast<std::uint32_t>(std::lround(std::stod(refs[0]->attrs.at("cy"))));
        const auto* p = img.pixel(cx, cy);
        // Red alone would not be enough, since a white pixel also has a high red value. The low
        // green value in the next check rules out the bare background.
        EXPECT_GT(p[0], 150);            // red reference scene
        EXPECT_LT(p[1], 100);
    }
}

}  // namespace
