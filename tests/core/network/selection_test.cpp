// Choosing a network on small hand-made tracks: thresholds with their bounds, seasons
// over the new year, nearest dates, yearly bridges, components and the fewest pairs
// that join them (a chain, two islands, a star).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tarvel/io/result_table.h"
#include "tarvel/network/selection.h"
#include "tarvel/tracks/track_model.h"
#include "tests/core/network/network_track.h"
#include "tests/support/files.h"
#include "tests/support/table_text.h"

namespace {

using tarvel::network::conditions;
using tarvel::network::select_network;
using tarvel::network::track_network;
using tarvel::tracks::pair_row;
using tarvel::tracks::track_model;
using tabletext::pair_spec;

using networktest::chosen;
using networktest::fixture;
using networktest::keys;
using networktest::make;

// Conditions with one or two thresholds set.
conditions days(double d) { conditions c; c.max_days = d; return c; }
conditions metres(double m) { conditions c; c.max_bperp_m = m; return c; }
conditions ratio(double r) { conditions c; c.max_ratio = r; return c; }
conditions coherence(double g) { conditions c; c.min_coherence = g; return c; }

// A 2020-01-01, B 45 days later, C 90 days after A.
const std::vector<pair_spec> k_three = {
    {1, "B", "2020-02-15", "A", "2020-01-01", 100.0},
    {2, "C", "2020-03-31", "A", "2020-01-01", -250.0},
    {3, "C", "2020-03-31", "B", "2020-02-15", 150.0},
};

TEST(NetworkSelection, ThresholdsIncludeTheirBounds) {
    const fixture f = make(k_three);
    struct case_ { const char* name; conditions c; std::set<std::string> pairs; };
    const case_ cases[] = {
        {"none", {}, {"B-A", "C-A", "C-B"}},
        {"45 days", days(45.0), {"B-A", "C-B"}},
        {"44.9 days", days(44.9), {}},
        {"90 days", days(90.0), {"B-A", "C-A", "C-B"}},
        {"150 m", metres(150.0), {"B-A", "C-B"}},
        {"149.99 m", metres(149.99), {"B-A"}},
        {"250 m (negative Bperp)", metres(250.0), {"B-A", "C-A", "C-B"}},
        {"0 days", days(0.0), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto n = select_network(f.track, c.c);
        const auto got = chosen(f.track, n);
        EXPECT_EQ(keys(got), c.pairs);
        for (const auto& [pair, reason] : got) EXPECT_EQ(reason, "limits") << pair;
    }
}

// A 20 Dec 2019, B 10 Jan 2020, C 15 Jun 2020, D 31 Dec 2020, E 1 Jan 2021: every pair.
TEST(NetworkSelection, SeasonsWrapOverTheNewYear) {
    const char* ids[] = {"A", "B", "C", "D", "E"};
    const char* dates[] = {"2019-12-20", "2020-01-10", "2020-06-15", "2020-12-31", "2021-01-01"};
    std::vector<pair_spec> pairs;
    int no = 1;
    for (int m = 1; m < 5; ++m)
        for (int s = 0; s < m; ++s) pairs.push_back({no++, ids[m], dates[m], ids[s], dates[s], 10.0 * no});
    const fixture f = make(pairs);

    struct case_ { const char* windows; std::set<std::string> pairs; };
    const case_ cases[] = {
        // December and January: every pair without C.
        {"1201-0131", {"B-A", "D-A", "D-B", "E-A", "E-B", "E-D"}},
        // Bounds included: the last and the first day of the year.
        {"1231-0101", {"E-D"}},
        // A window that does not wrap, and two windows.
        {"0601-0630", {}},
        {"0601-0630,1220-1220", {"C-A"}},
        {"0110-0615", {"C-B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        conditions cond;
        std::string list = c.windows;
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t comma = std::min(list.find(',', start), list.size());
            tarvel::season_window w;
            ASSERT_EQ(tarvel::network::parse_season(list.substr(start, comma - start), w), "");
            cond.seasons.push_back(w);
            start = comma + 1;
        }
        EXPECT_EQ(keys(chosen(f.track, select_network(f.track, cond))), c.pairs);
    }
}

TEST(NetworkSelection, SeasonTexts) {
    struct case_ { const char* text; bool ok; int start, end; };
    const case_ cases[] = {
        {"1101-0228", true, 1101, 228}, {"0101-1231", true, 101, 1231}, {"0401-0630", true, 401, 630},
        {"1301-0101", false, 0, 0},     {"0132-0201", false, 0, 0},     {"0100-0201", false, 0, 0},
        {"101-0201", false, 0, 0},      {"0101", false, 0, 0},          {"0101-", false, 0, 0},
        {"01a1-0201", false, 0, 0},     {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        tarvel::season_window w;
        EXPECT_EQ(tarvel::network::parse_season(c.text, w).empty(), c.ok);
        if (c.ok) {
            EXPECT_EQ(w.start, c.start);
            EXPECT_EQ(w.end, c.end);
        }
    }
    const tarvel::season_window winter{1101, 228};
    EXPECT_TRUE(winter.contains(1215));
    EXPECT_TRUE(winter.contains(115));
    EXPECT_TRUE(winter.contains(228));
    EXPECT_FALSE(winter.contains(615));
    EXPECT_FALSE(winter.contains(301));
}

// A 10 Jan 2019; B 365 days later; C 380 days after A; D 396 days after A.
TEST(NetworkSelection, YearlyBridges) {
    const fixture f = make({
        {1, "B", "2020-01-10", "A", "2019-01-10", 100.0},   // 365 days
        {2, "C", "2020-01-25", "A", "2019-01-10", 900.0},   // 380 days
        {3, "D", "2020-02-10", "A", "2019-01-10", 50.0},    // 396 days
        {4, "C", "2020-01-25", "B", "2020-01-10", 20.0},    // 15 days
        {5, "D", "2020-02-10", "C", "2020-01-25", 30.0},    // 16 days
        {6, "D", "2020-02-10", "B", "2020-01-10", 40.0},    // 31 days
    });
    ASSERT_EQ(f.track.pairs[2].days, 396);

    conditions c;
    c.bridge_tolerance = 15.0;
    c.nearest = 1;  // one nearest date per scene: C-B for B and C, D-C for D
    // B-A and C-A are bridges (15 days off is inside the tolerance); D-A is 31 off.
    // A's nearest date is B (365 days), so B-A is both.
    EXPECT_EQ(chosen(f.track, select_network(f.track, c)),
              (std::map<std::string, std::string>{
                  {"B-A", "nearest;bridge"}, {"C-A", "bridge"}, {"C-B", "nearest"}, {"D-C", "nearest"}}));

    // A maximum temporal baseline does not cut bridges; the other thresholds do.
    conditions d;
    d.bridge_tolerance = 15.0;
    d.max_days = 20.0;
    d.max_bperp_m = 500.0;
    EXPECT_EQ(chosen(f.track, select_network(f.track, d)),
              (std::map<std::string, std::string>{{"B-A", "bridge"}, {"C-B", "limits"}, {"D-C", "limits"}}));
}

// Five scenes 12 days apart, every pair; Bperp break the ties between equal times.
TEST(NetworkSelection, NearestDates) {
    const char* ids[] = {"A", "B", "C", "D", "E"};
    const char* dates[] = {"2020-01-01", "2020-01-13", "2020-01-25", "2020-02-06", "2020-02-18"};
    const double pos[] = {0, 40, 10, 70, 20};  // positions across the track (m)
    std::vector<pair_spec> pairs;
    int no = 1;
    for (int m = 1; m < 5; ++m)
        for (int s = 0; s < m; ++s) pairs.push_back({no++, ids[m], dates[m], ids[s], dates[s], pos[m] - pos[s]});
    const fixture f = make(pairs);

    conditions one;
    one.nearest = 1;
    // A: B (12 d). B: A or C (12 d each): |Bperp| 40 vs 30 -> C. C: B (30) or D (60) -> B.
    // D: C (60) or E (50) -> E. E: D.
    EXPECT_EQ(keys(chosen(f.track, select_network(f.track, one))), (std::set<std::string>{"B-A", "C-B", "E-D"}));
    conditions two;
    two.nearest = 2;
    // A: B, C (24 d). B: C, A. C: B, D. D: E, C. E: D, C (24 d, 10 m) before B (36 d).
    EXPECT_EQ(keys(chosen(f.track, select_network(f.track, two))),
              (std::set<std::string>{"B-A", "C-A", "C-B", "D-C", "E-C", "E-D"}));
    // Nearest among the pairs within the thresholds only.
    conditions limited = two;
    limited.max_bperp_m = 35.0;
    // Pairs within 35 m: B-C 30, A-C 10, A-E 20, C-E 10, B-E 20 ... per scene, nearest two of them.
    const auto got = chosen(f.track, select_network(f.track, limited));
    for (const auto& [pair, reason] : got) EXPECT_EQ(reason, "nearest") << pair;
    EXPECT_FALSE(got.count("B-A"));  // 40 m
    EXPECT_FALSE(got.count("E-D"));  // 50 m
}

TEST(NetworkSelection, ChainIsOneComponent) {
    // A-B-C-D 12 days apart, plus longer pairs.
    const fixture f = make({
        {1, "B", "2020-01-13", "A", "2020-01-01", 10.0},
        {2, "C", "2020-01-25", "B", "2020-01-13", 10.0},
        {3, "D", "2020-02-06", "C", "2020-01-25", 10.0},
        {4, "C", "2020-01-25", "A", "2020-01-01", 20.0},
        {5, "D", "2020-02-06", "A", "2020-01-01", 30.0},
    });
    conditions c;
    c.max_days = 12.0;
    c.connect = true;
    const auto n = select_network(f.track, c);
    EXPECT_EQ(n.components_before, 1u);
    EXPECT_EQ(n.components, 1u);
    EXPECT_EQ(n.joined, 0u);
    EXPECT_EQ(keys(chosen(f.track, n)), (std::set<std::string>{"B-A", "C-B", "D-C"}));
    EXPECT_EQ(n.component, (std::vector<std::size_t>{0, 0, 0, 0}));
}

TEST(NetworkSelection, TwoIslandsJoinedByTheShortestPair) {
    // Island 1: A, B in January; island 2: C, D in July; pairs across of 172 to 192 days.
    const std::vector<pair_spec> islands = {
        {1, "B", "2020-01-11", "A", "2020-01-01", 10.0},
        {2, "D", "2020-07-11", "C", "2020-07-01", 10.0},
    };
    std::vector<pair_spec> across = islands;
    across.push_back({3, "C", "2020-07-01", "A", "2020-01-01", 50.0});   // 182 days
    across.push_back({4, "C", "2020-07-01", "B", "2020-01-11", 300.0});  // 172 days
    across.push_back({5, "D", "2020-07-11", "B", "2020-01-11", 20.0});   // 182 days
    across.push_back({6, "D", "2020-07-11", "A", "2020-01-01", 5.0});    // 192 days

    conditions c;
    c.max_days = 30.0;
    const auto apart = select_network(make(across).track, c);
    EXPECT_EQ(apart.components, 2u);
    EXPECT_EQ(apart.joined, 0u);

    c.connect = true;
    const fixture f = make(across);
    const auto n = select_network(f.track, c);
    EXPECT_EQ(n.components_before, 2u);
    EXPECT_EQ(n.components, 1u);
    EXPECT_EQ(n.joined, 1u);  // the fewest: one pair
    EXPECT_EQ(chosen(f.track, n),
              (std::map<std::string, std::string>{{"B-A", "limits"}, {"D-C", "limits"}, {"C-B", "joining"}}));

    // Two pairs of the same, shortest time across: the smaller perpendicular baseline.
    std::vector<pair_spec> tie = islands;
    tie.push_back({3, "C", "2020-07-01", "A", "2020-01-01", 50.0});   // 182 days, 50 m
    tie.push_back({5, "D", "2020-07-11", "B", "2020-01-11", -20.0});  // 182 days, 20 m
    const fixture g = make(tie);
    EXPECT_EQ(chosen(g.track, select_network(g.track, c)),
              (std::map<std::string, std::string>{{"B-A", "limits"}, {"D-C", "limits"}, {"D-B", "joining"}}));

    // Without a pair across in the table the islands stay apart.
    const fixture h = make(islands);
    const auto stays = select_network(h.track, c);
    EXPECT_EQ(stays.components, 2u);
    EXPECT_EQ(stays.joined, 0u);
    EXPECT_EQ(stays.component, (std::vector<std::size_t>{0, 0, 1, 1}));
}

TEST(NetworkSelection, ThreeIslandsJoinedByTwoPairs) {
    // Islands in January (A, B), April (C, D) and July (E, F); pairs across each two.
    const fixture f = make({
        {1, "B", "2020-01-11", "A", "2020-01-01", 1.0},
        {2, "D", "2020-04-11", "C", "2020-04-01", 1.0},
        {3, "F", "2020-07-11", "E", "2020-07-01", 1.0},
        {4, "C", "2020-04-01", "B", "2020-01-11", 5.0},   // 81 days
        {5, "D", "2020-04-11", "A", "2020-01-01", 5.0},   // 101 days
        {6, "E", "2020-07-01", "D", "2020-04-11", 5.0},   // 81 days
        {7, "F", "2020-07-11", "C", "2020-04-01", 5.0},   // 101 days
        {8, "E", "2020-07-01", "B", "2020-01-11", 1.0},   // 172 days
    });
    conditions c;
    c.max_days = 10.0;
    c.connect = true;
    const auto n = select_network(f.track, c);
    EXPECT_EQ(n.components_before, 3u);
    EXPECT_EQ(n.components, 1u);
    EXPECT_EQ(n.joined, 2u);
    const auto got = chosen(f.track, n);
    EXPECT_EQ(got.at("C-B"), "joining");
    EXPECT_EQ(got.at("E-D"), "joining");
    EXPECT_EQ(got.size(), 5u);
}

TEST(NetworkSelection, StarOfOneMaster) {
    // A table of one master M (class M): slaves at 100, -200, 900 and -1200 m.
    const fixture f = make({
        {1, "M", "2020-06-01", "S1", "2020-01-01", 100.0},
        {2, "M", "2020-06-01", "S2", "2020-02-01", -200.0},
        {3, "M", "2020-06-01", "S3", "2020-03-01", 900.0},
        {4, "M", "2020-06-01", "S4", "2020-04-01", -1200.0},
    });
    EXPECT_EQ(f.track.scenes[f.track.reference].id, "M");
    conditions c;
    c.max_bperp_m = 300.0;
    const auto before = select_network(f.track, c);
    EXPECT_EQ(before.components, 3u);  // {M, S1, S2}, {S3}, {S4}
    c.connect = true;
    const auto n = select_network(f.track, c);
    EXPECT_EQ(n.components_before, 3u);
    EXPECT_EQ(n.components, 1u);
    EXPECT_EQ(n.joined, 2u);
    EXPECT_EQ(chosen(f.track, n), (std::map<std::string, std::string>{{"M-S1", "limits"},
                                                                       {"M-S2", "limits"},
                                                                       {"M-S3", "joining"},
                                                                       {"M-S4", "joining"}}));
}

TEST(NetworkSelection, FigureThresholdsIncludeTheirBounds) {
    fixture f = make(k_three);
    // Figures of the pairs (first rows): B-A 0.40 / 0.61, C-A 0.90 / 0.20, C-B 0.55 / 0.45.
    const double figures[][2] = {{0.40, 0.61}, {0.90, 0.20}, {0.55, 0.45}};
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        tarvel::detail_row d;
        d.no = f.rows[i].no;
        d.bperp_critical_ratio = figures[i][0];
        d.coherence = figures[i][1];
        f.rows[i].detail = d;
    }
    // The model reads the figures of the rows as they are when it is made.
    f.track = tarvel::tracks::build_tracks(f.rows).at(0);
    struct case_ { const char* name; conditions c; std::set<std::string> pairs; };
    const case_ cases[] = {
        {"ratio 0.55", ratio(0.55), {"B-A", "C-B"}},
        {"ratio 0.549", ratio(0.549), {"B-A"}},
        {"coherence 0.45", coherence(0.45), {"B-A", "C-B"}},
        {"coherence 0.451", coherence(0.451), {"B-A"}},
        {"both", [] { conditions c = ratio(0.5); c.min_coherence = 0.2; return c; }(), {"B-A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keys(chosen(f.track, select_network(f.track, c.c))), c.pairs);
    }
    // Pairs without figures do not meet a figure threshold.
    f.rows[0].detail.reset();
    f.track = tarvel::tracks::build_tracks(f.rows).at(0);
    EXPECT_EQ(keys(chosen(f.track, select_network(f.track, coherence(0.0)))),
              (std::set<std::string>{"C-A", "C-B"}));
}

// A baseline or figure that is not a number (the module takes arrays as given) never
// meets a threshold: every comparison with NaN is false, so "greater than the maximum"
// would let it through.
TEST(NetworkSelection, NotANumberNeverMeetsAThreshold) {
    fixture f = make(k_three);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    f.rows[0].bperp_m = nan;  // B-A
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        tarvel::detail_row d;
        d.no = f.rows[i].no;
        d.bperp_critical_ratio = i == 1 ? nan : 0.1;  // C-A
        d.coherence = i == 2 ? nan : 0.9;             // C-B
        f.rows[i].detail = d;
    }
    auto tracks = tarvel::tracks::build_tracks(f.rows);
    ASSERT_EQ(tracks.size(), 1u);
    const track_model& t = tracks[0];
    EXPECT_EQ(keys(chosen(t, select_network(t, metres(1000.0)))), (std::set<std::string>{"C-A", "C-B"}));
    EXPECT_EQ(keys(chosen(t, select_network(t, ratio(1.0)))), (std::set<std::string>{"B-A", "C-B"}));
    EXPECT_EQ(keys(chosen(t, select_network(t, coherence(0.0)))), (std::set<std::string>{"B-A", "C-A"}));
}

// The values each condition takes, as Tarvel_network's options and the module take them.
TEST(NetworkSelection, ConditionValues) {
    using tarvel::network::condition;
    using tarvel::network::condition_problem;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct case_ { condition which; double value; bool taken; };
    const case_ cases[] = {
        {condition::max_days, 0, true},        {condition::max_days, 1e9, true},
        {condition::max_days, -0.5, false},    {condition::max_bperp, inf, false},
        {condition::max_ratio, nan, false},    {condition::min_coherence, 0, true},
        {condition::min_coherence, 1, true},   {condition::min_coherence, 1.01, false},
        {condition::min_coherence, 2, false},  {condition::min_coherence, -0.1, false},
        {condition::nearest, 1, true},         {condition::nearest, 12, true},
        {condition::nearest, 0, false},        {condition::nearest, 2.5, false},
        {condition::nearest, inf, false},      {condition::bridges, 0, true},
        {condition::bridges, 182, true},       {condition::bridges, 182.5, false},
        {condition::bridges, 400, false},      {condition::bridges, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.which) << " " << c.value);
        EXPECT_EQ(condition_problem(c.which, c.value) == nullptr, c.taken);
    }
}

}  // namespace

namespace {

// Every reason the network files can give is explained where the files are described
// (docs/file-formats.md, "Network outputs", a row of its table) and named on the
// program's page.
TEST(NetworkSelection, EveryReasonIsDocumented) {
    const std::string formats = testsupport::slurp(std::string(SOURCE_DIR) + "/docs/file-formats.md");
    const std::size_t from = formats.find("## Network outputs");
    ASSERT_NE(from, std::string::npos);
    const std::string section = formats.substr(from, formats.find("\n## ", from) - from);
    const std::string page = testsupport::slurp(std::string(SOURCE_DIR) + "/docs/Tarvel_network.md");
    std::size_t named = 0;
    for (unsigned bit = 1; bit != 0; bit <<= 1) {
        const std::string name = tarvel::network::reason_text(bit);
        if (name.empty()) break;
        ++named;
        EXPECT_NE(section.find("| `" + name + "` |"), std::string::npos) << name;
        EXPECT_NE(page.find("`" + name + "`"), std::string::npos) << name;
    }
    EXPECT_GT(named, 4u);
}

}  // namespace
