// The compact rows of the page explorer's module (tracks/packed_table.h): the tables
// given in pieces of any size read back as the programs read them, row for row; a scene
// id with two blocks keeps both; the refusals are the programs' lines; a track modelled
// from the packed rows is the programs' model of the same rows; the whole table's
// checks of a network's conditions find what they find over the rows one by one.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tarvel/network/table_check.h"
#include "tarvel/run/report.h"
#include "tarvel/tracks/packed_table.h"
#include "tarvel/tracks/table_index.h"
#include "tests/plot/detail_text.h"
#include "tests/support/files.h"
#include "tests/support/table_text.h"
#include "tests/support/core_names.h"

namespace {

namespace tracks = tarvel::tracks;
using tabletext::pair_spec;

// The trailing slash matters: the tests append bare file names to this. TESTS_DIR has to be a
// string literal, since it is joined to the next one at compile time.
const std::string k_sample = TESTS_DIR "/golden/expected/sample/";

// The rows the programs read from the files (index_table, load_track), in table order.
std::vector<tracks::pair_row> program_rows(const std::string& result, const std::optional<std::string>& detail) {
    // Takes paths, not text, so the files are read here by the programs' own route, while packed()
    // is given the same contents as text already in memory.
    const tracks::table_index index = tracks::index_table(result, detail);
    std::vector<tracks::pair_row> rows;
    tracks::for_each_row(index, [&rows](const tracks::pair_row& r) { rows.push_back(r); });
    return rows;
}

// The tables read into a packed table in pieces of `piece` bytes.
tracks::packed_table packed(const std::string& result_text, const std::optional<std::string>& detail_text,
                            std::size_t piece, const std::string& result_name = "result.txt",
                            const std::string& detail_name = "detail.csv") {
    // Declared before the reader, which fills it through a reference and so must not outlive it.
    tracks::packed_table table;
    // The names matter to the refusals test, which compares whole messages. A null detail name
    // tells the reader that no detail table will follow.
    tracks::packed_reader reader(table, result_name,
                                 detail_text ? std::optional<std::string>(detail_name) : std::nullopt);
    // `piece` must be above zero or the loop would not advance. substr shortens the last piece: 10
    // bytes in pieces of 7 go in as 7 and 3. Cuts fall anywhere, inside a number or just before a
    // line's end, so the reader has to carry an unfinished line over to the next call.
    for (std::size_t at = 0; at < result_text.size(); at += piece)
        reader.add_result(std::string_view(result_text).substr(at, piece));
    // Ends the result table before the first detail piece goes in. This call is also what closes a
    // last line that has no newline.
    reader.end_result();
    // Tests for presence, not length: a detail text that is there but empty adds no pieces, yet
    // end_detail is still called.
    if (detail_text) {
        for (std::size_t at = 0; at < detail_text->size(); at += piece)
            reader.add_detail(std::string_view(*detail_text).substr(at, piece));
        reader.end_detail();
    }
    return table;
}

// Compares two rows field by field with EXPECT, so one call reports several differences. Numbers
// are compared exactly, without a tolerance, because both sides come from the same text.
void expect_same_row(const tracks::pair_row& a, const tracks::pair_row& b) {
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.no, b.no);
    EXPECT_EQ(a.rsp, b.rsp);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_TRUE(a.master_time == b.master_time && a.slave_time == b.slave_time);
    EXPECT_EQ(a.bpara_m, b.bpara_m);
    EXPECT_EQ(a.bperp_m, b.bperp_m);
    // Pointers let one list of expectations serve both scenes without copying them. A failure
    // inside the loop therefore does not say whether the master or the slave differed.
    for (const auto& [x, y] : {std::pair{&a.master, &b.master}, std::pair{&a.slave, &b.slave}}) {
        EXPECT_EQ(x->id, y->id);
        EXPECT_EQ(x->lat_deg, y->lat_deg);
        EXPECT_EQ(x->lon_deg, y->lon_deg);
        EXPECT_EQ(x->orbit, y->orbit);
        EXPECT_EQ(x->tblno, y->tblno);
        EXPECT_EQ(x->mode, y->mode);
        EXPECT_EQ(x->pol, y->pol);
        EXPECT_EQ(x->nadir_deg, y->nadir_deg);
        EXPECT_EQ(x->scan, y->scan);
        EXPECT_EQ(x->rate, y->rate);
        EXPECT_EQ(x->yaw, y->yaw);
    }
    // Guards the dereferences below: if one row has a detail and the other has none, the function
    // returns here. ASSERT leaves this function only, so the caller goes on to its next row.
    ASSERT_EQ(a.detail.has_value(), b.detail.has_value());
    if (a.detail) {
        // Details are compared as formatted text, so a difference that the formatting rounds away
        // is not noticed.
        EXPECT_EQ(tarvel::format_detail_row(*a.detail), tarvel::format_detail_row(*b.detail));
    }
}

