// Tarvel_plot with a detail table: the figures in the exports and the hover texts, and
// detail tables that do not belong to the result table refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/plot/detail_text.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/plot/svg_parse.h"
#include "tests/support/table_text.h"

namespace {

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::slurp;
using testsupport::write_file;

// Runs the plot program with a detail table and checks its exports, its hover texts and its
// refusals. The fixture reads the sample result table into memory, builds matching detail rows
// from that same text and writes the table to a scratch directory before each test. A test then
// changes rows or text, writes detail.csv itself and runs the program there, so the expected
// figures come from the same formatting code that wrote the input. Because the detail rows follow
// the result text, a test that edits the result must build them again.
struct plot_detail : testing::Test {
    testsupport::scratch_dir dir;
    std::string result = slurp(PLOT_DATA_DIR "/sample_result.txt");
    std::vector<tarvel::detail_row> details = detailtext::rows_for(result);
    void SetUp() override { write_file(dir / "result.txt", result); }
    testsupport::run_result run(const std::vector<std::string>& args) {
        return run_program(dir.path(), PLOT_EXE, args);
    }
};

// Keeps empty fields, which the checks on a missing height of ambiguity and on the last line end
// need: "a,,b" gives three fields, "a," gives two and an empty line gives one empty field. At the
// last field p is npos, and substr cuts the oversized count at the end of the text.
std::vector<std::string> split(const std::string& line, char sep = ',') {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = line.find(sep, start);
        f.push_back(line.substr(start, p - start));
        if (p == std::string::npos) return f;
        start = p + 1;
    }
}

