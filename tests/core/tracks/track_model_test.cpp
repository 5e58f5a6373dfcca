// Tracks, reference scenes, temporal baselines and scene placement, checked by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tarvel/io/result_table.h"
#include "tarvel/tracks/track_model.h"
#include "tests/support/table_text.h"

namespace {

using tarvel::tracks::build_tracks;
using tarvel::tracks::pair_row;
using tarvel::tracks::track_model;
using tabletext::k_header;
using tabletext::pair_spec;
using tabletext::row;

std::vector<pair_row> read(const std::vector<pair_spec>& pairs) {
    std::string text = k_header;
    for (const auto& p : pairs) text += row(p);
    std::vector<pair_row> rows;
    for (const tarvel::result_row& r : tarvel::read_result_table(text, "result.txt")) rows.push_back({r, {}});
    return rows;
}

const tarvel::tracks::scene_node& scene(const track_model& t, const std::string& id) {
    for (const auto& s : t.scenes)
        if (s.id == id) return s;
    throw std::runtime_error("no scene " + id);
}

// Three scenes 46 days apart: A (earliest), B and C. B is paired with A, C only with B.
//   row 1: master B, slave A, Bperp 100  -> pos(A) - pos(B) = -100 -> B = +100
//   row 2: master C, slave B, Bperp -30  -> pos(B) - pos(C) = +30  -> C = +70
TEST(TrackModel, SceneReachedOnlyThroughAnother) {
    const auto rows = read({{1, "B", "2020-02-16", "A", "2020-01-01", 100.0},
                            {2, "C", "2020-04-02", "B", "2020-02-16", -30.0}});
    EXPECT_EQ(tarvel::tracks::temporal_baseline_days(rows[0]), 46);
    EXPECT_EQ(tarvel::tracks::temporal_baseline_days(rows[1]), 46);

    const auto tracks = build_tracks(rows);
    ASSERT_EQ(tracks.size(), 1u);
    const track_model& t = tracks[0];
    ASSERT_EQ(t.scenes.size(), 3u);
    EXPECT_EQ(t.scenes[t.reference].id, "A");
    EXPECT_EQ(t.unplaced, 0u);
    const std::pair<const char*, double> expected[] = {{"A", 0.0}, {"B", 100.0}, {"C", 70.0}};
    for (const auto& [id, bperp] : expected) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(scene(t, id).placed);
        EXPECT_NEAR(scene(t, id).bperp_m, bperp, 1e-9);  // 1 nm
    }
    ASSERT_EQ(t.pairs.size(), 2u);
    EXPECT_EQ(t.pairs[0].days, 46);
    EXPECT_DOUBLE_EQ(t.pairs[1].bperp_m, 30.0);
}

// The same scenes with a third pair C-A, Bperp 75, that disagrees with the chain by 5 m.
// Least squares over b = pos(B), c = pos(C):
//   min (b - 100)^2 + (b - c - 30)^2 + (c - 75)^2
//   -> 2b - c = 130, -b + 2c = 45 -> b = 305/3, c = 220/3.
TEST(TrackModel, LeastSquaresWhenPairsDisagree) {
    const auto rows = read({{1, "B", "2020-02-16", "A", "2020-01-01", 100.0},
                            {2, "C", "2020-04-02", "A", "2020-01-01", 75.0},
                            {3, "C", "2020-04-02", "B", "2020-02-16", -30.0}});
    EXPECT_EQ(tarvel::tracks::temporal_baseline_days(rows[1]), 92);
    const track_model t = build_tracks(rows).at(0);
    EXPECT_NEAR(scene(t, "B").bperp_m, 305.0 / 3, 1e-9);
    EXPECT_NEAR(scene(t, "C").bperp_m, 220.0 / 3, 1e-9);
}

// A table of one master (master later than its slaves): the master is the reference,
// and each slave sits at -Bperp.
TEST(TrackModel, OneMasterTableUsesTheMaster) {
    const auto rows = read({{1, "M", "2020-05-18", "S1", "2020-01-01", 250.0},
                            {2, "M", "2020-05-18", "S2", "2020-08-19", -40.0}});
    EXPECT_EQ(tarvel::tracks::temporal_baseline_days(rows[1]), -93);
    const track_model t = build_tracks(rows).at(0);
    EXPECT_EQ(t.scenes[t.reference].id, "M");
    EXPECT_NEAR(scene(t, "S1").bperp_m, -250.0, 1e-9);
    EXPECT_NEAR(scene(t, "S2").bperp_m, 40.0, 1e-9);
    EXPECT_NEAR(scene(t, "M").bperp_m, 0.0, 1e-12);
    EXPECT_EQ(t.pairs.at(1).days, 93);  // the shown length is positive
}

