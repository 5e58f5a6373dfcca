/*
 * Reads the text forms of limits and of scene and pair lists, and picks pairs of a track by
 * several network designs. Parsed names go into sets of ordered name pairs, which pair_listed and
 * listed_pairs match against a scene's id or date. Each design function returns one flag per pair,
 * indexed like t.pairs, and takes no pair whose eligible flag is false, so results can be combined
 * index by index. The eligible and usable vectors must be as long as t.pairs and t.scenes.
 */
#include "tarvel/network/designs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "tarvel/network/delaunay.h"
#include "tarvel/network/messages.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/field_number.h"
#include "tarvel/text/format.h"
#include "tarvel/time/civil_time.h"

namespace tarvel::network {

namespace {

// Checks digits only, not the calendar: 20209999 passes.
bool is_date8(std::string_view s) {
    return s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYYMMDD_YYYYMMDD" or "YYYYMMDD,YYYYMMDD".
bool is_date_pair(std::string_view s) {
    return s.size() == 17 && (s[8] == '_' || s[8] == ',') && is_date8(s.substr(0, 8)) && is_date8(s.substr(9));
}

// The entry of a line of a list file: the date or date pair it begins with when a blank
// or tab follows it (the columns of a date12 list), otherwise the whole line.
std::string_view file_entry(std::string_view line) {
    // "20200101_20200113 0.8" gives the pair and "20200101 0.8" the date, while
    // "20200101_20200113x" fits neither length and comes back whole.
    for (const std::size_t n : {std::size_t{17}, std::size_t{8}}) {
        if (line.size() < n) continue;
        const std::string_view head = line.substr(0, n);
        const bool ends = line.size() == n || line[n] == ' ' || line[n] == '\t';
        if (ends && (n == 17 ? is_date_pair(head) : is_date8(head))) return head;
    }
    return line;
}

// The time of day is dropped, so differences between scenes are whole calendar days.
long day_of(const tracks::scene_node& s) { return days_from_civil(s.time.year, s.time.month, s.time.day); }

// The pair's scenes, the earlier first.
std::pair<std::size_t, std::size_t> ordered(const tracks::track_pair& p) { return std::minmax(p.master, p.slave); }

}  // namespace

// The order is that of the strings, the same that std::minmax gives in pair_listed; a pair stored
// the other way round would not be found there.
scene_pair make_scene_pair(std::string a, std::string b) {
    if (b < a) std::swap(a, b);
    return {std::move(a), std::move(b)};
}

std::string parse_limit_steps(std::string_view text, std::vector<limit_step>& steps) {
    steps.clear();
    for (const std::string_view item : split_trimmed(text)) {
        // An item without a colon fails, and so does a step beyond k_max_limit_steps. The steps
        // read before the failing item stay in the vector, so a caller must look at the returned
        // text before using them.
        const std::size_t colon = item.find(':');
        limit_step s;
        if (colon == std::string_view::npos || !read_option_number(trim(item.substr(0, colon)), s.days) ||
            !read_option_number(trim(item.substr(colon + 1)), s.metres) || s.days < 0 || s.metres < 0 ||
            steps.size() == k_max_limit_steps)
            return msg::expect_limit_steps;
        steps.push_back(s);
    }
    return steps.empty() ? msg::expect_limit_steps : std::string();
}

const char* choice_option(choice_list list) {
    switch (list) {
        case choice_list::left_out_scenes: return "--exclude-scenes";
        case choice_list::left_out_pairs: return "--exclude-pairs";
        case choice_list::taken_pairs: break;
    }
    return "--include-pairs";
}

std::vector<std::string> list_entries(std::string_view text, list_form form) {
    std::vector<std::string> entries;
    if (form == list_form::option) {
        for (const std::string_view entry : split_trimmed(text))
            if (!entry.empty()) entries.emplace_back(entry);
        return entries;
    }
    // Each pass takes one line. Without a final newline, end is the text's size and start moves
    // past it, which ends the loop. Since the line is trimmed first, an indented '#' also marks a
    // comment.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        entries.emplace_back(file_entry(line));
    }
    return entries;
}

// Adds to what choices already holds, so several lists can be read one after another. On a bad
// entry it returns at once, and the entries before it remain in the sets.
std::string parse_choice_list(std::string_view text, list_form form, choice_list list, pair_choices& choices) {
    for (std::string& entry : list_entries(text, form)) {
        choice_entry e{list, std::move(entry), {}};
        if (list == choice_list::left_out_scenes) {
            e.names.first = e.text;
            choices.left_out_scenes.insert(e.text);
            choices.entries.push_back(std::move(e));
            continue;
        }
        std::string a, b;
        // A view into e.text: the names must be copied out of it before e is moved into
        // choices.entries below.
        const std::string_view item = e.text;
        // Only the first colon splits, so "A:B:C" gives the names "A" and "B:C". The comma form of
        // a date pair arrives whole only from a file, as the option form has already been split at
        // commas.
        if (const std::size_t colon = item.find(':'); colon != std::string_view::npos) {
            a = std::string(trim(item.substr(0, colon)));
            b = std::string(trim(item.substr(colon + 1)));
        } else if (is_date_pair(item)) {
            a = item.substr(0, 8);
            b = item.substr(9);
        }
        // Text of neither form leaves both names empty and is refused here, as is a scene paired
        // with itself.
        if (a.empty() || b.empty() || a == b) return format_text(msg::expect_pair, e.text.c_str());
        e.names = make_scene_pair(std::move(a), std::move(b));
        (list == choice_list::left_out_pairs ? choices.left_out_pairs : choices.taken_pairs).insert(e.names);
        choices.entries.push_back(std::move(e));
    }
    return {};
}

std::string scene_date(const tracks::scene_node& s) {
    return compact_date(s.time);
}

bool names_scene(const std::string& name, const tracks::scene_node& s) {
    return name == s.id || (is_date8(name) && name == scene_date(s));
}

bool pair_listed(const std::set<scene_pair>& pairs, const tracks::scene_node& a, const tracks::scene_node& b) {
    if (pairs.empty()) return false;
    // Each scene goes by two names, so up to four combinations are looked up. Two scenes of one
    // date have equal date names, and that combination is skipped.
    const std::string a_names[] = {a.id, scene_date(a)}, b_names[] = {b.id, scene_date(b)};
    for (const std::string& x : a_names)
        for (const std::string& y : b_names)
            if (x != y && pairs.contains(std::minmax(x, y))) return true;
    return false;
}

std::vector<bool> listed_pairs(const tracks::track_model& t, const std::set<scene_pair>& pairs) {
    std::vector<bool> listed(t.pairs.size(), false);
    if (pairs.empty()) return listed;
    // A scene's names: its id and its date. A listed pair names the scenes a and b when
    // one of a's names is its first and one of b's its second, or the other way round.
    std::vector<std::string> date(t.scenes.size());
    for (std::size_t s = 0; s < t.scenes.size(); ++s) date[s] = scene_date(t.scenes[s]);
    // A date can name several scenes, so all matches are returned; a name found nowhere gives an
    // empty list and adds no pair below.
    const auto named = [&](const std::string& name) {
        std::vector<std::size_t> found;
        for (std::size_t s = 0; s < t.scenes.size(); ++s)
            if (t.scenes[s].id == name || date[s] == name) found.push_back(s);
        return found;
    };
    // Listed names resolved to scene indices, the smaller first. If one name stands for scenes 2
    // and 3 and the other for 5, this holds (2, 5) and (3, 5). Each pair of the track then needs
    // one lookup, whichever of its scenes is the master.
    std::set<std::pair<std::size_t, std::size_t>> wanted;
    for (const auto& [first, second] : pairs) {
        if (first == second) continue;  // a name never pairs with itself
        const std::vector<std::size_t> a = named(first), b = named(second);
        for (const std::size_t i : a)
            for (const std::size_t j : b)
                if (i != j) wanted.insert(std::minmax(i, j));
    }
    for (std::size_t k = 0; k < t.pairs.size(); ++k)
        listed[k] = wanted.contains(std::minmax(t.pairs[k].master, t.pairs[k].slave));
    return listed;
}

scaled_plane plane_of(const tracks::track_model& t, const std::vector<bool>& usable) {
    // Two flags, because the first usable scene may not be placed: it then counts for the days but
    // must not start the baseline range.
    bool first = true, first_placed = true;
    long d_lo = 0, d_hi = 0;
    double b_lo = 0, b_hi = 0;
    for (std::size_t s = 0; s < t.scenes.size(); ++s) {
        if (!usable[s]) continue;
        const long d = day_of(t.scenes[s]);
        d_lo = first ? d : std::min(d_lo, d);
        d_hi = first ? d : std::max(d_hi, d);
        first = false;
        if (!t.scenes[s].placed) continue;
        const double b = t.scenes[s].bperp_m;
        b_lo = first_placed ? b : std::min(b_lo, b);
        b_hi = first_placed ? b : std::max(b_hi, b);
        first_placed = false;
    }
    scaled_plane p;
    // A range of 0 leaves the default of 1, which keeps the divisions in tree_weight defined.
    if (d_hi > d_lo) p.day_range = static_cast<double>(d_hi - d_lo);
    if (b_hi > b_lo) p.bperp_range = b_hi - b_lo;
    return p;
}

double tree_weight(const tracks::track_pair& p, const scaled_plane& plane, bool by_coherence) {
    if (by_coherence) {
        const detail_row* d = p.detail;
        // A coherence of 0.7 weighs 0.3; a pair without a finite one weighs as much as a pair of
        // coherence 0.
        return d != nullptr && d->sensor_figures && std::isfinite(d->coherence) ? 1 - d->coherence : 1.0;
    }
    // With ranges of 120 days and 100 m, a pair of 12 days and 30 m weighs hypot(0.1, 0.3), about
    // 0.316.
    const double w = std::hypot(static_cast<double>(p.days) / plane.day_range, p.bperp_m / plane.bperp_range);
    // NaN compares false both ways, which would upset the order of the heap in
    // spanning_tree_pairs.
    return std::isnan(w) ? HUGE_VAL : w;  // a baseline given as NaN: last
}

std::vector<bool> sequential_pairs(const tracks::track_model& t, std::size_t n, const std::vector<bool>& eligible,
                                   const std::vector<bool>& usable) {
    // Scenes are in time order (then by id): the n next usable scenes of each.
    std::vector<std::size_t> rank(t.scenes.size(), 0);
    // Only usable scenes get a rank, so one left out does not use up a place among the n. With
    // scene 2 of 0 to 4 unusable the ranks of 0, 1, 3, 4 are 0, 1, 2, 3, and for n = 2 scene 0
    // pairs with 1 and 3.
    std::size_t next = 0;
    for (std::size_t s = 0; s < t.scenes.size(); ++s)
        if (usable[s]) rank[s] = next++;
    std::vector<bool> taken(t.pairs.size());
    for (std::size_t k = 0; k < t.pairs.size(); ++k) {
        const auto [a, b] = ordered(t.pairs[k]);
        // The subtraction is unsigned: it relies on a being the earlier scene, and on both usable
        // flags being tested first, since an unusable scene keeps rank 0.
        taken[k] = eligible[k] && usable[a] && usable[b] && rank[b] - rank[a] <= n;
    }
    return taken;
}

std::vector<bool> star_pairs(const tracks::track_model& t, const std::string& reference,
                             const std::vector<bool>& eligible, bool& found) {
    std::vector<bool> is_reference(t.scenes.size());
    // A date may mark several references. found is set but never cleared, so the caller must pass
    // it in as false; it tells that the scene exists, not that a pair was taken.
    for (std::size_t s = 0; s < t.scenes.size(); ++s)
        if (names_scene(reference, t.scenes[s])) is_reference[s] = found = true;
    std::vector<bool> taken(t.pairs.size());
    for (std::size_t k = 0; k < t.pairs.size(); ++k)
        taken[k] = eligible[k] && (is_reference[t.pairs[k].master] || is_reference[t.pairs[k].slave]);
    return taken;
}

std::vector<bool> hierarchy_pairs(const tracks::track_model& t, const std::vector<limit_step>& steps,
                                  const std::vector<bool>& eligible) {
    std::vector<bool> taken(t.pairs.size());
    for (std::size_t k = 0; k < t.pairs.size(); ++k) {
        const tracks::track_pair& p = t.pairs[k];
        // One step must hold both limits, bounds included. With steps 12:200 and 48:50, a pair of
        // 24 days and 100 m fails the first on days and the second on metres. Without steps no
        // pair is taken.
        taken[k] = eligible[k] && std::any_of(steps.begin(), steps.end(), [&p](const limit_step& s) {
                       return static_cast<double>(p.days) <= s.days && p.bperp_m <= s.metres;
                   });
    }
    return taken;
}

std::vector<bool> delaunay_pairs(const tracks::track_model& t, const std::vector<bool>& eligible,
                                 const std::vector<bool>& usable) {
    // The placed usable scenes at (calendar day, Bperp); delaunay_edges scales the axes.
    std::vector<std::size_t> scene_of;
    std::vector<plane_point> points;
    for (std::size_t s = 0; s < t.scenes.size(); ++s)
        if (usable[s] && t.scenes[s].placed) {
            // scene_of and points grow together, so that an index from delaunay_edges can be
            // turned back into a scene index.
            scene_of.push_back(s);
            points.push_back({static_cast<double>(day_of(t.scenes[s])), t.scenes[s].bperp_m});
        }
    std::set<std::pair<std::size_t, std::size_t>> edges;
    for (const auto& [i, j] : delaunay_edges(points)) edges.insert(std::minmax(scene_of[i], scene_of[j]));
    std::vector<bool> taken(t.pairs.size());
    // A triangulation edge for which the track has no eligible pair is dropped, so the result can
    // have gaps.
    for (std::size_t k = 0; k < t.pairs.size(); ++k) taken[k] = eligible[k] && edges.contains(ordered(t.pairs[k]));
    return taken;
}

std::vector<bool> spanning_tree_pairs(const tracks::track_model& t, const std::vector<bool>& eligible,
                                      const std::vector<bool>& usable) {
    const scaled_plane plane = plane_of(t, usable);
    // Looks at all pairs, not just the eligible ones: a single pair with figures switches the
    // whole track to coherence, and weights of the two kinds are never mixed.
    const bool by_coherence = std::any_of(t.pairs.begin(), t.pairs.end(), [](const tracks::track_pair& p) {
        return p.detail != nullptr && p.detail->sensor_figures;
    });
    // Holds eligible pairs only; the weight of any other pair stays 0 and is not read.
    std::vector<std::size_t> order;
    std::vector<double> weight(t.pairs.size());
    for (std::size_t k = 0; k < t.pairs.size(); ++k)
        if (eligible[k]) {
            order.push_back(k);
            weight[k] = tree_weight(t.pairs[k], plane, by_coherence);
        }
    const auto lighter = [&](std::size_t a, std::size_t b) {
        const tracks::track_pair &pa = t.pairs[a], &pb = t.pairs[b];
        if (weight[a] != weight[b]) return weight[a] < weight[b];
        if (pa.days != pb.days) return pa.days < pb.days;
        if (pa.bperp_m != pb.bperp_m) return pa.bperp_m < pb.bperp_m;
        // The index settles full ties, so the choice does not depend on how the heap arranges
        // equal pairs.
        return a < b;
    };
    std::vector<std::size_t> parent(t.scenes.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    // Follows parents up to the root of x's group, pointing each scene passed at its grandparent
    // so that later searches are shorter.
    const auto find = [&parent](std::size_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    // The pairs taken lightest first from a heap, until the tree holds every scene (no
    // pair can join more then).
    const auto heavier = [&lighter](std::size_t a, std::size_t b) { return lighter(b, a); };
    // The standard heap keeps its greatest element in front, hence the reversed comparison. Pairs
    // left when the loop stops early are never sorted.
    std::make_heap(order.begin(), order.end(), heavier);
    std::vector<bool> taken(t.pairs.size());
    // Writing edges + 1 avoids wrapping below zero for a track without scenes. The pop_back in the
    // loop header also runs after continue, removing the pair that pop_heap has moved to the back.
    for (std::size_t edges = 0; edges + 1 < t.scenes.size() && !order.empty(); order.pop_back()) {
        std::pop_heap(order.begin(), order.end(), heavier);
        const std::size_t k = order.back();
        const std::size_t a = find(t.pairs[k].master), b = find(t.pairs[k].slave);
        // Both scenes already hang together, so this pair would close a cycle. With pairs 0-1 at
        // 0.2, 0-2 at 0.3 and 1-2 at 0.4 among four scenes, the third is passed over here.
        if (a == b) continue;
        parent[std::max(a, b)] = std::min(a, b);
        taken[k] = true;
        ++edges;
    }
    return taken;
}

}  // namespace tarvel::network
