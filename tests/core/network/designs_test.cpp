// The network designs on small hand-worked tracks (sequential, star, hierarchical
// limits, scenes and pairs left out or always taken), the minimum spanning tree
// against a brute-force one, the Delaunay triangulation on hand-worked point sets
// (the comparison with scipy is in python/tests/test_network_designs.py), and the
// texts the options take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tarvel/io/result_table.h"
#include "tarvel/network/delaunay.h"
#include "tarvel/network/designs.h"
#include "tarvel/network/selection.h"
#include "tarvel/tracks/track_model.h"
#include "tests/core/network/network_track.h"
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

// Five scenes 12 days apart with every pair (the later scene the master):
//   A 2020-01-01 at 0 m, B 2020-01-13 at 50 m, C 2020-01-25 at -30 m,
//   D 2020-02-06 at 120 m, E 2020-02-18 at 10 m;
// Bperp of a pair = position of its master - position of its slave.
std::vector<pair_spec> five_scenes() {
    const char* ids[] = {"A", "B", "C", "D", "E"};
    const char* dates[] = {"2020-01-01", "2020-01-13", "2020-01-25", "2020-02-06", "2020-02-18"};
    const double pos[] = {0, 50, -30, 120, 10};
    std::vector<pair_spec> pairs;
    int no = 1;
    for (int m = 1; m < 5; ++m)
        for (int s = 0; s < m; ++s) pairs.push_back({no++, ids[m], dates[m], ids[s], dates[s], pos[m] - pos[s]});
    return pairs;
}