// Reads the expected rows once per case from the files, then packs the same text at four piece
// sizes and compares row by row.
TEST(PackedTable, ReadsInAnyPiecesAsTheProgramsRead) {
    struct case_ {
        const char* result;
        const char* detail;
    };
    const case_ cases[] = {{"result_101.txt", "detail_101.csv"}, {"result.txt", nullptr}};
    for (const case_& c : cases) {
        const std::string result = k_sample + c.result;
        const std::optional<std::string> detail =
            c.detail ? std::optional<std::string>(k_sample + c.detail) : std::nullopt;
        const std::vector<tracks::pair_row> want = program_rows(result, detail);
        // Without rows the comparison loop below would have nothing to check and would prove
        // nothing.
        ASSERT_FALSE(want.empty());
        const std::string result_text = testsupport::slurp(result);
        const std::optional<std::string> detail_text =
            detail ? std::optional<std::string>(testsupport::slurp(*detail)) : std::nullopt;
        // A piece of one byte puts a cut between every two characters; the last size gives the
        // result table in one piece. The detail table is cut by the same size, so there it may
        // still take several pieces.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{301}, result_text.size()}) {
            SCOPED_TRACE(std::string(c.result) + " in pieces of " + std::to_string(piece));
            const tracks::packed_table table = packed(result_text, detail_text, piece);
            // ASSERT, because the loop below uses one index for both sides.
            ASSERT_EQ(table.rows(), want.size());
            EXPECT_EQ(table.with_detail, detail.has_value());
            // One object is reused for all rows on purpose: a field that row() failed to overwrite
            // would keep the previous row's value and show up in the comparison.
            tracks::pair_row row;
            for (std::size_t i = 0; i < want.size(); ++i) {
                table.row(i, row);
                expect_same_row(row, want[i]);
            }
            // Each scene of the table once (its block is one on every row).
            std::set<std::string> ids;
            for (const tracks::pair_row& r : want) {
                ids.insert(r.master.id);
                ids.insert(r.slave.id);
            }
            EXPECT_EQ(table.scenes.size(), ids.size());
        }
    }
}

// A scene whose other columns differ between rows (its time is the same) keeps both blocks.
TEST(PackedTable, SceneBlocksOfOneIdKeptApart) {
    std::string text = tabletext::k_header;
    text += tabletext::row(pair_spec{1, "B", "2020-02-20", "A", "2020-01-05", 100.0});
    std::string second = tabletext::row(pair_spec{2, "C", "2020-04-06", "A", "2020-01-05", 50.0});
    // Scene A is the slave of this row, and its latitude is the last "35.409" in the line, hence
    // rfind. The replacement has the same length, so the columns stay where they were.
    const std::size_t lat = second.rfind("35.409");
    second.replace(lat, 6, "35.500");
    text += second;
    const tracks::packed_table table = packed(text, std::nullopt, 13);
    // Three ids but four blocks: B, C, and A twice, once with latitude 35.409 and once with
    // 35.500. Merging by id alone would give 3, and one of the two rows below would read back the
    // other's latitude.
    EXPECT_EQ(table.scenes.size(), 4u);
    tracks::pair_row row;
    table.row(0, row);
    EXPECT_EQ(row.slave.lat_deg, 35.409);
    table.row(1, row);
    EXPECT_EQ(row.slave.lat_deg, 35.5);
    EXPECT_EQ(row.slave.id, "A");
}

