// Choosing the interferograms of a track: conditions on the pairs, the n nearest dates
// of every scene, yearly bridges, the components of the chosen network and the fewest
// pairs that join them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/network/designs.h"
#include "tarvel/run/report.h"
#include "tarvel/time/seasons.h"
#include "tarvel/tracks/track_model.h"

namespace tarvel::network {

// Reads --season's "MMDD-MMDD" (months 1 to 12, days 1 to 31: the strict_mmdd rules of
// tarvel::parse_season). Empty on success, otherwise what is wrong.
std::string parse_season(std::string_view text, season_window& window);

struct conditions {
    // Thresholds every chosen pair meets (bounds included). A yearly bridge is exempt
    // from max_days.
    std::optional<double> max_days;       // |temporal baseline|, days
    std::optional<double> max_bperp_m;    // |Bperp|
    std::optional<double> max_ratio;      // |Bperp| / critical baseline (detail table)
    std::optional<double> min_coherence;  // modelled coherence (detail table)
    std::vector<season_window> seasons;   // both dates in a window (any of them)
    // Every pair that meets the thresholds is chosen ("limits"), or with `nearest` only
    // those among them that join a scene to one of its n nearest dates ("nearest");
    // yearly bridges are added ("bridge"): 365 days +- the tolerance, meeting the
    // thresholds but max_days.
    std::optional<std::size_t> nearest;
    std::optional<double> bridge_tolerance;
    bool connect = false;                 // add the fewest pairs joining the components
    // Network designs: with any of them, a pair within the thresholds is chosen when a
    // design (or `nearest`) takes it, no longer for being within them ("limits").
    network_design design;
    // Scenes and pairs left out of everything (designs, bridges, joining), pairs always
    // taken (over the conditions and designs; "list").
    pair_choices choices;

    bool needs_figures() const { return max_ratio.has_value() || min_coherence.has_value(); }
};

// The conditions a value may take, as Tarvel_network's options and the module's
// arguments take them: null when `value` is one the condition takes, otherwise what
// is expected (a text of msg::expect_*). Every value must be finite; the maxima and
// the tolerance at least 0, the coherence from 0 to 1, the tolerance at most half a
// year (182 days), `nearest` a whole number of at least 1.
enum class condition { max_days, max_bperp, max_ratio, min_coherence, nearest, bridges };
const char* condition_problem(condition which, double value);

// Why a pair was chosen (bits). `by_hand`: added by hand (the page explorer), over the
// conditions.
enum reason : unsigned {
    within_limits = 1, nearest_date = 2, yearly_bridge = 4, joining = 8, by_hand = 16,
    sequential_design = 32, star_design = 64, delaunay_design = 128, tree_design = 256, hierarchy_design = 512,
    listed = 1024
};

// The name of each reason bit, in the order reason_text writes them.
struct reason_name {
    reason bit;
    const char* name;
};
inline constexpr reason_name k_reason_names[] = {
    {within_limits, "limits"}, {nearest_date, "nearest"}, {yearly_bridge, "bridge"}, {joining, "joining"},
    {by_hand, "hand"}, {sequential_design, "sequential"}, {star_design, "star"}, {delaunay_design, "delaunay"},
    {tree_design, "tree"}, {hierarchy_design, "hierarchy"}, {listed, "list"}};

// The reason bits as text: the names of k_reason_names, joined by ';'.
std::string reason_text(unsigned reasons);

inline constexpr double k_year_days = 365;

struct track_network {
    std::vector<unsigned> reasons;        // per pair of the track; 0 = not chosen
    std::vector<std::size_t> component;   // per scene, numbered from 0 by earliest scene
    std::size_t components = 0;           // after joining
    std::size_t components_before = 0;    // before joining
    std::size_t chosen = 0, joined = 0;   // pairs chosen (joining ones included), pairs added to join
    std::vector<bool> left_out;           // per scene: left out (no component counted); empty: none
    bool star_found = false;              // the track holds the star's reference
};

// True when the pair meets the thresholds (`as_bridge`: without max_days).
bool meets_thresholds(const tracks::track_model& track, const tracks::track_pair& pair, const conditions& c,
                      bool as_bridge);

// Chooses the network of one track. Figures come from the first row of each pair
// (its detail); a threshold on a figure leaves out pairs without figures.
track_network select_network(const tracks::track_model& track, const conditions& c);

// Numbers the components of the network of `net.reasons` (every pair with a reason
// joins its scenes; every scene of the track counts, but those of net.left_out,
// numbered after the others) by their earliest scene, from 0,
// into net.component and net.components, and counts net.chosen.
void number_components(const tracks::track_model& track, track_network& net);

// select_network, and what was chosen said on `out` as Tarvel_network says it: the
// pairs chosen and the components of the track, those added to join components
// (with `connect`), and a WARNING for components that stay apart.
track_network choose_track(const tracks::track_model& track, const conditions& c, message_sink& out);

}  // namespace tarvel::network
