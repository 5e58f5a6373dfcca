// The pair lists of processing tools on hand-made tracks: the job requests split at
// the service's 200 jobs, the granule names it takes, the option texts. (The lists
// are read back by readers of the tools' formats in python/tests/test_pair_lists.py.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarvel/io/result_table.h"
#include "tarvel/network/pair_lists.h"
#include "tarvel/network/selection.h"
#include "tarvel/tracks/track_model.h"
#include "tests/support/table_text.h"

namespace {

using tarvel::network::pair_list;

TEST(PairLists, JobRequestsHoldAtMost200Jobs) {
    // 21 Sentinel-1 scenes a day apart, every pair: 210 pairs, 200 + 10 jobs.
    std::vector<std::string> ids, dates;
    // 21 scenes give 21 * 20 / 2 = 210 pairs, just enough to need a second file, while the days
    // still fit into one month.
    for (int s = 0; s < 21; ++s) {
        char id[80], date[16];
        // The ids must have the full form of a granule name, or the job list would not take them.
        // The name is 67 characters long, so it fits the buffer with its end mark; the last field
        // is the scene's index as four hexadecimal digits.
        std::snprintf(id, sizeof id, "S1A_IW_SLC__1SDV_202003%02dT172103_202003%02dT172122_031091_03929B_%04X", s + 1,
                      s + 1, s);
        std::snprintf(date, sizeof date, "2020-03-%02d", s + 1);
        ids.push_back(id);
        dates.push_back(date);
    }
    std::string text = tabletext::k_header;
    int no = 1;
    // The later scene is the master, and the baseline grows by 10 m for each day between the two,
    // so the values of any three scenes agree with each other.
    for (std::size_t m = 1; m < ids.size(); ++m)
        for (std::size_t s = 0; s < m; ++s)
            text += tabletext::row({no++, ids[m], dates[m], ids[s], dates[s], 10.0 * static_cast<double>(m - s)});
    std::vector<tarvel::tracks::pair_row> rows;
    for (const tarvel::result_row& r : tarvel::read_result_table(text, "result.txt")) rows.push_back({r, {}});
    const auto tracks = tarvel::tracks::build_tracks(rows);
    ASSERT_EQ(tracks.size(), 1u);
    // Empty conditions set no threshold, so every pair of the track is chosen.
    const auto net = tarvel::network::select_network(tracks[0], {});
    ASSERT_EQ(net.chosen, 210u);
    tarvel::network::list_request req;
    req.lists = {pair_list::hyp3};
    const auto lists = tarvel::network::make_pair_lists(tracks[0], net, req);
    ASSERT_EQ(lists.files.size(), 2u);
    // Nothing refused means that all 210 pairs had scene names the service takes, so the split
    // below is not blurred by left-out pairs.
    EXPECT_EQ(lists.refused, 0u);
    EXPECT_EQ(lists.files[0].name, "track_57_A_680_hyp3_jobs_001.json");
    EXPECT_EQ(lists.files[1].name, "track_57_A_680_hyp3_jobs_002.json");
    // Counts the jobs by their type name, which is expected once in each job. The search goes on
    // one character after each hit; the name cannot overlap itself, so none is counted twice.
    const auto jobs = [](const std::string& t) {
        std::size_t n = 0;
        for (std::size_t at = t.find("INSAR_GAMMA"); at != std::string::npos; at = t.find("INSAR_GAMMA", at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(jobs(lists.files[0].text), 200u);
    EXPECT_EQ(jobs(lists.files[1].text), 10u);
}

TEST(PairLists, IntfStemsOfTheDateAloneGiveOneLinePerDatePair) {
    // Two scenes of 2020-03-01 (23 s apart) and one of 2020-03-13: every pair chosen.
    std::string text = tabletext::k_header;
    // The times of day set A1 before A2 on the same date. The baselines add up: 5 m from A1 to A2
    // and 35 m from A2 to B make the 40 m from A1 to B.
    text += tabletext::row({1, "A2", "2020-03-01 13:42:40.000", "A1", "2020-03-01 13:42:17.215", 5.0});
    text += tabletext::row({2, "B", "2020-03-13", "A1", "2020-03-01 13:42:17.215", 40.0});
    text += tabletext::row({3, "B", "2020-03-13", "A2", "2020-03-01 13:42:40.000", 35.0});
    std::vector<tarvel::tracks::pair_row> rows;
    for (const tarvel::result_row& r : tarvel::read_result_table(text, "result.txt")) rows.push_back({r, {}});
    const auto tracks = tarvel::tracks::build_tracks(rows);
    ASSERT_EQ(tracks.size(), 1u);
    const auto net = tarvel::network::select_network(tracks[0], {});
    ASSERT_EQ(net.chosen, 3u);
    // one_date counts the pairs left out because both scenes share a date, repeated those whose
    // line was already written.
    struct stem_case {
        const char* pattern;
        std::string text;
        std::size_t one_date, repeated;
    };
    // Each line puts the earlier scene first, the reverse of the table's master and slave. With
    // the date alone, A1-A2 would pair 20200301 with itself and is left out, A1-B gives the one
    // line, and A2-B would give that line again.
    const stem_case cases[] = {
        {"{id}", "A1:A2\nA1:B\nA2:B\n", 0, 0},
        {"{id}_{date}", "A1_20200301:A2_20200301\nA1_20200301:B_20200313\nA2_20200301:B_20200313\n", 0, 0},
        // The same date pair once; no line of a date with itself.
        {"S1_{date}_ALL_F1", "S1_20200301_ALL_F1:S1_20200313_ALL_F1\n", 1, 1},
    };
    for (const stem_case& c : cases) {
        SCOPED_TRACE(c.pattern);
        tarvel::network::list_request req;
        req.lists = {pair_list::intf};
        req.stem_pattern = c.pattern;
        const auto lists = tarvel::network::make_pair_lists(tracks[0], net, req);
        ASSERT_EQ(lists.files.size(), 1u);
        EXPECT_EQ(lists.files[0].name, "track_57_A_680_intf.in");
        EXPECT_EQ(lists.files[0].text, c.text);
        // In each case the lines and the two counts add up to the 3 chosen pairs: 3 + 0 + 0, or 1
        // + 1 + 1.
        EXPECT_EQ(lists.intf_one_date, c.one_date);
        EXPECT_EQ(lists.intf_repeated, c.repeated);
    }
}

TEST(PairLists, GranuleNamesAndOptionTexts) {
    using tarvel::network::is_s1_iw_slc_granule;
    EXPECT_TRUE(is_s1_iw_slc_granule("S1A_IW_SLC__1SDV_20200203T172103_20200203T172122_031091_03929B_3048"));
    EXPECT_TRUE(is_s1_iw_slc_granule("S1B_IW_SLC__1SSH_20170227T204628_20170227T204655_004491_007D11_6654"));
    // The other refusals are an unknown letter after S1, a last field of three characters where
    // four are needed, a name of quite another form, and the empty string.
    for (const char* no : {"S1A_IW_GRDH_1SDV_20210214T154837_20210214T154901_036588_044C54_032E",  // GRD
                           "S1A_EW_SLC__1SDH_20200203T172103_20200203T172122_031091_03929B_3048",  // EW
                           "S1E_IW_SLC__1SDV_20200203T172103_20200203T172122_031091_03929B_3048",
                           "S1A_IW_SLC__1SDV_20200203T172103_20200203T172122_031091_03929B_304",
                           "ALPSRP052541220", ""})
        EXPECT_FALSE(is_s1_iw_slc_granule(no)) << no;

    std::vector<pair_list> lists;
    EXPECT_EQ(tarvel::network::parse_pair_lists("signed, date12,date12", lists), "");
    // The result has an order of its own, not that of the text, and a list named twice appears
    // once; the blank after the comma is ignored.
    EXPECT_EQ(lists, (std::vector<pair_list>{pair_list::date12, pair_list::signed_table}));
    EXPECT_EQ(tarvel::network::parse_pair_lists("all", lists), "");
    // lists still holds the two entries of the call before, and they must not be counted on top of
    // the 7.
    EXPECT_EQ(lists.size(), 7u);
    // Unlike the scene ids of --exclude-scenes, a list of names may not end in a comma, and "all"
    // does not excuse an unknown name beside it.
    for (const char* bad : {"", "csv", "date12,", "all,x"})
        EXPECT_NE(tarvel::network::parse_pair_lists(bad, lists), "") << bad;
    EXPECT_EQ(tarvel::network::parse_stem_pattern("S1_{date}_ALL_F1"), "");
    EXPECT_EQ(tarvel::network::parse_stem_pattern("{id}"), "");
    // A stem needs {id} or {date}, or each scene would get the same one. A colon or a line end
    // inside it would break the format, where a colon parts the two stems and each pair has its
    // own line.
    for (const char* bad : {"", "stem", "{id}:{date}", "a\n{id}"})
        EXPECT_NE(tarvel::network::parse_stem_pattern(bad), "") << bad;
}

}  // namespace