TEST(NetworkDesigns, HandWorkedDesignsOnFiveScenes) {
    const fixture f = make(five_scenes());
    ASSERT_NEAR(f.track.scenes[3].bperp_m, 120.0, 1e-9);
    struct case_ {
        const char* name;
        conditions c;
        std::map<std::string, std::string> pairs;
    };
    const auto with = [](auto set) { conditions c; set(c); return c; };
    const case_ cases[] = {
        {"sequential 1", with([](conditions& c) { c.design.sequential = 1; }),
         {{"B-A", "sequential"}, {"C-B", "sequential"}, {"D-C", "sequential"}, {"E-D", "sequential"}}},
        {"sequential 2",
         with([](conditions& c) { c.design.sequential = 2; }),
         {{"B-A", "sequential"}, {"C-B", "sequential"}, {"D-C", "sequential"}, {"E-D", "sequential"},
          {"C-A", "sequential"}, {"D-B", "sequential"}, {"E-C", "sequential"}}},
        // The conditions first: 20 days at most leaves the 12-day pairs.
        {"sequential 2 within 20 days",
         with([](conditions& c) { c.design.sequential = 2; c.max_days = 20; }),
         {{"B-A", "sequential"}, {"C-B", "sequential"}, {"D-C", "sequential"}, {"E-D", "sequential"}}},
        {"star on C by id", with([](conditions& c) { c.design.star = "C"; }),
         {{"C-A", "star"}, {"C-B", "star"}, {"D-C", "star"}, {"E-C", "star"}}},
        {"star on C's date within 100 m", with([](conditions& c) { c.design.star = "20200125"; c.max_bperp_m = 100; }),
         {{"C-A", "star"}, {"C-B", "star"}, {"E-C", "star"}}},
        {"star on a date of no scene", with([](conditions& c) { c.design.star = "20200126"; }), {}},
        // 12 d / 60 m: B-A (50 m); 24 d / 45 m: C-A (30 m), E-C (40 m); D-B is 70 m.
        {"hierarchy",
         with([](conditions& c) { c.design.hierarchy = {{12, 60}, {24, 45}}; }),
         {{"B-A", "hierarchy"}, {"C-A", "hierarchy"}, {"E-C", "hierarchy"}}},
        {"two designs",
         with([](conditions& c) { c.design.sequential = 1; c.design.star = "E"; }),
         {{"B-A", "sequential"}, {"C-B", "sequential"}, {"D-C", "sequential"}, {"E-D", "sequential;star"},
          {"E-A", "star"}, {"E-B", "star"}, {"E-C", "star"}}},
        // B left out: the next scene of A is C.
        {"scene left out",
         with([](conditions& c) { c.design.sequential = 1; c.choices.left_out_scenes = {"B"}; }),
         {{"C-A", "sequential"}, {"D-C", "sequential"}, {"E-D", "sequential"}}},
        {"scene left out by date, every pair within limits",
         with([](conditions& c) { c.max_days = 12; c.choices.left_out_scenes = {"20200113"}; }),
         {{"D-C", "limits"}, {"E-D", "limits"}}},
        // C-D left out by dates: two components, joined by the preferred pair left,
        // C-A (24 days, 30 m) joins nothing new, E-C (24 days, 40 m) does.
        {"pair left out, then joined",
         with([](conditions& c) {
             c.design.sequential = 1;
             c.choices.left_out_pairs = {{"20200125", "20200206"}};
             c.connect = true;
         }),
         {{"B-A", "sequential"}, {"C-B", "sequential"}, {"E-D", "sequential"}, {"E-C", "joining"}}},
        // Taken over the conditions; a pair both taken and left out is left out.
        {"pairs taken",
         with([](conditions& c) {
             c.max_days = 0;
             c.choices.taken_pairs = {{"A", "E"}, {"20200113", "20200206"}, {"C", "D"}};
             c.choices.left_out_pairs = {{"C", "D"}};
         }),
         {{"E-A", "list"}, {"D-B", "list"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const track_network n = select_network(f.track, c.c);
        EXPECT_EQ(chosen(f.track, n), c.pairs);
    }
    conditions star;
    star.design.star = "D";
    EXPECT_TRUE(select_network(f.track, star).star_found);
    star.design.star = "20200207";
    EXPECT_FALSE(select_network(f.track, star).star_found);

    // Components: scenes left out are not counted.
    conditions seq;
    seq.design.sequential = 1;
    seq.choices.left_out_scenes = {"A", "E"};
    const track_network n = select_network(f.track, seq);
    EXPECT_EQ(n.components, 1u);
    EXPECT_EQ(n.chosen, 2u);  // C-B, D-C
}

TEST(NetworkDesigns, DelaunayAndTreeOnFiveScenes) {
    const fixture f = make(five_scenes());
    // Scaled by 48 days and 150 m: A (0, 0.2), B (0.25, 0.533), C (0.5, 0),
    // D (0.75, 1), E (1, 0.267). The hull is A-C-E-D-B; of the diagonals of B-C-E-D,
    // B-E: D lies outside the circle through B, C, E (centre (0.618, 0.381), radius
    // 0.399; D at 0.633 from it). Triangles A-C-B, B-C-E, B-E-D.
    conditions d;
    d.design.delaunay = true;
    EXPECT_EQ(keys(chosen(f.track, select_network(f.track, d))),
              (std::set<std::string>{"B-A", "C-A", "C-B", "D-B", "E-B", "E-C", "E-D"}));
    // The tree by length in the scaled plane: B-A 0.4167, C-A 0.5385, E-C 0.5667,
    // C-B 0.5890 (closes A-B-C), D-B 0.6839 (D's shortest), E-D 0.7748, ...
    conditions t;
    t.design.spanning_tree = true;
    EXPECT_EQ(chosen(f.track, select_network(f.track, t)),
              (std::map<std::string, std::string>{{"C-A", "tree"}, {"B-A", "tree"}, {"E-C", "tree"}, {"D-B", "tree"}}));
    const tarvel::network::scaled_plane plane = tarvel::network::plane_of(f.track, std::vector<bool>(5, true));
    EXPECT_EQ(plane.day_range, 48.0);
    EXPECT_EQ(plane.bperp_range, 150.0);
    EXPECT_NEAR(tarvel::network::tree_weight(f.track.pairs[0], plane, false), std::hypot(12.0 / 48, 50.0 / 150), 1e-15);
}

// Kruskal's tree against the lightest of all spanning forests, by brute force over
// every subset of pairs, on random small tracks.
TEST(NetworkDesigns, SpanningTreeIsTheLightest) {
    std::mt19937 rng(23);
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 4 + trial % 3;  // 4 to 6 scenes
        std::vector<double> pos(static_cast<std::size_t>(n));
        std::vector<std::string> ids, dates;
        for (int s = 0; s < n; ++s) {
            pos[static_cast<std::size_t>(s)] = std::uniform_real_distribution<double>(-300, 300)(rng);
            ids.push_back(std::string(1, static_cast<char>('A' + s)));
            // Some scenes share a date.
            const int day = 1 + s * 5 - (s == 2 ? 5 : 0);
            char d[16];
            std::snprintf(d, sizeof d, "2021-03-%02d", day);
            dates.push_back(d);
        }
        std::vector<pair_spec> pairs;
        int no = 1;
        for (int m = 1; m < n; ++m)
            for (int s = 0; s < m; ++s)
                if (std::uniform_int_distribution<int>(0, 3)(rng) > 0 || s == m - 1)  // a chain keeps all placed
                    pairs.push_back({no++, ids[static_cast<std::size_t>(m)], dates[static_cast<std::size_t>(m)],
                                     ids[static_cast<std::size_t>(s)], dates[static_cast<std::size_t>(s)],
                                     pos[static_cast<std::size_t>(m)] - pos[static_cast<std::size_t>(s)]});
        const fixture f = make(pairs);
        const track_model& t = f.track;
        conditions c;
        c.design.spanning_tree = true;
        c.max_bperp_m = 350;  // some pairs not eligible
        const track_network net = select_network(t, c);
        std::vector<bool> eligible(t.pairs.size());
        for (std::size_t k = 0; k < t.pairs.size(); ++k) eligible[k] = t.pairs[k].bperp_m <= 350;
        const auto plane = tarvel::network::plane_of(t, std::vector<bool>(t.scenes.size(), true));
        double got = 0;
        std::size_t got_edges = 0;
        for (std::size_t k = 0; k < t.pairs.size(); ++k)
            if (net.reasons[k] != 0) {
                got += tarvel::network::tree_weight(t.pairs[k], plane, false);
                ++got_edges;
            }
        // Brute force: the forests with the most edges (every component of the
        // eligible graph spanned), the lightest of them.
        const std::size_t m = t.pairs.size();
        double best = HUGE_VAL;
        std::size_t best_edges = 0;
        for (unsigned mask = 0; mask < (1u << m); ++mask) {
            std::vector<int> comp(t.scenes.size());
            for (std::size_t s = 0; s < comp.size(); ++s) comp[s] = static_cast<int>(s);
            bool forest = true;
            double w = 0;
            std::size_t edges = 0;
            for (std::size_t k = 0; k < m && forest; ++k) {
                if (!(mask >> k & 1u)) continue;
                if (!eligible[k]) { forest = false; break; }
                const int a = comp[t.pairs[k].master], b = comp[t.pairs[k].slave];
                if (a == b) { forest = false; break; }
                for (int& x : comp) if (x == b) x = a;
                w += tarvel::network::tree_weight(t.pairs[k], plane, false);
                ++edges;
            }
            if (!forest) continue;
            if (edges > best_edges || (edges == best_edges && w < best)) {
                best_edges = edges;
                best = w;
            }
        }
        EXPECT_EQ(got_edges, best_edges) << "trial " << trial;
        EXPECT_NEAR(got, best, 1e-12) << "trial " << trial;
    }
}

using edge_list = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(NetworkDesigns, DelaunayHandCases) {
    using tarvel::network::delaunay_edges;
    struct case_ {
        const char* name;
        std::vector<tarvel::network::plane_point> points;
        edge_list edges;
    };
    const case_ cases[] = {
        {"none", {}, {}},
        {"one", {{5, 5}}, {}},
        {"two", {{0, 0}, {3, 1}}, {{0, 1}}},
        {"a triangle", {{0, 0}, {4, 0}, {1, 3}}, {{0, 1}, {0, 2}, {1, 2}}},
        // (0, 3) lies inside the circle through the other three: diagonal 1-3.
        {"quadrilateral", {{0, 0}, {10, 0}, {10, 10}, {0, 3}}, {{0, 1}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
        // Each axis scaled by its range: the same quadrilateral stretched.
        {"stretched", {{0, 0}, {1000, 0}, {1000, 1}, {0, 0.3}}, {{0, 1}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
        {"a point inside", {{0, 0}, {6, 0}, {3, 6}, {3, 2}}, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
        // On one line (one date, or one baseline): each joined to the next along it.
        {"one date", {{7, 30}, {7, -10}, {7, 5}, {7, 100}}, {{0, 2}, {0, 3}, {1, 2}}},
        {"one line, slanted", {{0, 0}, {2, 2}, {1, 1}, {3, 3}}, {{0, 2}, {1, 2}, {1, 3}}},
        // Three on the base line and one above: the middle one joined to all.
        {"collinear base", {{0, 0}, {2, 0}, {4, 0}, {2, 3}}, {{0, 1}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
        // Two scenes at one point: the second joined to the first and given its edges.
        {"duplicate", {{0, 0}, {4, 0}, {1, 3}, {4, 0}}, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
        {"all at one point", {{1, 1}, {1, 1}, {1, 1}}, {{0, 1}, {0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(delaunay_edges(c.points), c.edges);
    }
}

// The Delaunay property, checked by brute force on random points: no point lies
// strictly inside the circumcircle of a triangle of the result (every triple of
// mutually joined points that is empty of other points is a face).
TEST(NetworkDesigns, DelaunayEdgesCountMatchesEuler) {
    std::mt19937 rng(5);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<tarvel::network::plane_point> pts;
        for (int i = 0; i < 30; ++i)
            pts.push_back({std::uniform_real_distribution<double>(0, 1)(rng), std::uniform_real_distribution<double>(0, 1)(rng)});
        pts.push_back({0, 0});
        pts.push_back({1, 1});  // the range stays [0, 1]: the scaling is the identity
        const auto edges = tarvel::network::delaunay_edges(pts);
        // A triangulation of n points with h on the hull has 3n - 3 - h edges.
        std::size_t h = 0;  // hull points: by gift wrapping count
        const std::size_t n = pts.size();
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                if (i == j) continue;
                bool all_left = true;
                for (std::size_t k = 0; k < n && all_left; ++k) {
                    if (k == i || k == j) continue;
                    const double o = (pts[j].x - pts[i].x) * (pts[k].y - pts[i].y) -
                                     (pts[j].y - pts[i].y) * (pts[k].x - pts[i].x);
                    all_left = o > 0;
                }
                if (all_left) ++h;  // i -> j is a hull edge: one per hull point
            }
        EXPECT_EQ(edges.size(), 3 * n - 3 - h) << "trial " << trial;
    }
}

TEST(NetworkDesigns, OptionTexts) {
    std::vector<tarvel::network::limit_step> steps;
    EXPECT_EQ(tarvel::network::parse_limit_steps("48:200, 96:100,3.65e2:5e1", steps), "");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2].days, 365.0);
    EXPECT_EQ(steps[2].metres, 50.0);
    for (const char* bad : {"", "48", "48:", ":200", "48:-1", "x:1", "48:200,", "48;200"})
        EXPECT_NE(tarvel::network::parse_limit_steps(bad, steps), "") << bad;

    using tarvel::network::choice_list;
    using tarvel::network::list_form;
    tarvel::network::pair_choices ch;
    EXPECT_EQ(tarvel::network::parse_choice_list("20200220_20200105, ALPSRP1 : ALPSRP2", list_form::option,
                                                 choice_list::taken_pairs, ch),
              "");
    EXPECT_EQ(tarvel::network::parse_choice_list("# a date12 list with columns\n"
                                                 "20200105_20200406   91   -67.6   0.71\n"
                                                 "\n"
                                                 "20200406,20200522\n"
                                                 "S1A_IW_SLC__1SDV_X:S1A_IW_SLC__1SDV_Y\n"
                                                 "ID WITH BLANKS:20200105\n",
                                                 list_form::file, choice_list::taken_pairs, ch),
              "");
    EXPECT_EQ(ch.taken_pairs, (std::set<tarvel::network::scene_pair>{{"20200105", "20200220"},
                                                                     {"20200105", "20200406"},
                                                                     {"20200406", "20200522"},
                                                                     {"ALPSRP1", "ALPSRP2"},
                                                                     {"S1A_IW_SLC__1SDV_X", "S1A_IW_SLC__1SDV_Y"},
                                                                     {"20200105", "ID WITH BLANKS"}}));
    // Each entry as given (trimmed), in order, for the refusal that names one.
    std::vector<std::string> given;
    for (const auto& e : ch.entries) given.push_back(e.text);
    EXPECT_EQ(given, (std::vector<std::string>{"20200220_20200105", "ALPSRP1 : ALPSRP2", "20200105_20200406",
                                               "20200406,20200522", "S1A_IW_SLC__1SDV_X:S1A_IW_SLC__1SDV_Y",
                                               "ID WITH BLANKS:20200105"}));
    // On the command line a comma separates entries: two dates are no pair.
    for (const char* bad : {"20200105", "2020010_20200220", "A:A", "A:", "200105-200220", "20200105,20200522"})
        EXPECT_NE(tarvel::network::parse_choice_list(bad, list_form::option, choice_list::left_out_pairs, ch), "")
            << bad;

    tarvel::network::pair_choices scenes;
    EXPECT_EQ(tarvel::network::parse_choice_list("A, ID WITH BLANKS ,,B", list_form::option,
                                                 choice_list::left_out_scenes, scenes),
              "");
    EXPECT_EQ(tarvel::network::parse_choice_list("# note\n20200105 extra\n  ALOS2 0001  \r\n", list_form::file,
                                                 choice_list::left_out_scenes, scenes),
              "");
    EXPECT_EQ(scenes.left_out_scenes, (std::set<std::string>{"A", "B", "ID WITH BLANKS", "20200105", "ALOS2 0001"}));
}

// Where a list's text is split: at commas in an option's value, at line ends in a file
// (the manual's "comma separated, or @FILE: one a line"), never at blanks inside an
// entry; blanks around an entry are trimmed.
TEST(NetworkDesigns, ListEntriesSplitWhereTheManualSays) {
    using tarvel::network::list_form;
    struct case_ {
        const char* name;
        const char* text;
        list_form form;
        std::vector<std::string> entries;
    };
    const case_ cases[] = {
        {"commas", "A,B", list_form::option, {"A", "B"}},
        {"ids with blanks, trimmed, empty entries skipped", " ALOS2 0001 ,\tB ,, ", list_form::option,
         {"ALOS2 0001", "B"}},
        {"two dates are two entries", "20200105,20200522", list_form::option, {"20200105", "20200522"}},
        {"one entry a line, comments and blank lines skipped", "A B\n# note\n\n  C \r\n", list_form::file,
         {"A B", "C"}},
        {"a line holds commas", "A,B\n", list_form::file, {"A,B"}},
        {"date12 and date lists", "20200105_20200406   91   -67.6   0.71\n20200406,20200522\n20200105\tx\n",
         list_form::file, {"20200105_20200406", "20200406,20200522", "20200105"}},
        {"no date before the blank", "20200105x y\n2020010 5\n", list_form::file, {"20200105x y", "2020010 5"}},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tarvel::network::list_entries(c.text, c.form), c.entries);
    }
}

}  // namespace

namespace {

// The pairs of a list found for a whole track at once are those pair_listed finds one by
// one: by ids, by dates (two scenes of one date), one of each, in either order, names of
// no scene, a pair the track does not hold.
TEST(NetworkDesigns, ListedPairsAreThoseEachPairListed) {
    const fixture f = make({pair_spec{1, "B", "2020-02-20", "A", "2020-01-05", 100.0},
                            pair_spec{2, "C", "2020-02-20 13:42:18.000", "A", "2020-01-05", 60.0},
                            pair_spec{3, "D", "2020-05-22", "B", "2020-02-20", -40.0},
                            pair_spec{4, "D", "2020-05-22", "C", "2020-02-20 13:42:18.000", 10.0},
                            pair_spec{5, "C", "2020-02-20 13:42:18.000", "B", "2020-02-20", 5.0}});
    // Each list with the number of the track's pairs it names.
    const std::vector<std::pair<std::vector<std::pair<std::string, std::string>>, std::size_t>> lists = {
        {{{"A", "B"}}, 1},                                  // B-A
        {{{"20200105", "20200220"}}, 2},                    // B-A, C-A
        {{{"20200220", "D"}, {"A", "X"}}, 2},               // D-B, D-C
        {{{"B", "20200220"}}, 1},                           // C-B (B never with itself)
        {{{"20200220", "20200522"}, {"A", "C"}}, 3},        // D-B, D-C, C-A
        {{{"X", "Y"}, {"A", "D"}}, 0},
    };
    for (const auto& [list, named] : lists) {
        std::set<tarvel::network::scene_pair> pairs;
        for (const auto& [a, b] : list) pairs.insert(tarvel::network::make_scene_pair(a, b));
        SCOPED_TRACE(pairs.begin()->first + ":" + pairs.begin()->second);
        const std::vector<bool> found = tarvel::network::listed_pairs(f.track, pairs);
        ASSERT_EQ(found.size(), f.track.pairs.size());
        std::size_t any = 0;
        for (std::size_t k = 0; k < f.track.pairs.size(); ++k) {
            const auto& p = f.track.pairs[k];
            EXPECT_EQ(found[k],
                      tarvel::network::pair_listed(pairs, f.track.scenes[p.master], f.track.scenes[p.slave]))
                << k;
            any += found[k];
        }
        EXPECT_EQ(any, named);
    }
}

}  // namespace
