// The SVG plot, read back with an XML parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/svg_plot.h"
#include "tarvel/io/result_table.h"
#include "tarvel/tracks/track_model.h"
#include "tests/plot/svg_parse.h"
#include "tests/support/files.h"
#include "tests/support/table_text.h"

namespace {

using plot::plot_limits;
using plot::track_model;

// Only the result row is filled in; the rest of the pair row stays empty.
std::vector<plot::pair_row> read_text(const std::string& text) {
    std::vector<plot::pair_row> rows;
    for (const tarvel::result_row& r : tarvel::read_result_table(text, "result.txt")) rows.push_back({r, {}});
    return rows;
}

struct svg_of_sample : testing::Test {
    // Track 57/A/680 of the fixture: four scenes, six pairs of 46, 92 or 138 days with
    // perpendicular baselines 351.58, 419.16, 769.79, 1207.85, 857.32, 1626.30 m.
    std::vector<plot::pair_row> rows = read_text(testsupport::slurp(PLOT_DATA_DIR "/sample_result.txt"));
    // Must stay declared after rows: members are initialised in order of declaration, and this one
    // is built from them.
    std::vector<track_model> tracks = tarvel::tracks::build_tracks(rows);
    const track_model& track() const { return tracks.at(0); }
};

TEST_F(svg_of_sample, ThresholdsHideWhatTheyShould) {
    // The counts below belong to this one track, so stop if the first track is another.
    ASSERT_EQ(track().name, "track_57_A_680");
    // An empty limit means no limit, while 0.0 is a real limit that hides the six pairs. The
    // scenes lie 46 days apart in a row, giving three pairs of 46 days, two of 92 and one of 138;
    // a pair exactly at the limit stays, so 92 days shows 3 + 2 = 5. With 46 days and 500 m only
    // the 351.58 m pair is left, as the 419.16 m pair spans 92 days.
    struct case_ { const char* name; plot_limits limits; std::size_t lines; const char* legend_days; const char* legend_bperp; };
    const case_ cases[] = {
        {"no limits", {}, 6, "Max temporal baseline: none", "Max perpendicular baseline: none"},
        {"46 days", {46.0, {}}, 3, "Max temporal baseline: 46 days", "Max perpendicular baseline: none"},
        {"92 days", {92.0, {}}, 5, "Max temporal baseline: 92 days", "Max perpendicular baseline: none"},
        {"900 m", {{}, 900.0}, 4, "Max temporal baseline: none", "Max perpendicular baseline: 900 m"},
        {"46 days and 500 m", {46.0, 500.0}, 1, "Max temporal baseline: 46 days", "Max perpendicular baseline: 500 m"},
        {"0 days", {0.0, {}}, 0, "Max temporal baseline: 0 days", "Max perpendicular baseline: none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = testsvg::parse(plot::render_svg(track(), c.limits));
        ASSERT_TRUE(doc.well_formed) << doc.error;
        EXPECT_EQ(doc.root, "svg");
        EXPECT_EQ(doc.with_class("circle", "scene").size(), 4u);  // scenes stay
        const auto lines = doc.with_class("line", "pair");
        EXPECT_EQ(lines.size(), c.lines);
        // The count function and the drawing must agree on which pairs a limit hides.
        EXPECT_EQ(plot::shown_pair_count(track(), c.limits), c.lines);
        for (const auto* l : lines) {
            // "<master> - <slave>: <days> days, Bperp <m> m (row <n>)"
            const std::string& t = l->title;
            // stol and stod stop at the first character that cannot belong to the number, so the
            // units after it do no harm.
            const long days = std::stol(t.substr(t.find(": ") + 2));
            const double bperp = std::stod(t.substr(t.find("Bperp ") + 6));
            EXPECT_LE(static_cast<double>(days), c.limits.max_days.value_or(1e9)) << t;
            // The baseline is signed and the limit applies to its size; 1e9 stands for no limit.
            EXPECT_LE(std::abs(bperp), c.limits.max_bperp_m.value_or(1e9)) << t;
        }
        const std::string svg = plot::render_svg(track(), c.limits);
        // The angle brackets tie the match to the full text of an element, so a longer legend
        // containing these words would not pass.
        EXPECT_NE(svg.find(std::string(">") + c.legend_days + "<"), std::string::npos);
        EXPECT_NE(svg.find(std::string(">") + c.legend_bperp + "<"), std::string::npos);
        EXPECT_NE(svg.find(">Pairs shown: " + std::to_string(c.lines) + " of 6<"), std::string::npos);
    }
}

TEST_F(svg_of_sample, ScenesCarryIdDateAndSitWhereThePairsEnd) {
    // Kept in a variable because the circles and lines found below point into it.
    const auto doc = testsvg::parse(plot::render_svg(track(), {}));
    ASSERT_TRUE(doc.well_formed) << doc.error;
    const auto circles = doc.with_class("circle", "scene");
    ASSERT_EQ(circles.size(), 4u);
    // In date order; the first, the earliest, is the reference.
    const char* const titles[] = {"ODLA205710680 2020-01-05T13:42:17.215, reference",
                                  "ODLA211310680 2020-02-20T13:42:19.874, +",
                                  "ODLA216910680 2020-04-06T13:42:16.002, -",
                                  "ODLA222510680-X27 2020-05-22T13:42:18.530, +"};
    for (std::size_t i = 0; i < circles.size(); ++i) {
        SCOPED_TRACE(i);
        // rfind from position 0 tests for a prefix; a title may go on after the text listed here.
        EXPECT_EQ(circles[i]->title.rfind(titles[i], 0), 0u) << circles[i]->title;
        EXPECT_EQ(circles[i]->has_class("reference"), i == 0);
        if (i > 0) {
            // A later date must lie strictly further right.
            EXPECT_GT(std::stod(circles[i]->attrs.at("cx")), std::stod(circles[i - 1]->attrs.at("cx")));
        }
    }
    // Up is a larger baseline: the last scene (~+1208 m) above the first (0 m) above the third (~-419 m).
    const auto cy = [&](std::size_t i) { return std::stod(circles[i]->attrs.at("cy")); };
    // In SVG y grows downwards, so the larger baseline has the smaller cy.
    EXPECT_LT(cy(3), cy(0));
    EXPECT_LT(cy(0), cy(2));
    // Every line ends on two scene circles.
    for (const auto* l : doc.with_class("line", "pair")) {
        // Coordinates are compared as text, not as numbers, so a line end must be written with the
        // same digits as the centre of its circle.
        for (const auto& [xa, ya] : {std::pair{"x1", "y1"}, std::pair{"x2", "y2"}}) {
            bool on_circle = false;
            for (const auto* c : circles)
                on_circle = on_circle || (c->attrs.at("cx") == l->attrs.at(xa) && c->attrs.at("cy") == l->attrs.at(ya));
            EXPECT_TRUE(on_circle) << l->title;
        }
    }
}

TEST(SvgPlot, LooseScenesAndSpecialCharacters) {
    using tabletext::row;
    // Two pairs of the same track without a common scene. The earliest scene, of 2020-01-01, is
    // the reference, so the second pair has no link to it. The ids and the \"<&>\" field hold the
    // characters that XML needs escaped.
    const auto rows = read_text(tabletext::k_header +
                                row({1, "B<&>", "2020-02-16", "A\"'", "2020-01-01", 10.0, 7, "<&>", 1}) +
                                row({2, "E", "2020-03-03", "D", "2020-01-17", 5.0, 7, "<&>", 1}));
    const auto tracks = tarvel::tracks::build_tracks(rows);
    ASSERT_EQ(tracks.size(), 1u);
    const std::string svg = plot::render_svg(tracks[0], {});
    const auto doc = testsvg::parse(svg);
    ASSERT_TRUE(doc.well_formed) << doc.error;
    EXPECT_EQ(doc.with_class("circle", "scene").size(), 2u);  // D and E left out
    // The pair between the two loose scenes goes with them.
    EXPECT_EQ(doc.with_class("line", "pair").size(), 1u);
    // The first element is the root. Its title comes back with plain characters because the parser
    // undoes the escapes, which shows that they were written properly.
    EXPECT_EQ(doc.elements.at(0).title, "Track: path 7, <&>, frame 1");
    EXPECT_NE(svg.find(">Not joined to the reference, left out: 2<"), std::string::npos);
    // The hidden pair still counts in the total.
    EXPECT_NE(svg.find(">Pairs shown: 1 of 2<"), std::string::npos);
}

}  // namespace