// What the programs refuse, the packed reader refuses with the same line.
TEST(PackedTable, RefusesWithTheProgramsLines) {
    const std::string good = tabletext::k_header + tabletext::row(pair_spec{1, "B", "2020-02-20", "A", "2020-01-05", 100.0}) +
                             tabletext::row(pair_spec{2, "C", "2020-04-06", "B", "2020-02-20", -40.0});
    const std::string good_detail = detailtext::text_of(detailtext::rows_for(good));
    std::string mismatched = good_detail;
    // The + 1 steps over the newline, so the digit of row number 1 becomes 7 and the detail row no
    // longer matches the first result row.
    mismatched.replace(mismatched.find("\n1,B,A") + 1, 1, "7");
    std::string conflict = good;
    // Row 2 dates scene C 2020-04-06; this row dates it a day later.
    conflict += tabletext::row(pair_spec{3, "C", "2020-04-07", "A", "2020-01-05", 60.0});
    struct case_ {
        const char* name;
        std::string result;
        std::optional<std::string> detail;
    };
    // The search from size - 2 skips the newline that ends the text and finds the one before the
    // last row. Cutting just after it drops the last row whole; appending from there repeats that
    // row. The 5000 characters have no newline, so that line is still open when the text ends.
    const case_ cases[] = {
        {"not a header", "No, RSP\n" + good, std::nullopt},
        {"a bad row", good + "       3, 57, 680, A, x\n", std::nullopt},
        {"a scene dated twice", conflict, std::nullopt},
        {"a line too long", good + std::string(5000, 'x'), std::nullopt},
        {"a detail header missing", good, good_detail.substr(good_detail.find('\n') + 1)},
        {"a detail row of another pair", good, mismatched},
        {"a detail table cut", good, good_detail.substr(0, good_detail.rfind('\n', good_detail.size() - 2) + 1)},
        {"a detail row too many", good, good_detail + good_detail.substr(good_detail.rfind('\n', good_detail.size() - 2) + 1)},
        {"a detail table of a header alone for rows", good, tarvel::detail_header()},
    };
    testsupport::scratch_dir dir;
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        // The programs open these paths, and packed() gets the same strings as its table names, so
        // a message that quotes a file name can match exactly.
        const std::string result_path = (dir / "result.txt").string(), detail_path = (dir / "detail.csv").string();
        testsupport::write_file(result_path, c.result);
        if (c.detail) testsupport::write_file(detail_path, *c.detail);
        // Both stay empty unless a driver_error is caught, so an empty string means the table was
        // accepted. Another type of exception is not caught here and fails the test.
        std::string program, page;
        try {
            (void)tracks::index_table(result_path, c.detail ? std::optional<std::string>(detail_path) : std::nullopt);
        } catch (const driver_error& e) {
            program = e.what();
        }
        try {
            (void)packed(c.result, c.detail, 5, result_path, detail_path);
        } catch (const driver_error& e) {
            page = e.what();
        }
        // Needed beside the comparison below: if both sides accepted the table, two empty messages
        // would be equal and the case would pass without a refusal.
        EXPECT_FALSE(program.empty());
        EXPECT_EQ(page, program);
    }
}

