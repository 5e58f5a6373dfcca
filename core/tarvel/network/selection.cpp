/*
 * Chooses a track's pairs and keeps, for each, a mask of the reasons it was taken; a mask of 0
 * means not chosen. select_network first rules out scenes and pairs by name and tests the
 * thresholds, then lets each rule in turn add its bit, and last joins separate components if
 * asked. number_components works out component numbers and the count of chosen pairs from the
 * masks alone, so it has to run again after any change to them. choose_track wraps the selection
 * and reports its outcome.
 */
#include "tarvel/network/selection.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tarvel/network/messages.h"

namespace tarvel::network {

namespace {

// Disjoint sets over scene indices.
class disjoint_sets {
public:
    explicit disjoint_sets(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
    // Points each scene passed at its grandparent on the way up, which keeps later searches short.
    std::size_t find(std::size_t x) {
        while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
        return x;
    }
    // False means both were already in one set; the joining step relies on this to pass over pairs
    // that would only close a loop.
    bool join(std::size_t a, std::size_t b) {
        a = find(a);
        b = find(b);
        if (a == b) return false;
        // The smaller index becomes the root, so a root is the earliest scene of its set.
        parent_[std::max(a, b)] = std::min(a, b);
        return true;
    }

private:
    std::vector<std::size_t> parent_;
};

// One number that sorts in calendar order: 3 February is 203, 15 November is 1115.
int month_day(const obs_time& t) { return t.month * 100 + t.day; }

// Pairs in the order used to prefer one over another: shorter in time, then in
// perpendicular baseline, then earlier in the table.
bool preferred(const tracks::track_pair& a, const tracks::track_pair& b) {
    if (a.days != b.days) return a.days < b.days;
    if (a.bperp_m != b.bperp_m) return a.bperp_m < b.bperp_m;
    return a.first_line < b.first_line;
}

}  // namespace

std::string parse_season(std::string_view text, season_window& w) {
    const season_reading r = tarvel::parse_season(text, season_syntax::strict_mmdd);
    if (r.fault != season_fault::none)
        return msg::season_expected;
    // Assigned only after a reading without fault, so a failed call leaves the caller's window as
    // it was.
    w = r.window;
    return {};
}

std::string reason_text(unsigned reasons) {
    std::string text;
    // Names follow the order of k_reason_names, parted by ';'. A mask of 0 gives an empty string.
    for (const auto& [bit, name] : k_reason_names)
        if ((reasons & bit) != 0) (text += text.empty() ? "" : ";") += name;
    return text;
}

// Returns nullptr for an acceptable value, otherwise the message saying what is expected.
const char* condition_problem(condition which, double value) {
    constexpr double k_max_bridge_tolerance = 182;  // half a year: bridges never meet
    // Must come before the range checks: infinity would pass "at least 1 and equal to its floor"
    // as well as "at least 0".
    if (!std::isfinite(value)) {
        return which == condition::nearest         ? msg::expect_count
               : which == condition::min_coherence ? msg::expect_coherence
               : which == condition::bridges       ? msg::expect_tolerance
                                                   : msg::expect_non_negative;
    }
    switch (which) {
        case condition::nearest:
            // Whole numbers from 1 up: 2.5 fails because its floor is 2.
            return value >= 1 && value == std::floor(value) ? nullptr : msg::expect_count;
        case condition::min_coherence:
            return value >= 0 && value <= 1 ? nullptr : msg::expect_coherence;
        case condition::bridges:
            return value >= 0 && value <= k_max_bridge_tolerance ? nullptr : msg::expect_tolerance;
        case condition::max_days:
        case condition::max_bperp:
        case condition::max_ratio:
            break;
    }
    return value >= 0 ? nullptr : msg::expect_non_negative;
}

// The comparisons are written so that a value that is not a number (a baseline or a
// figure given as NaN) never meets a threshold.
bool meets_thresholds(const tracks::track_model& t, const tracks::track_pair& p, const conditions& c, bool as_bridge) {
    // A yearly bridge is exempt from the day limit alone, which a limit of a few weeks would
    // otherwise always fail; the remaining thresholds still hold for it.
    if (!as_bridge && c.max_days && !(static_cast<double>(p.days) <= *c.max_days)) return false;
    if (c.max_bperp_m && !(p.bperp_m <= *c.max_bperp_m)) return false;
    if (c.needs_figures()) {
        const detail_row* d = p.detail;
        // A pair without sensor figures fails as soon as a condition needs them, rather than
        // passing unchecked.
        if (d == nullptr || !d->sensor_figures) return false;
        if (c.max_ratio && !(d->bperp_critical_ratio <= *c.max_ratio)) return false;
        if (c.min_coherence && !(d->coherence >= *c.min_coherence)) return false;
    }
    if (!c.seasons.empty()) {
        // Both scenes must fall in a season, though not necessarily the same one.
        for (const std::size_t s : {p.master, p.slave}) {
            const int md = month_day(t.scenes[s].time);
            if (std::none_of(c.seasons.begin(), c.seasons.end(), [md](const season_window& w) { return w.contains(md); }))
                return false;
        }
    }
    return true;
}

track_network select_network(const tracks::track_model& t, const conditions& c) {
    const std::size_t n_pairs = t.pairs.size(), n_scenes = t.scenes.size();
    track_network net;
    net.reasons.assign(n_pairs, 0);

    // Scenes and pairs left out by name.
    std::vector<bool> usable(n_scenes, true), available(n_pairs, true);
    if (!c.choices.empty()) {
        // Sized only when choices by name exist. An empty vector means that no scene is left out,
        // so readers must test for empty before indexing.
        net.left_out.assign(n_scenes, false);
        for (std::size_t s = 0; s < n_scenes; ++s) {
            const auto named = [&t, s](const std::string& name) { return names_scene(name, t.scenes[s]); };
            if (std::any_of(c.choices.left_out_scenes.begin(), c.choices.left_out_scenes.end(), named)) {
                usable[s] = false;
                net.left_out[s] = true;
            }
        }
        const std::vector<bool> left_out = listed_pairs(t, c.choices.left_out_pairs);
        for (std::size_t k = 0; k < n_pairs; ++k) {
            // One left-out scene is enough to rule the pair out. The thresholds, bridges, taken
            // list and joining below all check `available`, so none of them can bring it back.
            const tracks::track_pair& p = t.pairs[k];
            available[k] = usable[p.master] && usable[p.slave] && !left_out[k];
        }
    }

    const bool designed = c.design.any();
    std::vector<bool> within(n_pairs);
    for (std::size_t k = 0; k < n_pairs; ++k) {
        // With a nearest count or a design, meeting the thresholds only makes a pair a candidate
        // and earns no reason by itself.
        within[k] = available[k] && meets_thresholds(t, t.pairs[k], c, false);
        if (within[k] && !c.nearest && !designed) net.reasons[k] |= within_limits;
    }

    if (c.nearest) {
        // Each scene's pairs within the thresholds, nearest dates first.
        std::vector<std::vector<std::size_t>> of_scene(n_scenes);
        for (std::size_t k = 0; k < n_pairs; ++k)
            if (within[k]) {
                of_scene[t.pairs[k].master].push_back(k);
                of_scene[t.pairs[k].slave].push_back(k);
            }
        for (std::vector<std::size_t>& list : of_scene) {
            // The n first in the order of preference (a strict order: no two pairs share a first row).
            const auto first = list.begin() + static_cast<std::ptrdiff_t>(std::min(list.size(), *c.nearest));
            // Only the part before `first` is sorted, which is all the loop below reads. With a
            // count of 2, a scene with pairs of 12, 24 and 36 days marks the first two. A pair
            // stays if either of its scenes marks it, so a scene can end up with more than the
            // count.
            std::partial_sort(list.begin(), first, list.end(),
                              [&t](std::size_t a, std::size_t b) { return preferred(t.pairs[a], t.pairs[b]); });
            for (auto it = list.begin(); it != first; ++it) net.reasons[*it] |= nearest_date;
        }
    }
    if (designed) {
        const network_design& d = c.design;
        // Bits are added, not assigned, so a pair picked by several designs keeps every reason.
        const auto mark = [&net](const std::vector<bool>& taken, reason why) {
            for (std::size_t k = 0; k < taken.size(); ++k)
                if (taken[k]) net.reasons[k] |= why;
        };
        if (d.sequential) mark(sequential_pairs(t, *d.sequential, within, usable), sequential_design);
        if (d.star) mark(star_pairs(t, *d.star, within, net.star_found), star_design);
        if (d.delaunay) mark(delaunay_pairs(t, within, usable), delaunay_design);
        if (d.spanning_tree) mark(spanning_tree_pairs(t, within, usable), tree_design);
        if (!d.hierarchy.empty()) mark(hierarchy_pairs(t, d.hierarchy, within), hierarchy_design);
    }

    if (c.bridge_tolerance) {
        for (std::size_t k = 0; k < n_pairs; ++k) {
            const tracks::track_pair& p = t.pairs[k];
            // Tests `available` and not `within`, because `within` already applied the day limit
            // that bridges are exempt from.
            if (available[k] && std::fabs(static_cast<double>(p.days) - k_year_days) <= *c.bridge_tolerance &&
                meets_thresholds(t, p, c, true))
                net.reasons[k] |= yearly_bridge;
        }
    }

    // Pairs taken by list, over the conditions and designs.
    if (!c.choices.taken_pairs.empty()) {
        // These pairs skip the thresholds, but not the exclusions by name.
        const std::vector<bool> taken = listed_pairs(t, c.choices.taken_pairs);
        for (std::size_t k = 0; k < n_pairs; ++k)
            if (available[k] && taken[k]) net.reasons[k] |= listed;
    }

    // Components of the chosen network; every scene of the track counts but those left out.
    disjoint_sets sets(n_scenes);
    for (std::size_t k = 0; k < n_pairs; ++k)
        if (net.reasons[k] != 0) sets.join(t.pairs[k].master, t.pairs[k].slave);
    // Counts one root per component, so a scene without any chosen pair is a component of its own.
    // Left-out scenes are skipped, or each would look like a gap to be joined.
    const auto count = [&sets, &usable, n_scenes] {
        std::size_t roots = 0;
        for (std::size_t s = 0; s < n_scenes; ++s)
            if (usable[s] && sets.find(s) == s) ++roots;
        return roots;
    };
    net.components_before = count();

    if (c.connect && net.components_before > 1) {
        // Kruskal over the pairs not chosen yet, preferred first: every pair that joins
        // two components is needed, and no fewer pairs can join them.
        // The pairs are taken from a heap in the order of preference, until one
        // component is left (no pair can join more then).
        std::vector<std::size_t> order;
        for (std::size_t k = 0; k < n_pairs; ++k)
            if (net.reasons[k] == 0 && available[k]) order.push_back(k);
        // The standard heap keeps its largest element on top, so the arguments are swapped to
        // bring the most preferred pair there.
        const auto later = [&t](std::size_t a, std::size_t b) { return preferred(t.pairs[b], t.pairs[a]); };
        std::make_heap(order.begin(), order.end(), later);
        // pop_heap moves the top to the back, and the loop's pop_back drops it whether or not it
        // joined anything. Three components need two joins, taking `left` from 3 to 1. If the heap
        // runs out sooner, the network stays in parts and choose_track says so.
        for (std::size_t left = net.components_before; left > 1 && !order.empty(); order.pop_back()) {
            std::pop_heap(order.begin(), order.end(), later);
            const std::size_t k = order.back();
            if (sets.join(t.pairs[k].master, t.pairs[k].slave)) {
                net.reasons[k] |= joining;
                ++net.joined;
                --left;
            }
        }
    }
    number_components(t, net);
    return net;
}

// Leaves components_before and joined alone, so after later edits they still describe the original
// selection.
void number_components(const tracks::track_model& t, track_network& net) {
    const std::size_t n_scenes = t.scenes.size();
    disjoint_sets sets(n_scenes);
    for (std::size_t k = 0; k < t.pairs.size(); ++k)
        if (net.reasons[k] != 0) sets.join(t.pairs[k].master, t.pairs[k].slave);
    // Components numbered by their earliest scene (scenes are in time order); scenes
    // left out after all the others.
    net.component.assign(n_scenes, 0);
    std::vector<std::size_t> number(n_scenes, static_cast<std::size_t>(-1));
    std::size_t next = 0;
    const auto left_out = [&net](std::size_t s) { return !net.left_out.empty() && net.left_out[s]; };
    // Going through scenes in time order gives each component its number at its earliest scene.
    // Five scenes with pairs 0-2 and 1-3 get the numbers 0, 1, 0, 1, 2. If scene 4 is left out it
    // still gets 2, but components is 2 instead of 3.
    for (std::size_t s = 0; s < n_scenes; ++s) {
        if (left_out(s)) continue;
        const std::size_t root = sets.find(s);
        if (number[root] == static_cast<std::size_t>(-1)) number[root] = next++;
        net.component[s] = number[root];
    }
    // Stored before the left-out scenes take their numbers, so they do not add to the count.
    net.components = next;
    for (std::size_t s = 0; s < n_scenes; ++s)
        if (left_out(s)) net.component[s] = next++;
    net.chosen = 0;
    for (const unsigned r : net.reasons)
        if (r != 0) ++net.chosen;
}

track_network choose_track(const tracks::track_model& t, const conditions& c, message_sink& out) {
    track_network net = select_network(t, c);
    // The longer message is for a run in which joining was actually tried, and gives the number of
    // components before and after.
    if (c.connect && net.components_before > 1)
        say(out, msg::track_joined, t.name.c_str(), net.chosen, t.pairs.size(), net.joined, net.components_before,
            net.components);
    else
        say(out, msg::track_chosen, t.name.c_str(), net.chosen, t.pairs.size(), net.components);
    // More than one component after joining means the available pairs ran out.
    if (c.connect && net.components > 1) say(out, msg::not_joined, t.name.c_str(), net.components);
    if (c.design.star && !net.star_found) say(out, msg::no_reference, t.name.c_str(), c.design.star->c_str());
    return net;
}

}  // namespace tarvel::network
