/*
 * Runs a pair search from selection to closing message and, as a second entry, turns a catalogue
 * directory into a list of scenes. Both start from select_targets: run() hands it the caller's
 * store and passes the resulting table to the pair stage, while read_catalogue() hands it a
 * private in-memory store. That store notes the row texts as the scan calls keep(), and they are
 * joined to the targets afterwards by summary path.
 */
#include "tarvel/search/search.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "tarvel/run/messages.h"
#include "tarvel/run/paths.h"
#include "tarvel/run/text.h"
#include "tarvel/search/pair_columns.h"
#include "tarvel/search/scene_files.h"

namespace tarvel::search {

outcome run(const request& r, const parts& p, run_context& ctx) {
    selection_request selection = selection_request_of(r.settings, r.term);
    selection.options_report = r.options_report;
    const target_table table = select_targets(selection, p.store, ctx);
    outcome out;
    out.targets = table.targets.size();
    if (table.targets.empty()) {
        // Nothing is removed: the inventory list file stays.
        say(ctx.out, msg::no_target);
        say(ctx.out, msg::finished);
        return out;
    }
    try {
        if (p.targets_selected) p.targets_selected(table);
        // With a replacement stage no engine is started and out.pairs stays 0.
        if (p.replace_pairs) {
            p.replace_pairs(table);
        } else {
            // Started only when there are targets. The engine lives to the end of this block, so
            // it is gone before finish() settles the store.
            const std::unique_ptr<engine_client> engine = p.engine(engine_option_words(r.pairs));
            out.pairs = run_pairs(table, p.store, *engine, p.sink, ctx, r.pairs, p.progress);
        }
    } catch (const run_interrupted&) {
        // A stop during the scan is cleaned up inside select_targets; this handler covers the
        // stages after it, when the table is complete.
        p.store.remove_scenes(table);
        throw;
    }
    p.store.finish(table);
    say(ctx.out, msg::finished);
    return out;
}

namespace {

// A cell as its line of a scene file shows it, without the blanks around it.
std::string_view stripped(std::string_view cell) {
    const std::size_t a = cell.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    // For "  35.1\r" a is 2 and the last kept position 5, so 4 characters are taken.
    return cell.substr(a, cell.find_last_not_of(" \t\r\n") - a + 1);
}

// A decimal number written alone (a sign allowed); NaN for any other text.
double number_of(std::string_view text) {
    // from_chars takes a minus sign but refuses a plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "35.1N" stops at the N and gives NaN, as do empty and
    // out-of-range texts.
    if (ec != std::errc() || end != text.data() + text.size()) return std::numeric_limits<double>::quiet_NaN();
    return value;
}

// No scene files (a memory_scene_store) and the values of every target's row that the
// catalogue's scenes show, by summary path.
class catalogue_store final : public memory_scene_store {
public:
    // The row's fields are views, so what is needed after the scan is copied into strings here.
    void keep(const target_files& files, run_context& ctx) override {
        memory_scene_store::keep(files, ctx);
        const scene_row& row = files.row;
        catalogue_scene c;
        c.lat = number_of(stripped(row.clat));
        c.lon = number_of(stripped(row.clon));
        c.path = stripped(row.pathno);
        c.tbl = stripped(row.tblno);
        c.direction = stripped(row.obtdir);
        c.mode = stripped(row.opemd);
        c.orbit = std::string(1, orbit_status_code(row.orbitstat));
        c.nadir = stripped(row.offnadir);
        c.frame = stripped(row.cenflmno);
        c.steering = stripped(row.steering);
        scenes_.emplace(files.summary_path, std::move(c));
    }

    std::unordered_map<std::string, catalogue_scene> scenes_;
};

}  // namespace

std::vector<catalogue_scene> read_catalogue(const std::string& directory, run_context& ctx) {
    catalogue_store store;
    selection_request selection;
    selection.inventry_dir = directory;
    // This class applies no row conditions and no term, so the request's other members can keep
    // their defaults.
    selection.com_class = CLASS_AUTO;
    const target_table table = select_targets(selection, store, ctx);
    std::vector<catalogue_scene> scenes;
    scenes.reserve(table.targets.size());
    constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();
    for (const target& t : table.targets) {
        // The scan calls keep() just before it adds a target, with the path built the same way, so
        // at() finds an entry. Ids are unique in the table, so each entry is moved out once.
        catalogue_scene c = std::move(store.scenes_.at(scene_file_path(t.id, SUMMARY_SUFFIX)));
        c.id = t.id;
        c.footprint = t.footprint;
        c.time_ms = time_ms_of(t.summary);
        if (t.state) {
            const tarvel::orbit_state& x = *t.state;
            const double state[6] = {x.r.x, x.r.y, x.r.z, x.v.x, x.v.y, x.v.z};
            std::copy(std::begin(state), std::end(state), c.state);
        } else {
            std::fill(std::begin(c.state), std::end(c.state), k_nan);
        }
        scenes.push_back(std::move(c));
    }
    return scenes;
}

}  // namespace tarvel::search