// A track modelled from the packed rows is build_track's model of the same rows: the
// scenes in the same order and places, the pairs with the same scenes, baselines and
// rows; with the programs' reference or another.
TEST(PackedTable, TrackModelIsTheProgramsModel) {
    // Two tracks; pairs given both ways and twice, a scene with itself, a scene apart.
    std::string text = tabletext::k_header;
    // The specs carry 0 as their number; the loop numbers them 1 to 8 in order. Rows 1, 2 and 8
    // are one pair of A and B, row 2 with master and slave swapped and so the opposite sign:
    // 100.0, 100.04 and 99.98 seen the same way round.
    int no = 0;
    for (const pair_spec& p : {pair_spec{0, "B", "2020-02-20", "A", "2020-01-05", 100.0},
                               pair_spec{0, "A", "2020-01-05", "B", "2020-02-20", -100.04},
                               pair_spec{0, "C", "2020-04-06", "B", "2020-02-20", -40.0},
                               pair_spec{0, "D", "2020-05-22", "A", "2020-01-05", 310.5, 58},
                               pair_spec{0, "C", "2020-04-06", "A", "2020-01-05", 61.0},
                               pair_spec{0, "E", "2020-06-01", "E", "2020-06-01", 0.0},
                               pair_spec{0, "F", "2020-07-07", "G", "2020-06-01", 12.0},
                               pair_spec{0, "B", "2020-02-20", "A", "2020-01-05", 99.98}}) {
        pair_spec q = p;
        q.no = ++no;
        text += tabletext::row(q);
    }
    const std::string detail = detailtext::text_of(detailtext::rows_for(text));
    const tracks::packed_table table = packed(text, detail, 64);
    // Filled completely before addresses of its elements are taken below; a later push_back could
    // move the rows and leave those pointers dangling. Index i here is also row i of the packed
    // table.
    std::vector<tracks::pair_row> rows;
    tracks::pair_row row;
    for (std::size_t i = 0; i < table.rows(); ++i) {
        table.row(i, row);
        rows.push_back(row);
    }
    const std::vector<tracks::track_model> want = tracks::build_tracks(rows);
    // The row with 58 makes the second track; the others share the default key.
    ASSERT_EQ(want.size(), 2u);
    // An empty string stands for no reference given, which leaves the choice to the model.
    for (const std::string reference : {"", "C"}) {
        for (std::size_t t = 0; t < want.size(); ++t) {
            SCOPED_TRACE(want[t].name + " reference '" + reference + "'");
            // The same rows of one track in two forms: indexes into the packed table for
            // model_packed_track, and pointers to the unpacked rows for build_track.
            std::vector<std::uint32_t> of_track;
            std::vector<const tracks::pair_row*> track_rows;
            for (std::uint32_t i = 0; i < table.rows(); ++i)
                if (tracks::key_of(rows[i]) == want[t].key) {
                    of_track.push_back(i);
                    track_rows.push_back(&rows[i]);
                }
            // Scene C is on the first track alone. For the second track the named reference is
            // dropped on both sides, so that round repeats the default model.
            const bool on_track = reference.empty() || t == 0;
            const tracks::track_model expected =
                on_track && !reference.empty() ? tracks::build_track(want[t].key, track_rows, &reference) : want[t];
            const tracks::packed_track got =
                tracks::model_packed_track(table, of_track, on_track && !reference.empty() ? &reference : nullptr);
            const tracks::track_model& m = got.model;
            EXPECT_EQ(m.name, expected.name);
            EXPECT_EQ(m.reference, expected.reference);
            EXPECT_EQ(m.unplaced, expected.unplaced);
            EXPECT_EQ(m.row_count, expected.row_count);
            ASSERT_EQ(m.scenes.size(), expected.scenes.size());
            for (std::size_t s = 0; s < m.scenes.size(); ++s) {
                EXPECT_EQ(m.scenes[s].id, expected.scenes[s].id);
                EXPECT_EQ(m.scenes[s].placed, expected.scenes[s].placed);
                // A sum taken in another order can differ in its last bit, which is enough to fail
                // here.
                EXPECT_EQ(m.scenes[s].bperp_m, expected.scenes[s].bperp_m);  // bit for bit
            }
            ASSERT_EQ(m.pairs.size(), expected.pairs.size());
            for (std::size_t k = 0; k < m.pairs.size(); ++k) {
                const tracks::track_pair &a = m.pairs[k], &b = expected.pairs[k];
                EXPECT_EQ(a.master, b.master);
                EXPECT_EQ(a.slave, b.slave);
                EXPECT_EQ(a.days, b.days);
                EXPECT_EQ(a.bperp_m, b.bperp_m);
                EXPECT_EQ(a.first_line, b.first_line);
                ASSERT_NE(a.detail, nullptr);
                EXPECT_EQ(a.detail->coherence, b.detail->coherence);
                // Pair k owns the entries from start[k] up to, not including, start[k + 1], so
                // `start` holds one entry more than there are pairs. The pair of A and B must own
                // three.
                ASSERT_EQ(got.rows_of_pairs.start[k + 1] - got.rows_of_pairs.start[k], b.rows.size());
                // Three lookups lead back to the file: an entry of rows_of_pairs.rows is a
                // position in got.rows, that gives a row of the table, and table.line gives its
                // line. The order of a pair's rows has to agree too.
                for (std::size_t i = 0; i < b.rows.size(); ++i)
                    EXPECT_EQ(table.line[got.rows[got.rows_of_pairs.rows[got.rows_of_pairs.start[k] + i]]],
                              b.rows[i]->line);
            }
        }
    }
}

