// The baseline-time plot of one track as an SVG document: one circle per placed
// scene at its acquisition date and perpendicular baseline, one line per shown pair,
// date and metre axes and a legend with the limits.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tarvel/tracks/track_model.h"

namespace plot {

// The track model of the core, under the names the program uses.
using tarvel::tracks::pair_row;
using tarvel::tracks::plot_limits;
using tarvel::tracks::scene_node;
using tarvel::tracks::track_model;
using tarvel::tracks::track_pair;

// Pairs drawn: both scenes placed and the pair within the limits.
std::size_t shown_pair_count(const track_model& track, const plot_limits& limits);

// A network drawn over the track: which pairs are selected, which of them were added
// to join components, and the component of every scene.
struct network_view {
    std::vector<bool> selected;          // per pair of the track
    std::vector<bool> joining;           // per pair: added to join components
    std::vector<bool> bridge;            // per pair: a yearly bridge (empty: none)
    std::vector<std::size_t> component;  // per scene: its component, k_no_component when in no selected pair
    std::size_t components = 0;
    bool hide_unselected = false;
    std::vector<std::string> legend;     // further legend lines (the conditions)
};
inline constexpr std::size_t k_no_component = static_cast<std::size_t>(-1);

// The complete SVG document. Scene circles carry class "scene" (the reference also
// "reference"), pair lines class "pair"; each has a <title> for hovering. With a
// network the selected pair lines carry class "pair selected" (and "joining" when
// added to join components, dashed, or "bridge" when a yearly bridge, dotted) and the
// colour of their component, unselected ones class
// "pair unselected", drawn faint or left out; scenes carry the colour of their
// component and the legend counts the network.
std::string render_svg(const track_model& track, const plot_limits& limits, const network_view* network = nullptr);

// Text with the XML special characters escaped.
std::string xml_escape(const std::string& text);

}  // namespace plot
