// The conditions of a network in words, one line each, as the legend of Tarvel_network's
// plots states them and its pair lists name them in their comment of provenance
// ("Tarvel_network 1.1.0; Max temporal baseline: 92 days; ..."). The program and the
// Python module's write_lists say them here, so that their lists are byte for byte one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarvel/figures/pair_figures.h"
#include "tarvel/network/selection.h"

namespace tarvel::network {

// One line per condition set, in the order of the options: limits, seasons, nearest,
// bridges, designs, the lists of scenes and pairs, the coherence model.
std::vector<std::string> condition_lines(const conditions& c, const std::optional<coherence_model>& model);

// "Tarvel_network <version>; <line>; <line>..." (or "...; no conditions").
std::string list_provenance(const std::vector<std::string>& lines);

}  // namespace tarvel::network