// The whole table's checks find over the packed rows what they find over the rows.
TEST(PackedTable, TableChecksFindWhatTheRowsName) {
    // A and D share the day 2020-01-05 but lie on different tracks, so the date 20200105 names two
    // scenes, while 20200301 names E alone.
    std::string text = tabletext::k_header;
    text += tabletext::row(pair_spec{1, "B", "2020-02-20", "A", "2020-01-05", 100.0});
    text += tabletext::row(pair_spec{2, "C", "2020-04-06", "B", "2020-02-20", -40.0});
    text += tabletext::row(pair_spec{3, "E", "2020-03-01", "D", "2020-01-05", 25.0, 58});
    const tracks::packed_table table = packed(text, std::nullopt, 100);
    std::vector<tracks::pair_row> rows;
    tracks::pair_row row;
    for (std::size_t i = 0; i < table.rows(); ++i) {
        table.row(i, row);
        rows.push_back(row);
    }
    using tarvel::network::choice_list;
    using tarvel::network::list_form;
    struct case_ {
        const char* star;
        const char* scenes;
        const char* pairs;
    };
    // Conditions by id, by date and by a mix of both. They include an unknown id (X), a day
    // without a scene (20200102), a pair given both ways round (A:B, B:A) and a pair across two
    // tracks (A:D).
    const case_ cases[] = {
        {"A", "", ""},          {"20200105", "", ""}, {"X", "", ""},           {"", "C,20200301", ""},
        {"", "20200102", ""},   {"", "", "A:B"},      {"", "", "B:A,A:C"},     {"", "", "20200105_20200220"},
        {"", "", "A:D"},        {"", "", "D:E"},      {"", "", "20200105_20200301"},
        {"", "", "20200105:B"}, {"", "", "E:20200105"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(std::string(c.star) + "|" + c.scenes + "|" + c.pairs);
        tarvel::network::conditions cond;
        // An empty string leaves the condition unset, which is not the same as setting it to empty
        // text.
        if (*c.star) cond.design.star = c.star;
        if (*c.scenes) {
            // The parser returns an empty message on success. Stopping here keeps a misread list
            // from being compared as if it were the intended condition.
            ASSERT_EQ(tarvel::network::parse_choice_list(c.scenes, list_form::option, choice_list::left_out_scenes,
                                                         cond.choices),
                      "");
        }
        if (*c.pairs) {
            ASSERT_EQ(tarvel::network::parse_choice_list(c.pairs, list_form::option, choice_list::taken_pairs,
                                                         cond.choices),
                      "");
        }
        // Two checkers start from the same conditions and gather their findings in add(), so
        // refusal() is asked last. Both get the same name "t", or the messages could differ for
        // that reason alone.
        tarvel::network::table_check by_rows(cond), by_table(cond);
        by_rows.add(rows);
        by_table.add(table);
        const auto a = by_rows.refusal("t"), b = by_table.refusal("t");
        // The cases do not say which of them are refused: the test holds the two ways to the same
        // answer, and to the same message when there is one.
        ASSERT_EQ(a.has_value(), b.has_value());
        if (a) {
            EXPECT_EQ(a->message, b->message);
        }
    }
}

}  // namespace
