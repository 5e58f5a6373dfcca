// The checks of a network's conditions against the whole table, before anything is
// chosen, said or written: Tarvel_network, the page explorer and the module refuse
// alike, whatever track they show or choose. Refused are
//  - a design over a table without pairs;
//  - a star's reference that no track holds (no scene of that id or date);
//  - an entry of --exclude-scenes, --exclude-pairs or --include-pairs that names
//    nothing in the table: a scene (id or date YYYYMMDD) that no track holds; a pair
//    that no track holds, that is no pair of the table between a scene named by its
//    first name and a scene named by its second (ids or dates; so two scenes of two
//    tracks, a date that no scene has, or two scenes that the table does not pair name
//    nothing).
// The refusal names the first of these, in this order, the lists in this order and
// each list's entries in the order given.
//
// The rows are given one by one (a program reading a table track by track gives each
// track's), or all at once (check_table).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tarvel/network/designs.h"
#include "tarvel/network/selection.h"
#include "tarvel/tracks/packed_table.h"
#include "tarvel/tracks/track_model.h"

namespace tarvel::network {

// A refusal: the option it refuses ("--star", "--exclude-scenes", ...; empty for a
// design over a table without pairs) and the ERROR line, ended by a line end.
struct table_refusal {
    std::string option;
    std::string message;
};

class table_check {
public:
    explicit table_check(const conditions& c);

    // Whether the rows must be read one by one (a star or a list to look for); when
    // not, count_rows(n) is enough.
    bool reads_rows() const { return !scenes_.empty() || !pairs_.empty(); }

    void add(const tracks::pair_row& row);
    void add(const std::vector<tracks::pair_row>& rows) {
        for (const tracks::pair_row& r : rows) add(r);
    }
    // Every row of a packed table: what the rows name, found by their scenes (each
    // scene's names once, each listed pair by the rows' scene numbers).
    void add(const tracks::packed_table& table);
    // Rows counted without being read.
    void count_rows(std::size_t n) { rows_ += n; }

    // The first refusal over the rows given, the table named `table` in its line.
    std::optional<table_refusal> refusal(const std::string& table) const;
    // Throws driver_error (status 1) with the first refusal.
    void finish(const std::string& table) const;

private:
    const conditions& c_;
    std::size_t rows_ = 0;
    // The names looked for, and whether a row holds them.
    std::map<std::string, bool> scenes_;
    std::map<scene_pair, bool> pairs_;
    bool dates_ = false;  // a scene name is a date YYYYMMDD
};

// The whole check over rows held together (the page explorer's, the module's).
// Throws driver_error.
void check_table(const std::vector<tracks::pair_row>& rows, const conditions& c, const std::string& table);

}  // namespace tarvel::network
