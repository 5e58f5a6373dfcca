// The checks of a network's conditions against the whole table (what Tarvel_network,
// the page explorer and the module refuse alike): a star's reference and every entry of
// the lists of scenes and pairs must name something in the table, over all its tracks.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tarvel/io/result_table.h"
#include "tarvel/network/designs.h"
#include "tarvel/network/table_check.h"
#include "tarvel/run/report.h"
#include "tests/support/table_text.h"
#include "tests/support/core_names.h"

namespace {

using tarvel::network::choice_list;
using tarvel::network::conditions;
using tarvel::network::list_form;
using tarvel::network::table_check;
using tabletext::pair_spec;

// Track 57/A/680: A 2020-01-05, B 2020-02-20, C 2020-04-06, pairs A-B and B-C only (no
// A-C); track 58/A/680: D 2020-01-05 (A's date), E 2020-03-01, pair E-D.
std::vector<tarvel::tracks::pair_row> two_tracks() {
    // The third pair alone names a track, 58, as its last field, and the other two take
    // pair_spec's default. A and D share a date but lie on different tracks, so 20200105 is held
    // by both, while a pair of dates taken from both tracks matches no row.
    std::string text = tabletext::k_header;
    text += tabletext::row(pair_spec{1, "B", "2020-02-20", "A", "2020-01-05", 100.0});
    text += tabletext::row(pair_spec{2, "C", "2020-04-06", "B", "2020-02-20", -40.0});
    text += tabletext::row(pair_spec{3, "E", "2020-03-01", "D", "2020-01-05", 25.0, 58});
    std::vector<tarvel::tracks::pair_row> rows;
    // Each row goes in with an empty second member, because the checks below need only the result
    // row itself.
    for (const tarvel::result_row& r : tarvel::read_result_table(text, "result.txt")) rows.push_back({r, {}});
    return rows;
}

// One set of options with the outcome expected of it. The field refused doubles as the verdict:
// empty means that both ways of checking must accept the case, and any other text is the whole
// message, line end included.
struct case_ {
    const char* name;
    const char* star;            // nullptr: none
    const char* scenes;          // --exclude-scenes, --exclude-pairs, --include-pairs (option texts)
    const char* left_out_pairs;
    const char* taken_pairs;
    std::string refused;         // the refusal's option and line; empty: taken
    // Stays empty in accepted cases, where the test puts "" in place of the option of a refusal
    // that is not there.
    const char* option = "";
};

// Each case is judged twice, by a table_check fed row by row and by check_table over the whole
// vector, and both must give the same message. A case that passes one way only fails the test.
TEST(TableCheck, EveryNameMustNameSomethingInTheTable) {
    // A pair entry needs a row of its own, not just two known scenes. 20200105_20200406 names A
    // and C, both on track 57, yet only A-B and B-C are rows, so it is refused. E:20200105 is
    // taken because D has that date and row three pairs E with D. When several names are wrong,
    // only the first fault is reported: star, then scenes, then pairs.
    const case_ cases[] = {
        {"star by id and by date", "E", "", "", "", ""},
        {"star of a date of the other track", "20200301", "", "", "", ""},
        {"star no track holds", "20200106", "", "", "",
         "ERROR : no track of 'result.txt' holds the reference scene or date '20200106'\n", "--star"},
        {"scenes by id and date, ids of both tracks", nullptr, "A, E,20200220", "", "", ""},
        {"a scene no track holds, named as given", nullptr, "A, NO SUCH ,B", "", "",
         "ERROR : no track of 'result.txt' holds the scene or date 'NO SUCH' of --exclude-scenes\n",
         "--exclude-scenes"},
        {"a date no scene has", nullptr, "20200106", "", "",
         "ERROR : no track of 'result.txt' holds the scene or date '20200106' of --exclude-scenes\n",
         "--exclude-scenes"},
        {"pairs of the table by ids, dates, one of each, either order", nullptr, "",
         "A:B, 20200406_20200220, E:20200105", "C:20200220", ""},
        {"a pair of dates each on a track, but of two tracks", nullptr, "", "20200220_20200301", "",
         "ERROR : no track of 'result.txt' holds the pair '20200220_20200301' of --exclude-pairs\n",
         "--exclude-pairs"},
        {"a pair of ids of two tracks", nullptr, "", "", "B:E",
         "ERROR : no track of 'result.txt' holds the pair 'B:E' of --include-pairs\n", "--include-pairs"},
        {"two scenes of one track the table does not pair", nullptr, "", "", "20200105_20200406",
         "ERROR : no track of 'result.txt' holds the pair '20200105_20200406' of --include-pairs\n",
         "--include-pairs"},
        {"a date no scene has", nullptr, "", "", "20150113_20150114",
         "ERROR : no track of 'result.txt' holds the pair '20150113_20150114' of --include-pairs\n",
         "--include-pairs"},
        {"the first entry that names nothing, as given", nullptr, "", "A:B, B : X ,Y:Z", "",
         "ERROR : no track of 'result.txt' holds the pair 'B : X' of --exclude-pairs\n", "--exclude-pairs"},
        {"the star before the lists, the scenes before the pairs", "X", "Y", "", "P:Q",
         "ERROR : no track of 'result.txt' holds the reference scene or date 'X'\n", "--star"},
        {"the scenes before the pairs", nullptr, "Y", "A:B", "P:Q",
         "ERROR : no track of 'result.txt' holds the scene or date 'Y' of --exclude-scenes\n", "--exclude-scenes"},
    };
    // Read once and shared, as the checks only look at the rows. The conditions and the check are
    // built anew for each case, so no entry carries over to the next.
    const auto rows = two_tracks();
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        conditions cond;
        // A null star stands for no star at all, so the design is then left as constructed.
        if (c.star != nullptr) cond.design.star = c.star;
        // The first element spells out std::pair to fix the type which the two braced ones after
        // it take. Every list goes through the parser, empty texts too, and must parse without
        // complaint, so a refusal further down can only come from the table. A failing ASSERT here
        // ends the whole test, not just the case.
        for (const auto& [text, list] : {std::pair{c.scenes, choice_list::left_out_scenes},
                                         {c.left_out_pairs, choice_list::left_out_pairs},
                                         {c.taken_pairs, choice_list::taken_pairs}})
            ASSERT_EQ(tarvel::network::parse_choice_list(text, list_form::option, list, cond.choices), "");
        // Track by track, as Tarvel_network reads its table ...
        table_check check(cond);
        // Holds in every case because each one gives a star or at least one list entry, and names
        // can only be looked up in the rows themselves.
        EXPECT_TRUE(check.reads_rows());
        for (const auto& r : rows) check.add(r);
        // Asked after the last row has been added: the star 'E' occurs only in the third row, so
        // an answer after two rows could not yet count it as found.
        const auto refusal = check.refusal("result.txt");
        // Without a refusal both comparisons see an empty text, which is what accepted cases
        // expect. The optional must be tested before it is read.
        EXPECT_EQ(refusal ? refusal->message : "", c.refused);
        EXPECT_EQ(refusal ? refusal->option : "", c.option);
        // ... and all at once, as the page and the module hold it: the same.
        try {
            tarvel::network::check_table(rows, cond, "result.txt");
            // Reached only if check_table returned without throwing, so a case that should be
            // refused fails here.
            EXPECT_EQ(c.refused, "");
        } catch (const driver_error& e) {
            // The error is held against the same text as the refusal above. The option is compared
            // on the row by row way only.
            EXPECT_EQ(e.what(), c.refused);
            EXPECT_EQ(e.status(), 1);
        }
    }
}

// Two needs are kept apart: the names in a star or a list call for the contents of the rows,
// whereas a design by itself only needs to know that there are some.
TEST(TableCheck, DesignsNeedPairsOnlyListsNeedRows) {
    conditions none;
    table_check nothing(none);
    EXPECT_FALSE(nothing.reads_rows());
    EXPECT_FALSE(nothing.refusal("empty.txt").has_value());  // no design: an empty table is chosen from

    conditions delaunay;
    // A design without star or lists has no name to look up, so reads_rows stays false, but a
    // table without pairs is still refused.
    delaunay.design.delaunay = true;
    table_check empty(delaunay);
    EXPECT_FALSE(empty.reads_rows());
    // ASSERT guards the next line, which reads through the optional. Asking for the refusal again
    // gives the same answer.
    ASSERT_TRUE(empty.refusal("empty.txt").has_value());
    EXPECT_EQ(empty.refusal("empty.txt")->message, "ERROR : 'empty.txt' holds no pairs to design a network from\n");
    table_check counted(delaunay);
    // A bare count takes the place of add here: three rows are enough to lift the refusal,
    // although the check never saw what they hold.
    counted.count_rows(3);
    EXPECT_FALSE(counted.refusal("result.txt").has_value());
}

}  // namespace
