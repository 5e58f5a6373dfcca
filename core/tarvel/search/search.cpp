#include "tarvel/search/search.h"

#include <charconv>
#include <limits>

#include "tarvel/run/messages.h"
#include "tarvel/run/paths.h"
#include "tarvel/run/text.h"
#include "tarvel/search/pair_columns.h"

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
        if (p.replace_pairs) {
            p.replace_pairs(table);
        } else {
            const std::unique_ptr<engine_client> engine = p.engine(engine_option_words(r.pairs));
            out.pairs = run_pairs(table, p.store, *engine, p.sink, ctx, r.pairs, p.progress);
        }
    } catch (const run_interrupted&) {
        p.store.remove_scenes(table);
        throw;
    }
    p.store.finish(table);
    say(ctx.out, msg::finished);
    return out;
}

namespace {

// A scene file line without its blanks and line end.
std::string_view stripped(std::string_view line) {
    const std::size_t a = line.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    return line.substr(a, line.find_last_not_of(" \t\r\n") - a + 1);
}

// A decimal number written alone (a sign allowed); NaN for any other text.
double number_of(std::string_view text) {
    text = stripped(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::numeric_limits<double>::quiet_NaN();
    return value;
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<catalogue_scene> read_catalogue(const std::string& directory, run_context& ctx) {
    memory_scene_store store;
    selection_request selection;
    selection.inventry_dir = directory;
    selection.com_class = CLASS_AUTO;
    const target_table table = select_targets(selection, store, ctx);
    std::vector<catalogue_scene> scenes;
    scenes.reserve(table.targets.size());
    for (const target& t : table.targets) {
        const std::string* summary = store.text(scene_file_path(t.id, SUMMARY_SUFFIX));
        const std::string* state = store.text(scene_file_path(t.id, STATE_SUFFIX));
        if (summary == nullptr || state == nullptr) continue;
        const std::vector<std::string_view> s = lines_of(*summary);
        const std::vector<std::string_view> v = lines_of(*state);
        if (s.size() < 12 || v.size() < 7) continue;
        catalogue_scene c;
        c.id = t.id;
        c.footprint = t.footprint;
        c.time_ms = time_ms_of(t.summary);
        c.lat = number_of(s[1]);
        c.lon = number_of(s[2]);
        std::string* texts[] = {&c.path, &c.tbl, &c.direction, nullptr, &c.mode, &c.orbit, &c.nadir, &c.frame,
                                &c.steering};
        for (std::size_t i = 0; i < std::size(texts); ++i)
            if (texts[i] != nullptr) *texts[i] = std::string(stripped(s[3 + i]));
        for (std::size_t i = 0; i < 6; ++i) c.state[i] = number_of(v[1 + i]);
        scenes.push_back(std::move(c));
    }
    return scenes;
}

}  // namespace tarvel::search