TEST_F(plot_detail, ExportsAndHoverTextsCarryTheFigures) {
    // One pair of zero perpendicular baseline: no height of ambiguity.
    details[2].bperp_m = 0;
    std::string zero_result = result;
    // The new text has the same seven characters as the old one, so the columns of the row keep
    // their width.
    const std::size_t at = zero_result.find("-769.79");
    ASSERT_NE(at, std::string::npos);
    zero_result.replace(at, 7, "   0.00");
    write_file(dir / "result.txt", zero_result);
    details = detailtext::rows_for(zero_result);
    // Proves that the edited baseline belongs to the third row, on which the checks of lines[3]
    // below rely.
    ASSERT_FALSE(details[2].height_of_ambiguity_m);
    write_file(dir / "detail.csv", detailtext::text_of(details));

    const auto r = run({"--detail", "detail.csv", "--out", "out", "result.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.out;

    // CSV: the plain export's columns, then the figures as the detail table has them.
    const std::string csv = slurp(dir / "out/pairs.csv");
    std::vector<std::string> lines = split(csv, '\n');
    // Must stop the test on a mismatch, since the loop below indexes lines by row number. With
    // eight pairs the split gives ten pieces.
    ASSERT_EQ(lines.size(), details.size() + 2);  // header, rows, empty after the last newline
    const std::vector<std::string> header = split(lines[0]);
    const std::vector<std::string> figures = {"Slant_Range", "Look_Angle", "Incidence_Angle", "Wavelength",
                                              "Range_Bandwidth", "Height_of_Ambiguity", "Critical_Baseline",
                                              "Bperp_Critical_Ratio", "Coherence"};
    // The plain export has 32 columns, so the nine figures take the indexes 32 to 40. The check
    // also guards the end() - 9 below.
    ASSERT_EQ(header.size(), 32 + figures.size());
    EXPECT_EQ(std::vector<std::string>(header.end() - 9, header.end()), figures);
    for (std::size_t i = 0; i < details.size(); ++i) {
        SCOPED_TRACE(i);
        // Row i of the details stands on lines[i + 1], because lines[0] is the header.
        const std::vector<std::string> row = split(lines[i + 1]);
        // The last character of a formatted row is its line end. It is cut off so that the last
        // field compares equal to the one from the export, whose line ends went with the split.
        const std::vector<std::string> detail = split(tarvel::format_detail_row(details[i]).substr(
            0, tarvel::format_detail_row(details[i]).size() - 1));
        // The first six fields of a detail row identify the pair and its baselines, and the nine
        // after them are the figures. The texts are compared, so a different rounding in the
        // export fails too.
        EXPECT_EQ(std::vector<std::string>(row.end() - 9, row.end()),
                  std::vector<std::string>(detail.begin() + 6, detail.end()));
        EXPECT_EQ(row[0], detail[0]);  // the same pair
    }
    // lines[3] is details[2], the pair with the zero baseline. Index 37 is 32 plus 5, the place of
    // Height_of_Ambiguity among the figures.
    EXPECT_EQ(split(lines[3])[37], "");  // zero Bperp: empty height of ambiguity

    // JSON: null for the missing height of ambiguity, numbers otherwise.
    const std::string json = slurp(dir / "out/pairs.json");
    EXPECT_NE(json.find("\"Height_of_Ambiguity\": null"), std::string::npos);
    // Field 14 is the coherence, the last of the fifteen fields. Here the row is split with its
    // line end still on, so only the first six characters of the field are looked for.
    EXPECT_NE(json.find("\"Coherence\": " + split(tarvel::format_detail_row(details[0]))[14].substr(0, 6)),
              std::string::npos);

    // Hover texts of the pair lines name the figures.
    const auto doc = testsvg::parse(slurp(dir / "out/track_57_A_680.svg"));
    ASSERT_TRUE(doc.well_formed) << doc.error;
    const auto pairs = doc.with_class("line", "pair");
    // Six of the eight pairs belong to this track, and the pair with the zero baseline is one of
    // them, as the count of one below shows.
    ASSERT_EQ(pairs.size(), 6u);
    for (const auto* p : pairs) {
        EXPECT_NE(p->title.find("modelled coherence"), std::string::npos) << p->title;
        EXPECT_NE(p->title.find("Bperp/Bc"), std::string::npos) << p->title;
    }
    std::size_t none = 0;
    for (const auto* p : pairs) none += p->title.find("height of ambiguity none") != std::string::npos ? 1u : 0u;
    EXPECT_EQ(none, 1u);
}

// The run names no result file and so reads result.txt from the working directory. The expected
// file is the one the plain export test uses, so the nine extra columns must not appear here.
TEST_F(plot_detail, WithoutDetailTheOutputIsUnchanged) {
    ASSERT_EQ(run({"--out", "out"}).exit_code, 0);
    EXPECT_EQ(slurp(dir / "out/pairs.csv"), slurp(PLOT_DATA_DIR "/export/pairs.csv"));
}

TEST_F(plot_detail, DetailTablesOfAnotherTableAreRefused) {
    // Each case changes its own copy of the rows, so every table differs from a matching one in a
    // single respect.
    const auto text = [this](const std::function<void(std::vector<tarvel::detail_row>&)>& change) {
        auto d = details;
        change(d);
        return detailtext::text_of(d);
    };
    struct case_ { const char* name; std::string detail; std::string out; };
    const case_ cases[] = {
        {"one row short", text([](auto& d) { d.pop_back(); }),
         "ERROR : detail table 'detail.csv' ends before the pair on line 9 of the result table 'result.txt'\n"},
        {"one row more", text([](auto& d) { d.push_back(d.back()); }),
         "ERROR : detail table 'detail.csv' line 10: a row beyond the last pair of the result table 'result.txt'\n"},
        {"other pair number", text([](auto& d) { d[3].no = 40; }),
         "ERROR : detail table 'detail.csv' line 5 does not match the result table 'result.txt' line 5: pair number "
         "40, 4 in the result table\n"},
        {"ids swapped", text([](auto& d) { std::swap(d[0].master_id, d[0].slave_id); }),
         "ERROR : detail table 'detail.csv' line 2 does not match the result table 'result.txt' line 2: pair "
         "ODLA205710680 - ODLA211310680, ODLA211310680 - ODLA205710680 in the result table\n"},
        {"no header", text([](auto&) {}).substr(tarvel::detail_header().size()),
         "ERROR : 'detail.csv' line 1: not a detail table: the header line " +
             tarvel::detail_header().substr(0, tarvel::detail_header().size() - 1) + " is expected\n"},
        {"a result table", result,
         "ERROR : 'detail.csv' line 1: not a detail table: the header line " +
             tarvel::detail_header().substr(0, tarvel::detail_header().size() - 1) + " is expected\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "detail.csv", c.detail);
        const auto r = run({"--detail", "detail.csv", "--out", "out", "result.txt"});
        EXPECT_EQ(r.exit_code, 1);
        // The whole output is compared, so a refused table must not be preceded by a message about
        // pairs read or files written.
        EXPECT_EQ(r.out, c.out);
        EXPECT_FALSE(fs::exists(dir / "out")) << "nothing is written";
    }
    // The result table is present and valid here, so the error can only come from the detail file.
    const auto missing = run({"--detail", "none.csv", "--out", "out"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out, "ERROR : cannot open detail table 'none.csv'\n");
    EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
