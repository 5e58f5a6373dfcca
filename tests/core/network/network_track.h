// Small hand-made tracks for the network tests: one track from a list of pairs, and the
// chosen pairs of a network by the ids of their first row, with their reasons.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarvel/io/result_table.h"
#include "tarvel/network/selection.h"
#include "tarvel/tracks/track_model.h"
#include "tests/support/table_text.h"

namespace networktest {

struct fixture {
    std::vector<tarvel::tracks::pair_row> rows;
    tarvel::tracks::track_model track;
};

// One track from the pairs (master, its date, slave, its date, Bperp).
inline fixture make(const std::vector<tabletext::pair_spec>& pairs) {
    std::string text = tabletext::k_header;
    for (const auto& p : pairs) text += tabletext::row(p);
    fixture f;
    for (const tarvel::result_row& r : tarvel::read_result_table(text, "result.txt")) f.rows.push_back({r, {}});
    auto tracks = tarvel::tracks::build_tracks(f.rows);
    EXPECT_EQ(tracks.size(), 1u);
    f.track = std::move(tracks.at(0));
    return f;
}

// The chosen pairs as "master-slave" ids of their first row, with their reasons.
inline std::map<std::string, std::string> chosen(const tarvel::tracks::track_model& t,
                                                 const tarvel::network::track_network& n) {
    std::map<std::string, std::string> out;
    for (std::size_t k = 0; k < t.pairs.size(); ++k)
        if (n.reasons[k] != 0) {
            const tarvel::tracks::pair_row& r = *t.pairs[k].rows.front();
            out[r.master.id + "-" + r.slave.id] = tarvel::network::reason_text(n.reasons[k]);
        }
    return out;
}

inline std::set<std::string> keys(const std::map<std::string, std::string>& m) {
    std::set<std::string> k;
    for (const auto& [key, _] : m) k.insert(key);
    return k;
}

}  // namespace networktest
