// Pairs added and removed by hand over a chosen network: a chain of three scenes 45 days
// apart chosen with max_days 45 (A-B, B-C), then edited; the components counted by hand.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tarvel/io/result_table.h"
#include "tarvel/network/pair_edits.h"
#include "tarvel/network/selection.h"
#include "tarvel/tracks/track_model.h"
#include "tests/core/network/network_track.h"
#include "tests/support/table_text.h"

namespace {

using tarvel::network::make_scene_pair;
using tarvel::network::pair_edits;
using tarvel::tracks::pair_row;

// The rows are kept next to the track built from them, because the track's pairs refer to rows
// instead of holding their values: chosen() dereferences them to get the ids.
struct chain {
    std::vector<pair_row> rows;
    tarvel::tracks::track_model track;
    chain() {
        std::string text = tabletext::k_header;
        for (const tabletext::pair_spec& p : std::vector<tabletext::pair_spec>{
                 {1, "B", "2020-02-15", "A", "2020-01-01", 100.0},
                 {2, "C", "2020-03-31", "A", "2020-01-01", -250.0},
                 {3, "C", "2020-03-31", "B", "2020-02-15", 150.0},
                 {4, "D", "2021-03-31", "C", "2020-03-31", 10.0}})
            text += tabletext::row(p);
        for (const tarvel::result_row& r : tarvel::read_result_table(text, "result.txt")) rows.push_back({r, {}});
        track = std::move(tarvel::tracks::build_tracks(rows).at(0));
    }
};

using networktest::chosen;

TEST(PairEdits, AddedAndRemovedOverTheConditions) {
    const chain c;
    tarvel::network::conditions cond;
    cond.max_days = 45;  // A-B and B-C; A-C (90 days) and C-D (365 days) are not chosen
    // The pairs are keyed as "master-slave", as chosen() writes them, with the later scene first;
    // the edits may name the two scenes in either order.
    struct case_ {
        const char* what;
        std::vector<std::pair<std::string, std::string>> added, removed;
        std::map<std::string, std::string> pairs;
        std::size_t components;
    };
    // D has no chosen pair at first, so the unedited network has two components, {A, B, C} and
    // {D}. Removing B-C leaves {A, B}, {C}, {D}, which is 3. Adding A-C only closes the triangle
    // and stays at 2, while adding C-D joins everything into 1. Removing both chosen pairs leaves
    // each scene alone: 4.
    const std::vector<case_> cases = {
        {"no edits", {}, {}, {{"B-A", "limits"}, {"C-B", "limits"}}, 2},
        {"a chosen pair removed", {}, {{"B", "C"}}, {{"B-A", "limits"}}, 3},
        {"ids in either order", {}, {{"C", "B"}}, {{"B-A", "limits"}}, 3},
        {"a pair added", {{"A", "C"}}, {}, {{"B-A", "limits"}, {"C-A", "hand"}, {"C-B", "limits"}}, 2},
        {"added joins D", {{"D", "C"}}, {}, {{"B-A", "limits"}, {"C-B", "limits"}, {"D-C", "hand"}}, 1},
        {"a chosen pair added", {{"A", "B"}}, {}, {{"B-A", "limits;hand"}, {"C-B", "limits"}}, 2},
        {"removed wins over added", {{"A", "B"}}, {{"A", "B"}}, {{"C-B", "limits"}}, 3},
        {"scenes of no pair", {{"A", "X"}}, {{"Y", "Z"}}, {{"B-A", "limits"}, {"C-B", "limits"}}, 2},
        {"every pair removed", {}, {{"A", "B"}, {"B", "C"}}, {}, 4},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.what);
        pair_edits edits;
        for (const auto& [a, b] : k.added) edits.added.insert(make_scene_pair(a, b));
        for (const auto& [a, b] : k.removed) edits.removed.insert(make_scene_pair(a, b));
        // The network is selected anew for each case because apply_edits changes it in place; a
        // shared one would carry the edits of one case into the next.
        tarvel::network::track_network net = tarvel::network::select_network(c.track, cond);
        tarvel::network::apply_edits(c.track, edits, net);
        EXPECT_EQ(chosen(c.track, net), k.pairs);
        // The stored count must follow the edits too, not keep the number from the selection.
        EXPECT_EQ(net.chosen, k.pairs.size());
        EXPECT_EQ(net.components, k.components);
        // Components numbered from the earliest scene: A's is 0, and numbers grow with time.
        EXPECT_EQ(net.component.at(0), 0u);
        // A component takes its number at its earliest scene, and at most s others can have begun
        // before scene s. With every pair removed the numbers are 0, 1, 2, 3 and reach this bound.
        for (std::size_t s = 1; s < net.component.size(); ++s) EXPECT_LE(net.component[s], s);
    }
}

TEST(PairEdits, ScenePairsAreOrdered) {
    EXPECT_EQ(make_scene_pair("B", "A"), make_scene_pair("A", "B"));
    EXPECT_EQ(make_scene_pair("B", "A").first, "A");
    // The reasons are bits, so the order they are combined in is lost; the text has its own fixed
    // order, with "hand" after "joining".
    EXPECT_EQ(tarvel::network::reason_text(tarvel::network::by_hand | tarvel::network::joining), "joining;hand");
}

}  // namespace
