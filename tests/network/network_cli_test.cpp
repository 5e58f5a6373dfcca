// Tarvel_network as a black box on the plot tests' sample table: outputs, the network
// plot read back as XML, figure conditions with a detail table, refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tarvel/network/options.h"
#include "tests/plot/detail_text.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/table_text.h"
#include "tests/plot/svg_parse.h"

namespace {

namespace fs = std::filesystem;
using testsupport::slurp;
using testsupport::write_file;

struct network_cli : testing::Test {
    testsupport::scratch_dir dir;
    std::string result = slurp(PLOT_DATA_DIR "/sample_result.txt");
    void SetUp() override { write_file(dir / "result.txt", result); }
    testsupport::run_result run(const std::vector<std::string>& args) {
        return testsupport::run_program(dir.path(), NETWORK_EXE, args);
    }
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl - start));
        start = nl == std::string::npos ? text.size() : nl + 1;
    }
    return lines;
}

// Track 57/A/680 of the sample: A 2020-01-05, B 2020-02-20, C 2020-04-06, D 2020-05-22
// (46 days apart), every pair; track 410/D/2950: one same-day pair, both ways.
TEST_F(network_cli, ChoosesDrawsAndLists) {
    const auto r = run({"--max-days", "92", "--connect", "--out", "net"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out,
              "MESSAGE : 8 pairs read from './result.txt'\n"
              "MESSAGE : track track_57_A_680 : 5 of 6 pairs chosen, 1 components\n"
              "MESSAGE : track track_410_D_2950 : 1 of 1 pairs chosen, 1 components\n"
              "MESSAGE : network 'net/network.csv'\n"
              "MESSAGE : network 'net/network.json'\n");
    // Dates earlier first, one line per pair, in order.
    EXPECT_EQ(slurp(dir / "net/track_57_A_680_network.txt"),
              "20200105,20200220\n20200105,20200406\n20200220,20200406\n20200220,20200522\n20200406,20200522\n");
    EXPECT_EQ(slurp(dir / "net/track_410_D_2950_network.txt"), "20210310,20210310\n");

    // CSV: every column of the export, the reason and the component; both rows of the
    // same-day pair; table order within a track.
    const auto csv = lines_of(slurp(dir / "net/network.csv"));
    ASSERT_EQ(csv.size(), 1u + 5 + 2);
    EXPECT_EQ(csv[0].substr(0, 3), "No,");
    EXPECT_EQ(csv[0].substr(csv[0].size() - 28), "Btemp,Track,Reason,Component");
    for (std::size_t i = 1; i < csv.size(); ++i) EXPECT_EQ(csv[i].substr(csv[i].size() - 9), ",limits,0") << csv[i];
    const std::string json = slurp(dir / "net/network.json");
    EXPECT_NE(json.find("\"Reason\": \"limits\", \"Component\": 0}"), std::string::npos);

    // The plot: the five chosen pairs in the component's colour, the 138-day pair faint.
    const std::string svg = slurp(dir / "net/track_57_A_680_network.svg");
    const auto doc = testsvg::parse(svg);
    ASSERT_TRUE(doc.well_formed) << doc.error;
    const auto selected = doc.with_class("line", "selected");
    EXPECT_EQ(selected.size(), 5u);
    for (const auto* l : selected) {
        const long days = std::stol(l->title.substr(l->title.find(": ") + 2));
        EXPECT_LE(days, 92) << l->title;
        EXPECT_EQ(l->attrs.at("stroke"), selected.front()->attrs.at("stroke"));  // one component
    }
    const auto faint = doc.with_class("line", "unselected");
    ASSERT_EQ(faint.size(), 1u);
    EXPECT_NE(faint[0]->title.find(": 138 days"), std::string::npos) << faint[0]->title;
    EXPECT_EQ(doc.with_class("circle", "scene").size(), 4u);
    for (const char* legend : {">Pairs chosen: 5 of 6<", ">Components: 1<", ">Max temporal baseline: 92 days<"})
        EXPECT_NE(svg.find(legend), std::string::npos) << legend;

    const auto hidden = run({"--max-days", "92", "--hide-unselected", "--out", "hidden"});
    ASSERT_EQ(hidden.exit_code, 0);
    const auto doc2 = testsvg::parse(slurp(dir / "hidden/track_57_A_680_network.svg"));
    EXPECT_EQ(doc2.with_class("line", "selected").size(), 5u);
    EXPECT_TRUE(doc2.with_class("line", "unselected").empty());
}

// --geojson adds the map of every track's scenes with their components, in the same set
// as the other files; --footprints draws the scenes it has footprints of.
TEST_F(network_cli, MapOfTheNetwork) {
    write_file(dir / "footprints.csv", "SceneID,Footprint\nODLA205710680,139 35;140 35;140 36;139 36\n");
    const auto r = run({"--max-days", "46", "--geojson", "--footprints", "footprints.csv", "--out", "net"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(r.out.ends_with("MESSAGE : network 'net/network.json'\nMESSAGE : network 'net/network.geojson'\n"))
        << r.out;
    const std::string map = slurp(dir / "net/network.geojson");
    // Track 57/A/680: A-B, B-C, C-D chosen (46 days), one component; the footprint of A.
    EXPECT_NE(map.find("\"kind\": \"track\", \"track\": \"track_57_A_680\", \"path\": 57, \"direction\": \"A\", "
                       "\"frame\": 680, \"scenes\": 4, \"pairs\": 6, \"chosen\": 3, \"components\": 1, "
                       "\"first\": \"2020-01-05\", \"last\": \"2020-05-22\", \"days\": 138}"),
              std::string::npos)
        << map;
    EXPECT_NE(map.find("[[[139, 35], [140, 35], [140, 36], [139, 36], [139, 35]]]}, \"properties\": {\"kind\": "
                       "\"scene\", \"id\": \"ODLA205710680\", \"track\": \"track_57_A_680\", \"date\": "
                       "\"2020-01-05\", \"time\": \"2020-01-05T13:42:17.215\", \"bperp\": 0, \"reference\": true, "
                       "\"pairs\": 3, \"footprint\": true, \"chosen\": 1, \"component\": 0}"),
              std::string::npos)
        << map;
    // Without --geojson no map; --footprints alone is refused, nothing written.
    const auto plain = run({"--max-days", "46", "--out", "plain"});
    EXPECT_FALSE(fs::exists(dir / "plain/network.geojson"));
    const auto alone = run({"--footprints", "footprints.csv", "--out", "alone"});
    EXPECT_EQ(alone.exit_code, 1);
    EXPECT_EQ(alone.out, "ERROR : --footprints needs --geojson\n");
    EXPECT_FALSE(fs::exists(dir / "alone"));
}

TEST_F(network_cli, ComponentsColouredAndJoined) {
    // 46 days at most and 500 m at most: A-B (351.58 m), A-C (419.16 m); C-D and B-D are
    // longer than 500 m: D alone.
    const auto apart = run({"--max-days", "46", "--max-bperp", "500", "--out", "apart"});
    ASSERT_EQ(apart.exit_code, 0) << apart.out;
    EXPECT_NE(apart.out.find("track track_57_A_680 : 1 of 6 pairs chosen, 3 components\n"), std::string::npos)
        << apart.out;
    const auto joined = run({"--max-days", "46", "--max-bperp", "500", "--connect", "--out", "joined"});
    ASSERT_EQ(joined.exit_code, 0) << joined.out;
    EXPECT_NE(joined.out.find("track track_57_A_680 : 3 of 6 pairs chosen, 2 of them added to join 3 components, "
                              "1 components\n"),
              std::string::npos)
        << joined.out;
    const auto doc = testsvg::parse(slurp(dir / "joined/track_57_A_680_network.svg"));
    ASSERT_TRUE(doc.well_formed);
    const auto joining = doc.with_class("line", "joining");
    ASSERT_EQ(joining.size(), 2u);
    for (const auto* l : joining) {
        EXPECT_EQ(l->attrs.at("stroke-dasharray"), "6 3");
        EXPECT_NE(l->title.find("added to join components"), std::string::npos);
    }
    const auto csv = slurp(dir / "joined/network.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 3 + 2);
    std::size_t joining_rows = 0;
    for (const auto& l : lines_of(csv)) joining_rows += l.find(",joining,") != std::string::npos ? 1u : 0u;
    EXPECT_EQ(joining_rows, 2u);
}

TEST_F(network_cli, FigureConditionsNeedAndUseTheDetailTable) {
    const auto details = detailtext::rows_for(result);
    write_file(dir / "detail.csv", detailtext::text_of(details));
    // The median coherence of the table's pairs as the threshold: the pairs at or above it.
    std::vector<double> coh;
    for (const auto& d : details) coh.push_back(d.coherence);
    std::vector<double> sorted = coh;
    std::sort(sorted.begin(), sorted.end());
    const double threshold = sorted[sorted.size() / 2];
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", threshold);
    const auto r = run({"--detail", "detail.csv", "--min-coherence", text, "--out", "net"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    std::size_t expected = 0;
    for (const double c : coh) expected += c >= std::stod(text) ? 1u : 0u;
    const auto csv = lines_of(slurp(dir / "net/network.csv"));
    EXPECT_EQ(csv.size(), 1 + expected);
    EXPECT_NE(csv[0].find(",Coherence,Reason,Component"), std::string::npos) << csv[0];
}

// The coherence modelled anew with other parameters, from the figures of the detail
// table. Row 1: Bperp 351.58 m, critical baseline 14924.13 m (R 851 km, incidence 38.5),
// 46 days; with gamma0 1, long-term 0, 10 days:
//   (1 - 351.58 / 14924.13) * exp(-46 / 10) = 0.976442 * 0.0100518 = 0.0098152
TEST_F(network_cli, CoherenceModelledWithOtherParameters) {
    write_file(dir / "detail.csv", detailtext::text_of(detailtext::rows_for(result)));
    const auto r = run({"--detail", "detail.csv", "--coherence-model", "1,0,10", "--out", "net"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const auto csv = lines_of(slurp(dir / "net/network.csv"));
    ASSERT_GE(csv.size(), 2u);
    ASSERT_EQ(csv[1].substr(0, 2), "1,");
    EXPECT_NE(csv[1].find(",0.0098,limits,"), std::string::npos) << csv[1];
    EXPECT_NE(slurp(dir / "net/track_57_A_680_network.svg").find("Coherence model: gamma0 1, long-term 0, decay 10 days"),
              std::string::npos);
}

TEST_F(network_cli, BadInputIsOneLineAndNothingIsWritten) {
    write_file(dir / "inventory.csv", "SCNID,SCN_CDATE\nA,2020-01-01\n");
    write_file(dir / "bad_detail.csv", tarvel::detail_header());
    write_file(dir / "empty.txt", tabletext::k_header);
    write_file(dir / "scenes.txt", "# one a line: a blank is part of the id\nODLA205710680\nODLA2057 10680\n");
    struct case_ { std::vector<std::string> args; std::string out; };
    const case_ cases[] = {
        {{"--max-days", "-1"}, "ERROR : invalid value '-1' for --max-days (a number of at least 0 expected)\n"},
        {{"--max-bperp", "x"}, "ERROR : invalid value 'x' for --max-bperp (a number of at least 0 expected)\n"},
        {{"--min-coherence", "1.5", "--detail", "d"},
         "ERROR : invalid value '1.5' for --min-coherence (a number from 0 to 1 expected)\n"},
        {{"--nearest", "2.5"}, "ERROR : invalid value '2.5' for --nearest (a whole number of at least 1 expected)\n"},
        {{"--bridges", "200"}, "ERROR : invalid value '200' for --bridges (a number of days from 0 to 182 expected)\n"},
        {{"--season", "1101-0232"},
         "ERROR : invalid value '1101-0232' for --season (a window MMDD-MMDD is expected (months 01 to 12, days 01 "
         "to 31))\n"},
        {{"--max-ratio", "0.5"}, "ERROR : --max-ratio needs the figures of a detail table (--detail FILE)\n"},
        {{"--coherence-model", "1,0.2,30"},
         "ERROR : --coherence-model needs the figures of a detail table (--detail FILE)\n"},
        {{"--coherence-model", "0.5,0.6,30", "--detail", "d"},
         "ERROR : invalid value '0.5,0.6,30' for --coherence-model (the long-term coherence must lie in [0, "
         "gamma0])\n"},
        {{"--coherence-model", "1,0.2", "--detail", "d"},
         "ERROR : invalid value '1,0.2' for --coherence-model (three numbers G0,GINF,TAU expected)\n"},
        {{"--max-days"}, "ERROR : option '--max-days' needs a value\n"},
        {{"--max-days", "1e"}, "ERROR : invalid value '1e' for --max-days (a number of at least 0 expected)\n"},
        {{"--star", "19990101"},
         "ERROR : no track of './result.txt' holds the reference scene or date '19990101'\n"},
        // Every entry of a list names something in some track of the table, as the star's
        // reference does (whole-table checks, the same on the page and in the module).
        {{"--exclude-scenes", "ODLA205710680,NOSUCH"},
         "ERROR : no track of './result.txt' holds the scene or date 'NOSUCH' of --exclude-scenes\n"},
        {{"--exclude-scenes", "20200106"},
         "ERROR : no track of './result.txt' holds the scene or date '20200106' of --exclude-scenes\n"},
        {{"--include-pairs", "20150113_20150114", "--max-days", "50"},
         "ERROR : no track of './result.txt' holds the pair '20150113_20150114' of --include-pairs\n"},
        // Scenes of two tracks, each of a date the table holds.
        {{"--exclude-pairs", "ODLA205710680:ODLD301429500"},
         "ERROR : no track of './result.txt' holds the pair 'ODLA205710680:ODLD301429500' of --exclude-pairs\n"},
        {{"--include-pairs", "20200105_20210310"},
         "ERROR : no track of './result.txt' holds the pair '20200105_20210310' of --include-pairs\n"},
        // On the command line a comma separates entries: two dates are no pair.
        {{"--include-pairs", "20200105,20200522"},
         "ERROR : invalid value '20200105,20200522' for --include-pairs ('20200105' is no pair (FIRST:SECOND of "
         "scene ids or dates, or YYYYMMDD_YYYYMMDD expected))\n"},
        {{"--exclude-scenes", "@scenes.txt"},
         "ERROR : no track of './result.txt' holds the scene or date 'ODLA2057 10680' of --exclude-scenes\n"},
        {{"--hierarchy", "48"},
         "ERROR : invalid value '48' for --hierarchy (limits DAYS:METRES[,DAYS:METRES...] of numbers of at least 0 "
         "expected (at most 64))\n"},
        {{"--hierarchy", "48:100,x:1"},
         "ERROR : invalid value '48:100,x:1' for --hierarchy (limits DAYS:METRES[,DAYS:METRES...] of numbers of at "
         "least 0 expected (at most 64))\n"},
        {{"--sequential", "0"}, "ERROR : invalid value '0' for --sequential (a whole number of at least 1 expected)\n"},
        {{"--exclude-pairs", "20200105"},
         "ERROR : invalid value '20200105' for --exclude-pairs ('20200105' is no pair (FIRST:SECOND of scene ids or "
         "dates, or YYYYMMDD_YYYYMMDD expected))\n"},
        {{"--include-pairs", "@missing.txt"},
         "ERROR : invalid value '@missing.txt' for --include-pairs (cannot read 'missing.txt': cannot be opened)\n"},
        {{"--lists", "csv"},
         "ERROR : invalid value 'csv' for --lists (lists date12, alos, intf, hyp3, miaplpy, indexes, signed (comma "
         "separated) or all expected)\n"},
        {{"--stem", "S1:{date}"},
         "ERROR : invalid value 'S1:{date}' for --stem (a stem with {id} or {date}, without ':' expected)\n"},
        {{"--delaunay", "empty.txt"}, "ERROR : 'empty.txt' holds no pairs to design a network from\n"},
        {{"--width", "3"}, "ERROR : unknown option '--width' (Tarvel_network --help lists them)\n"},
        {{"result.txt", "other.txt"}, "ERROR : unexpected argument 'other.txt'\n"},
        {{"inventory.csv"},
         "ERROR : 'inventory.csv' line 1: not a result table: the header row with the thirty column titles is "
         "expected\n"},
        {{"--detail", "bad_detail.csv"},
         "ERROR : detail table 'bad_detail.csv' ends before the pair on line 2 of the result table "
         "'./result.txt'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--out", "net"});
        const auto r = run(args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, c.out);
        EXPECT_FALSE(fs::exists(dir / "net"));
    }
    const auto help = run({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind("Usage : Tarvel_network ", 0), 0u);
    // The usage names every option the reader takes (one table of them), and no other.
    std::set<std::string> said;
    for (std::size_t at = help.out.find("--"); at != std::string::npos; at = help.out.find("--", at + 2)) {
        std::size_t end = at + 2;
        while (end < help.out.size() && (std::isalnum(static_cast<unsigned char>(help.out[end])) || help.out[end] == '-'))
            ++end;
        said.insert(help.out.substr(at, end - at));
    }
    std::set<std::string> taken = {"--help", "--version"};
    for (const tarvel::network::option_spec& o : tarvel::network::k_network_options) taken.insert(o.name);
    EXPECT_EQ(said, taken);
    const auto version = run({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.rfind("Tarvel_network ", 0), 0u);
}

}  // namespace

namespace {

// The designs on the sample: track 57/A/680 (A 2020-01-05, B 2020-02-20, C 2020-04-06,
// D 2020-05-22, every pair) and 410/D/2950 (two scenes of one day).
TEST_F(network_cli, DesignsChooseAndSay) {
    struct case_ {
        std::vector<std::string> args;
        std::string list_57, reason;
    };
    const case_ cases[] = {
        {{"--sequential", "1"}, "20200105,20200220\n20200220,20200406\n20200406,20200522\n", "sequential"},
        {{"--star", "20200406"}, "20200105,20200406\n20200220,20200406\n20200406,20200522\n", "star"},
        {{"--star", "ODLA216910680", "--max-bperp", "800"}, "20200105,20200406\n20200220,20200406\n", "star"},
        // 46 days and 400 m, or 92 days and 500 m: A-B (351.58 m), A-C (419.16 m).
        {{"--hierarchy", "46:400,9.2e1:500"}, "20200105,20200220\n20200105,20200406\n", "hierarchy"},
        // A-B and A-C left out by list: B-C and what joins D.
        {{"--sequential", "1", "--exclude-pairs", "20200105_20200220,ODLA216910680:20200105", "--connect"},
         "20200105,20200522\n20200220,20200406\n20200406,20200522\n", ""},
        {{"--max-days", "1e3", "--exclude-scenes", "20200105,20200220"}, "20200406,20200522\n", "limits"},
        {{"--max-days", "0", "--include-pairs", "@pairs.txt"}, "20200105,20200522\n", "list"},
    };
    write_file(dir / "pairs.txt", "# the pairs always taken\n20200105_20200522 138 1207.85\n");
    for (const case_& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--out", "net"});
        SCOPED_TRACE(args.front() + " " + args[1]);
        fs::remove_all(dir / "net");
        const auto r = run(args);
        ASSERT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(slurp(dir / "net/track_57_A_680_network.txt"), c.list_57);
        if (c.reason.empty()) continue;
        for (const auto& line : lines_of(slurp(dir / "net/network.csv"))) {
            if (line.find(",57,") == std::string::npos || line.rfind("No,", 0) == 0) continue;
            EXPECT_NE(line.find("," + c.reason + ","), std::string::npos) << line;
        }
    }
    // Delaunay and the spanning tree join all four scenes of track 57.
    for (const char* design : {"--delaunay", "--spanning-tree"}) {
        fs::remove_all(dir / "net");
        const auto r = run({design, "--out", "net"});
        ASSERT_EQ(r.exit_code, 0) << r.out;
        EXPECT_NE(r.out.find("track track_57_A_680 : "), std::string::npos);
        EXPECT_NE(r.out.find(", 1 components\n"), std::string::npos) << r.out;
    }
}

// Yearly bridges are drawn apart from the other chosen pairs: dotted, counted in the
// legend. A 2020-01-05, B 2020-02-20, C 2021-01-04 (365 days after A).
TEST_F(network_cli, BridgesDrawnDotted) {
    using tabletext::pair_spec;
    std::string table = tabletext::k_header;
    table += tabletext::row(pair_spec{1, "B", "2020-02-20", "A", "2020-01-05", 100.0});
    table += tabletext::row(pair_spec{2, "C", "2021-01-04", "A", "2020-01-05", 40.0});
    table += tabletext::row(pair_spec{3, "C", "2021-01-04", "B", "2020-02-20", -60.0});
    write_file(dir / "year.txt", table);
    const auto r = run({"--max-days", "50", "--bridges", "10", "--out", "net", "year.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::string svg = slurp(dir / "net/track_57_A_680_network.svg");
    const auto doc = testsvg::parse(svg);
    ASSERT_TRUE(doc.well_formed) << doc.error;
    const auto selected = doc.with_class("line", "selected");
    ASSERT_EQ(selected.size(), 2u);
    const auto bridges = doc.with_class("line", "bridge");
    ASSERT_EQ(bridges.size(), 1u);
    EXPECT_NE(bridges[0]->title.find(": 365 days"), std::string::npos) << bridges[0]->title;
    EXPECT_NE(bridges[0]->title.find("a yearly bridge"), std::string::npos) << bridges[0]->title;
    EXPECT_EQ(bridges[0]->attrs.at("stroke-dasharray"), "0.1 4");
    for (const auto* l : selected) {
        if (l == bridges[0]) continue;
        EXPECT_EQ(l->attrs.count("stroke-dasharray"), 0u) << l->title;
    }
    EXPECT_NE(svg.find(">Yearly bridge pairs: 1<"), std::string::npos);
}

// Ids holding blanks (which catalogues take) are named in the lists: split at commas on
// the command line and at line ends in a file, each entry trimmed.
TEST_F(network_cli, ListsNameIdsWithBlanks) {
    using tabletext::pair_spec;
    std::string table = tabletext::k_header;
    table += tabletext::row(pair_spec{1, "SCENE B", "2020-02-20", "SCENE A", "2020-01-05", 100.0});
    table += tabletext::row(pair_spec{2, "SCENE C", "2020-04-06", "SCENE A", "2020-01-05", 40.0});
    table += tabletext::row(pair_spec{3, "SCENE C", "2020-04-06", "SCENE B", "2020-02-20", -60.0});
    write_file(dir / "blanks.txt", table);
    write_file(dir / "taken.txt", "SCENE A:SCENE C\n");
    struct case_ {
        std::vector<std::string> args;
        std::string list;
    };
    const case_ cases[] = {
        {{"--exclude-scenes", " SCENE B "}, "20200105,20200406\n"},
        {{"--exclude-scenes", "SCENE A,SCENE C"}, ""},
        {{"--max-days", "0", "--include-pairs", " SCENE A : SCENE C ,SCENE B:SCENE C"},
         "20200105,20200406\n20200220,20200406\n"},
        {{"--max-days", "0", "--include-pairs", "@taken.txt"}, "20200105,20200406\n"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.args[1]);
        fs::remove_all(dir / "net");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--out", "net", "blanks.txt"});
        const auto r = run(args);
        ASSERT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(slurp(dir / "net/track_57_A_680_network.txt"), c.list);
    }
}

// A track whose table cannot join two groups of scenes: the chosen pair of the group
// without the reference has no place on the baseline axis; the plot says so.
TEST_F(network_cli, PlotSaysWhichChosenPairsAreNotDrawn) {
    using tabletext::pair_spec;
    std::string table = tabletext::k_header;
    table += tabletext::row(pair_spec{1, "B", "2020-02-20", "A", "2020-01-05", 100.0});
    table += tabletext::row(pair_spec{2, "D", "2020-05-22", "C", "2020-04-06", -50.0});
    table += tabletext::row(pair_spec{3, "E", "2020-07-07", "D", "2020-05-22", 20.0});
    write_file(dir / "split.txt", table);
    const auto r = run({"--out", "net", "split.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const auto doc = testsvg::parse(slurp(dir / "net/track_57_A_680_network.svg"));
    ASSERT_TRUE(doc.well_formed) << doc.error;
    EXPECT_EQ(doc.with_class("line", "selected").size(), 1u);
    const auto said = doc.with_class("text", "not-drawn");
    ASSERT_EQ(said.size(), 2u);
    const std::string svg = slurp(dir / "net/track_57_A_680_network.svg");
    EXPECT_NE(svg.find("Chosen pairs not drawn: 2 (in the lists)"), std::string::npos);
    // Every chosen pair is in the list.
    EXPECT_EQ(slurp(dir / "net/track_57_A_680_network.txt"),
              "20200105,20200220\n20200406,20200522\n20200522,20200707\n");
}

}  // namespace
