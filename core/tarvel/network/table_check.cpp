/*
 * Looks up the scenes and pairs that a network's conditions name in the rows of a table and turns
 * the first one that no row holds into an error. The constructor files the names in two maps with
 * a false flag, the add overloads set flags as rows come by, and refusal reads them, so it has to
 * come after the last row. When there is no name to look for, the row count alone decides.
 */
#include "tarvel/network/table_check.h"

#include "tarvel/network/messages.h"
#include "tarvel/run/report.h"
#include "tarvel/text/format.h"
#include "tarvel/time/civil_time.h"

namespace tarvel::network {

// Only a reference to c is kept, and refusal looks its names up with at(), which throws for a name
// not filed here. So c must outlive the check and keep its star and lists unchanged.
table_check::table_check(const conditions& c) : c_(c) {
    const auto look_for = [this](const std::string& name) {
        scenes_.emplace(name, false);
        // Eight digits such as 20200131 may be a date, so the row overload must then make date
        // texts. One such name is enough to switch this on for all rows.
        dates_ = dates_ || (name.size() == 8 && name.find_first_not_of("0123456789") == std::string::npos);
    };
    if (c.design.star) look_for(*c.design.star);
    for (const choice_entry& e : c.choices.entries) {
        if (e.list == choice_list::left_out_scenes)
            look_for(e.names.first);
        else
            pairs_.emplace(e.names, false);
    }
}

void table_check::add(const tracks::pair_row& row) {
    ++rows_;
    if (!reads_rows()) return;
    // A scene is named by its id or its date (names_scene); a pair by the names of its
    // two scenes, in either order (pair_listed).
    const std::string master_date = dates_ || !pairs_.empty() ? compact_date(row.master_time) : std::string();
    const std::string slave_date = dates_ || !pairs_.empty() ? compact_date(row.slave_time) : std::string();
    if (!scenes_.empty())
        for (const std::string* name : {&row.master.id, &row.slave.id, &master_date, &slave_date})
            if (!name->empty())
                if (const auto found = scenes_.find(*name); found != scenes_.end()) found->second = true;
    // Id and date of each scene are tried against each other, four combinations a row, so an entry
    // may mix an id with a date. Equal names are passed over, as two scenes of one date would
    // otherwise pair that date with itself.
    if (!pairs_.empty())
        for (const std::string* x : {&row.master.id, &master_date})
            for (const std::string* y : {&row.slave.id, &slave_date})
                if (*x != *y)
                    if (const auto found = pairs_.find(make_scene_pair(*x, *y)); found != pairs_.end())
                        found->second = true;
}

void table_check::add(const tracks::packed_table& table) {
    rows_ += table.rows();
    if (!reads_rows()) return;
    // A scene's names: its id and its date (names_scene).
    std::vector<std::string> dates(table.scenes.size());
    for (std::size_t s = 0; s < table.scenes.size(); ++s) {
        dates[s] = compact_date(table.scenes[s].time);
        for (const std::string* name : {&table.scenes[s].block.id, static_cast<const std::string*>(&dates[s])})
            if (const auto found = scenes_.find(*name); found != scenes_.end()) found->second = true;
    }
    // A pair (a, b) is named by a row whose master one names and whose slave the other
    // names (pair_listed; a name never pairs with itself).
    for (auto& [names, found] : pairs_) {
        if (found || names.first == names.second) continue;
        // One mark per scene for each of the two names, so the loop over the rows compares no
        // text. The row's scene numbers index these marks and must be below scenes.size().
        std::vector<char> a(table.scenes.size()), b(table.scenes.size());
        for (std::size_t s = 0; s < table.scenes.size(); ++s) {
            a[s] = table.scenes[s].block.id == names.first || dates[s] == names.first;
            b[s] = table.scenes[s].block.id == names.second || dates[s] == names.second;
        }
        for (std::size_t r = 0; r < table.rows() && !found; ++r) {
            const std::uint32_t m = table.master[r], s = table.slave[r];
            found = (a[m] && b[s]) || (b[m] && a[s]);
        }
    }
}

std::optional<table_refusal> table_check::refusal(const std::string& table) const {
    if (c_.design.any() && rows_ == 0) return table_refusal{"", format_text(msg::nothing_to_design, table.c_str())};
    if (c_.design.star && !scenes_.at(*c_.design.star))
        return table_refusal{"--star", format_text(msg::unknown_reference, table.c_str(), c_.design.star->c_str())};
    // The outer loop goes by list, not by entry: if a taken pair stands before a left-out scene in
    // entries and both are unknown, the scene is the one refused.
    for (const choice_list list : {choice_list::left_out_scenes, choice_list::left_out_pairs, choice_list::taken_pairs})
        for (const choice_entry& e : c_.choices.entries) {
            if (e.list != list) continue;
            const bool named = list == choice_list::left_out_scenes ? scenes_.at(e.names.first) : pairs_.at(e.names);
            if (named) continue;
            const char* option = choice_option(list);
            return table_refusal{option, list == choice_list::left_out_scenes
                                             ? format_text(msg::unknown_scene, table.c_str(), e.text.c_str(), option)
                                             : format_text(msg::unknown_pair, table.c_str(), e.text.c_str(), option)};
        }
    return std::nullopt;
}

void table_check::finish(const std::string& table) const {
    if (const std::optional<table_refusal> r = refusal(table)) throw driver_error(r->message, 1);
}

void check_table(const std::vector<tracks::pair_row>& rows, const conditions& c, const std::string& table) {
    table_check check(c);
    if (check.reads_rows())
        check.add(rows);
    else
        check.count_rows(rows.size());
    check.finish(table);
}

}  // namespace tarvel::network
