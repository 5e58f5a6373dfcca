// The network designs of the time-series packages, chosen among a track's pairs that
// meet the conditions: sequential (each scene with its n next scenes in time), star
// (every scene with one reference scene or date), Delaunay (the triangulation of the
// scenes in the time-baseline plane, each axis scaled by its range over the track),
// minimum spanning tree (by the modelled coherence loss, else the scaled distance) and
// hierarchical limits (a pair within any of several (days, metres) limits). Also the
// scenes and pairs left out, and the pairs always taken.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarvel/tracks/track_model.h"

namespace tarvel::network {

// One step of hierarchical limits: a pair of at most `days` and at most `metres`.
struct limit_step {
    double days = 0, metres = 0;
};

// Reads "DAYS:METRES[,DAYS:METRES...]" (numbers of at least 0, fixed or exponent
// notation). Empty on success, otherwise what is expected.
std::string parse_limit_steps(std::string_view text, std::vector<limit_step>& steps);

// The most steps of a hierarchy, and the most scenes or pairs listed.
inline constexpr std::size_t k_max_limit_steps = 64;

struct network_design {
    std::optional<std::size_t> sequential;  // the n next scenes in time, forward
    std::optional<std::string> star;        // a scene id, or a date YYYYMMDD (every scene of it)
    bool delaunay = false;
    bool spanning_tree = false;
    std::vector<limit_step> hierarchy;

    bool any() const {
        return sequential.has_value() || star.has_value() || delaunay || spanning_tree || !hierarchy.empty();
    }
};

// A pair of scenes by two names, each a scene id or (in lists) a date "YYYYMMDD",
// the smaller first: made by make_scene_pair from the names in either order.
using scene_pair = std::pair<std::string, std::string>;

scene_pair make_scene_pair(std::string a, std::string b);

struct pair_choices {
    std::set<std::string> left_out_scenes;        // their pairs are never taken
    std::set<scene_pair> left_out_pairs;          // never taken
    std::set<scene_pair> taken_pairs;             // always taken (a pair also left out is left out)

    bool empty() const { return left_out_scenes.empty() && left_out_pairs.empty() && taken_pairs.empty(); }
};

// Reads a list of scenes: names separated by commas or lines; blank lines and lines
// beginning with '#' are skipped, and of a line only its first field (up to a blank).
std::string parse_scene_list(std::string_view text, std::set<std::string>& scenes);

// Reads a list of pairs, separated by commas or lines (blank and '#' lines skipped, of
// a line its first field up to a blank or tab, so a date12 list with its columns
// reads): "FIRST:SECOND" (scene ids or dates), "YYYYMMDD_YYYYMMDD" or, as a line of
// itself, "YYYYMMDD,YYYYMMDD" (the lists Tarvel_network writes). Empty on success,
// otherwise what is wrong.
std::string parse_pair_list(std::string_view text, std::set<scene_pair>& pairs);

// "YYYYMMDD" of a scene.
std::string scene_date(const tracks::scene_node& scene);

// True when `name` names the scene (its id or its date).
bool names_scene(const std::string& name, const tracks::scene_node& scene);

// True when the pair is listed in `pairs` (by ids, dates or one of each).
bool pair_listed(const std::set<scene_pair>& pairs, const tracks::scene_node& a, const tracks::scene_node& b);

// The scaled plane of a track: time as the scenes' calendar day, the perpendicular
// baseline as placed against the reference, each divided by its range over the
// track's scenes (a range of 0 divides by 1).
struct scaled_plane {
    double day_range = 1, bperp_range = 1;
};
scaled_plane plane_of(const tracks::track_model& track, const std::vector<bool>& usable);

// The weight of a pair in the spanning tree: 1 - modelled coherence when the track's
// pairs carry figures (a pair without them: 1), otherwise the pair's length in the
// scaled plane from its own temporal and perpendicular baselines.
double tree_weight(const tracks::track_pair& pair, const scaled_plane& plane, bool by_coherence);

// The pairs of each design, among the pairs `eligible` (per pair of the track) and
// between scenes `usable` (per scene): each a flag per pair.
std::vector<bool> sequential_pairs(const tracks::track_model& track, std::size_t n, const std::vector<bool>& eligible,
                                   const std::vector<bool>& usable);
// Also whether the track holds the reference named.
std::vector<bool> star_pairs(const tracks::track_model& track, const std::string& reference,
                             const std::vector<bool>& eligible, bool& found);
std::vector<bool> hierarchy_pairs(const tracks::track_model& track, const std::vector<limit_step>& steps,
                                  const std::vector<bool>& eligible);
// The placed usable scenes triangulated; an edge that is an eligible pair is taken.
std::vector<bool> delaunay_pairs(const tracks::track_model& track, const std::vector<bool>& eligible,
                                 const std::vector<bool>& usable);
// Kruskal over the eligible pairs by tree_weight (ties: shorter in time, then in
// baseline, then earlier in the table): a spanning forest of the eligible pairs.
std::vector<bool> spanning_tree_pairs(const tracks::track_model& track, const std::vector<bool>& eligible,
                                      const std::vector<bool>& usable);

}  // namespace tarvel::network
