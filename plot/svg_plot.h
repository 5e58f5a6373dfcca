// The baseline-time plot of one track as an SVG document: one circle per placed
// scene at its acquisition date and perpendicular baseline, one line per shown pair,
// date and metre axes and a legend with the limits.
#pragma once

#include <cstddef>
#include <string>

#include "track_model.h"

namespace plot {

// Pairs drawn: both scenes placed and the pair within the limits.
std::size_t shown_pair_count(const track_model& track, const plot_limits& limits);

// The complete SVG document. Scene circles carry class "scene" (the reference also
// "reference"), pair lines class "pair"; each has a <title> for hovering.
std::string render_svg(const track_model& track, const plot_limits& limits);

// Text with the XML special characters escaped.
std::string xml_escape(const std::string& text);

}  // namespace plot