TEST(TrackModel, TracksSameDayPairsAndLooseScenes) {
    const auto rows = read({
        {1, "B", "2020-02-16", "A", "2020-01-01", 10.0},
        // Not joined to A: D and E pair only with each other.
        {2, "E", "2020-03-03", "D", "2020-01-17", 5.0},
        // Two scenes of one day, in both orders; the earlier one by time is the reference.
        {3, "Q", "2020-06-01 10:00:05.000", "P", "2020-06-01 10:00:01.000", 3.0, 410, "D", 2950},
        {4, "P", "2020-06-01 10:00:01.000", "Q", "2020-06-01 10:00:05.000", -3.2, 410, "D", 2950},
        // A scene paired with itself says nothing.
        {5, "B", "2020-02-16", "B", "2020-02-16", 0.0},
    });
    const auto tracks = build_tracks(rows);
    ASSERT_EQ(tracks.size(), 2u);

    const track_model& a = tracks[0];
    EXPECT_EQ(a.name, "track_57_A_680");
    EXPECT_EQ(a.row_count, 3u);
    EXPECT_EQ(a.pairs.size(), 2u);
    EXPECT_EQ(a.scenes[a.reference].id, "A");
    EXPECT_EQ(a.unplaced, 2u);
    EXPECT_FALSE(scene(a, "D").placed);
    EXPECT_FALSE(scene(a, "E").placed);
    EXPECT_NEAR(scene(a, "B").bperp_m, 10.0, 1e-9);

    const track_model& d = tracks[1];
    EXPECT_EQ(d.name, "track_410_D_2950");
    EXPECT_EQ(d.scenes[d.reference].id, "P");
    ASSERT_EQ(d.pairs.size(), 1u);      // one pair, two rows
    EXPECT_EQ(d.pairs[0].rows.size(), 2u);
    EXPECT_EQ(d.pairs[0].days, 0);
    EXPECT_NEAR(scene(d, "Q").bperp_m, 3.1, 1e-9);  // mean of 3.0 and 3.2
}

TEST(TrackModel, TrackNamesStayDistinct) {
    struct case_ { tarvel::tracks::track_key key; const char* name; };
    const case_ cases[] = {
        {{57, "A", 680}, "track_57_A_680"},
        {{-1, "d", 0}, "track_-1_d_0"},
        {{57, "A/B", 680}, "track_57_A-2FB_680"},
        {{57, "A-2FB", 680}, "track_57_A-2D2FB_680"},
        {{57, "", 680}, "track_57__680"},
        {{57, "../x", 680}, "track_57_-2E-2E-2Fx_680"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tarvel::tracks::track_name(c.key), c.name);
    }
}

TEST(TrackModel, LimitsHideLongerPairsOnly) {
    tarvel::tracks::track_pair p;
    p.days = 46;
    p.bperp_m = 500.0;
    struct case_ { const char* name; tarvel::tracks::plot_limits limits; bool shown; };
    const case_ cases[] = {
        {"no limits", {}, true},
        {"at both limits", {46.0, 500.0}, true},
        {"one day too long", {45.0, {}}, false},
        {"baseline too long", {{}, 499.99}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tarvel::tracks::pair_shown(p, c.limits), c.shown);
    }
}

// Tracks larger than a dense system is built for, each shape by its own way of placing:
// positions known in advance (whole centimetres, so the table's two decimals carry them
// exactly) and consistent pairs, so the least-squares answer is those positions. Scene i
// is observed on day i; the earliest scene is the reference.
TEST(TrackModel, LargeTracksArePlacedFromTheirPairsAlone) {
    constexpr int n = 1500;
    const auto position = [](int i) { return std::round((150 * std::sin(0.01 * i) + 0.07 * i) * 100) / 100; };
    const auto date = [](int i) {
        const std::chrono::year_month_day d{std::chrono::sys_days{std::chrono::year{2010} / 1 / 1} +
                                            std::chrono::days{i}};
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                      static_cast<unsigned>(d.day()));
        return std::string(buf);
    };
    struct shape {
        const char* name;
        std::function<void(std::vector<std::pair<int, int>>&)> pairs;  // (later, earlier) scenes
    };
    const shape shapes[] = {
        {"a chain (a tree)", [](auto& p) { for (int i = 1; i < n; ++i) p.push_back({i, i - 1}); }},
        {"a binary tree", [](auto& p) { for (int i = 1; i < n; ++i) p.push_back({i, (i - 1) / 2}); }},
        {"a chain with loops", [](auto& p) {
             for (int i = 1; i < n; ++i) p.push_back({i, i - 1});
             for (int i = 3; i < n; i += 2) p.push_back({i, i - 3});
         }},
    };
    for (const shape& sh : shapes) {
        SCOPED_TRACE(sh.name);
        std::vector<std::pair<int, int>> pairs;
        sh.pairs(pairs);
        std::string text = k_header;
        int no = 0;
        for (const auto& [m, s] : pairs)
            text += row({++no, "S" + std::to_string(m), date(m), "S" + std::to_string(s), date(s),
                         position(m) - position(s)});
        std::vector<pair_row> rows;
        for (const tarvel::result_row& r : tarvel::read_result_table(text, "result.txt")) rows.push_back({r, {}});
        const track_model t = build_tracks(rows).at(0);
        ASSERT_EQ(t.scenes.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(t.scenes[t.reference].id, "S0");
        EXPECT_EQ(t.unplaced, 0u);
        double worst = 0;
        for (int i = 0; i < n; ++i) {
            const auto& sc = scene(t, "S" + std::to_string(i));
            EXPECT_TRUE(sc.placed);
            // Positions relative to S0: a slave sits at its master's position - Bperp.
            worst = std::max(worst, std::fabs(sc.bperp_m - (position(i) - position(0))));
        }
        EXPECT_LT(worst, 1e-6);
    }
}

}  // namespace
