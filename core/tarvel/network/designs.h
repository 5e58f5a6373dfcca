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

// The lists of scenes and pairs, as Tarvel_network's options name them.
enum class choice_list { left_out_scenes, left_out_pairs, taken_pairs };

// The option of a list: "--exclude-scenes", "--exclude-pairs", "--include-pairs".
const char* choice_option(choice_list list);

// An entry of a list as given (trimmed), and the names it holds: a scene's in `names.first`
// (`names.second` empty), a pair's two, the smaller first.
struct choice_entry {
    choice_list list = choice_list::left_out_scenes;
    std::string text;
    scene_pair names;
};

struct pair_choices {
    std::set<std::string> left_out_scenes;        // their pairs are never taken
    std::set<scene_pair> left_out_pairs;          // never taken
    std::set<scene_pair> taken_pairs;             // always taken (a pair also left out is left out)
    // Every entry read into the sets above, in the order given: the check that each names
    // something in the table (table_check.h) names the first that does not.
    std::vector<choice_entry> entries;

    bool empty() const { return left_out_scenes.empty() && left_out_pairs.empty() && taken_pairs.empty(); }
};

// How a list's text is split into entries.
//  - option: the value of an option (the command line, the page's field, a text of the
//    module): entries separated by commas, each trimmed of blanks and tabs (so that ids
//    holding blanks can be named); empty entries are skipped.
//  - file: the text of an @FILE list: one entry a line, trimmed; blank lines and lines
//    beginning with '#' are skipped. A line that begins with a date or a date pair
//    (YYYYMMDD, YYYYMMDD_YYYYMMDD or YYYYMMDD,YYYYMMDD) and then a blank or a tab is
//    that date or pair, the columns after it not read (date12 lists); so the date
//    lists Tarvel_network writes (YYYYMMDD,YYYYMMDD) read back as pairs.
enum class list_form { option, file };

// The entries of a list's text, as `form` splits it.
std::vector<std::string> list_entries(std::string_view text, list_form form);

// Reads a list of scenes (ids or dates YYYYMMDD) or of pairs into `choices`: a pair is
// "FIRST:SECOND" (scene ids or dates, trimmed), "YYYYMMDD_YYYYMMDD" or
// "YYYYMMDD,YYYYMMDD" (one entry of a file). Empty on success, otherwise what is wrong
// (an entry that is no pair).
std::string parse_choice_list(std::string_view text, list_form form, choice_list list, pair_choices& choices);

// "YYYYMMDD" of a scene.
std::string scene_date(const tracks::scene_node& scene);

// True when `name` names the scene (its id or its date).
bool names_scene(const std::string& name, const tracks::scene_node& scene);

// True when the pair is listed in `pairs` (by ids, dates or one of each).
bool pair_listed(const std::set<scene_pair>& pairs, const tracks::scene_node& a, const tracks::scene_node& b);
// Per pair of the track, whether it is listed in `pairs` (pair_listed), each listed pair
// looked for once by the scenes it names.
std::vector<bool> listed_pairs(const tracks::track_model& track, const std::set<scene_pair>& pairs);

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
