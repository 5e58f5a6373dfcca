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

// The items of a list: separated by commas or line ends; of a line, only its first
// field (up to a blank or tab); blank lines and lines beginning with '#' skipped.
// A line of itself "YYYYMMDD,YYYYMMDD" is one item (a date list Tarvel_network writes).
std::vector<std::string> list_items(std::string_view text, bool keep_date_pairs) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t blank = line.find_first_of(" \t");
        if (blank != std::string_view::npos) line = line.substr(0, blank);
        const bool date_pair = line.size() == 17 && line[8] == ',' &&
                               std::all_of(line.begin(), line.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }) &&
                               std::all_of(line.begin() + 9, line.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (keep_date_pairs && date_pair) {
            items.emplace_back(line);
            continue;
        }
        for (const std::string_view item : split_trimmed(line))
            if (!item.empty()) items.emplace_back(item);
    }
    return items;
}

bool is_date8(std::string_view s) {
    return s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long day_of(const tracks::scene_node& s) { return days_from_civil(s.time.year, s.time.month, s.time.day); }

// The pair's scenes, the earlier first.
std::pair<std::size_t, std::size_t> ordered(const tracks::track_pair& p) { return std::minmax(p.master, p.slave); }

}  // namespace

scene_pair make_scene_pair(std::string a, std::string b) {
    if (b < a) std::swap(a, b);
    return {std::move(a), std::move(b)};
}

std::string parse_limit_steps(std::string_view text, std::vector<limit_step>& steps) {
    steps.clear();
    for (const std::string_view item : split_trimmed(text)) {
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

std::string parse_scene_list(std::string_view text, std::set<std::string>& scenes) {
    for (std::string& item : list_items(text, false)) scenes.insert(std::move(item));
    return {};
}

std::string parse_pair_list(std::string_view text, std::set<scene_pair>& pairs) {
    for (const std::string& item : list_items(text, true)) {
        std::string a, b;
        if (const std::size_t colon = item.find(':'); colon != std::string::npos) {
            a = std::string(trim(std::string_view(item).substr(0, colon)));
            b = std::string(trim(std::string_view(item).substr(colon + 1)));
        } else if (item.size() == 17 && (item[8] == '_' || item[8] == ',') && is_date8(item.substr(0, 8)) &&
                   is_date8(item.substr(9))) {
            a = item.substr(0, 8);
            b = item.substr(9);
        }
        if (a.empty() || b.empty() || a == b) return format_text(msg::expect_pair, item.c_str());
        pairs.insert(make_scene_pair(std::move(a), std::move(b)));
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
    const std::string a_names[] = {a.id, scene_date(a)}, b_names[] = {b.id, scene_date(b)};
    for (const std::string& x : a_names)
        for (const std::string& y : b_names)
            if (x != y && pairs.contains(std::minmax(x, y))) return true;
    return false;
}

scaled_plane plane_of(const tracks::track_model& t, const std::vector<bool>& usable) {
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
    if (d_hi > d_lo) p.day_range = static_cast<double>(d_hi - d_lo);
    if (b_hi > b_lo) p.bperp_range = b_hi - b_lo;
    return p;
}

double tree_weight(const tracks::track_pair& p, const scaled_plane& plane, bool by_coherence) {
    if (by_coherence) {
        const auto& d = p.rows.front()->detail;
        return d && d->sensor_figures && std::isfinite(d->coherence) ? 1 - d->coherence : 1.0;
    }
    const double w = std::hypot(static_cast<double>(p.days) / plane.day_range, p.bperp_m / plane.bperp_range);
    return std::isnan(w) ? HUGE_VAL : w;  // a baseline given as NaN: last
}

std::vector<bool> sequential_pairs(const tracks::track_model& t, std::size_t n, const std::vector<bool>& eligible,
                                   const std::vector<bool>& usable) {
    // Scenes are in time order (then by id): the n next usable scenes of each.
    std::vector<std::size_t> rank(t.scenes.size(), 0);
    std::size_t next = 0;
    for (std::size_t s = 0; s < t.scenes.size(); ++s)
        if (usable[s]) rank[s] = next++;
    std::vector<bool> taken(t.pairs.size());
    for (std::size_t k = 0; k < t.pairs.size(); ++k) {
        const auto [a, b] = ordered(t.pairs[k]);
        taken[k] = eligible[k] && usable[a] && usable[b] && rank[b] - rank[a] <= n;
    }
    return taken;
}

std::vector<bool> star_pairs(const tracks::track_model& t, const std::string& reference,
                             const std::vector<bool>& eligible, bool& found) {
    std::vector<bool> is_reference(t.scenes.size());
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
            scene_of.push_back(s);
            points.push_back({static_cast<double>(day_of(t.scenes[s])), t.scenes[s].bperp_m});
        }
    std::set<std::pair<std::size_t, std::size_t>> edges;
    for (const auto& [i, j] : delaunay_edges(points)) edges.insert(std::minmax(scene_of[i], scene_of[j]));
    std::vector<bool> taken(t.pairs.size());
    for (std::size_t k = 0; k < t.pairs.size(); ++k) taken[k] = eligible[k] && edges.contains(ordered(t.pairs[k]));
    return taken;
}

std::vector<bool> spanning_tree_pairs(const tracks::track_model& t, const std::vector<bool>& eligible,
                                      const std::vector<bool>& usable) {
    const scaled_plane plane = plane_of(t, usable);
    const bool by_coherence = std::any_of(t.pairs.begin(), t.pairs.end(), [](const tracks::track_pair& p) {
        const auto& d = p.rows.front()->detail;
        return d && d->sensor_figures;
    });
    std::vector<std::size_t> order;
    std::vector<double> weight(t.pairs.size());
    for (std::size_t k = 0; k < t.pairs.size(); ++k)
        if (eligible[k]) {
            order.push_back(k);
            weight[k] = tree_weight(t.pairs[k], plane, by_coherence);
        }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const tracks::track_pair &pa = t.pairs[a], &pb = t.pairs[b];
        if (weight[a] != weight[b]) return weight[a] < weight[b];
        if (pa.days != pb.days) return pa.days < pb.days;
        if (pa.bperp_m != pb.bperp_m) return pa.bperp_m < pb.bperp_m;
        return a < b;
    });
    std::vector<std::size_t> parent(t.scenes.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto find = [&parent](std::size_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    std::vector<bool> taken(t.pairs.size());
    for (const std::size_t k : order) {
        const std::size_t a = find(t.pairs[k].master), b = find(t.pairs[k].slave);
        if (a == b) continue;
        parent[std::max(a, b)] = std::min(a, b);
        taken[k] = true;
    }
    return taken;
}

}  // namespace tarvel::network
