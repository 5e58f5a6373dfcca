// Pairs added to or removed from a chosen network by hand (the page explorer): each
// pair named by its two scene ids, in either order. They apply after the conditions,
// joining included: a removed pair leaves the network whatever chose it, an added pair
// joins it with the reason "hand"; the components are then numbered anew.
#pragma once

#include <set>
#include <string_view>
#include <string>
#include <utility>

#include "tarvel/network/designs.h"
#include "tarvel/network/selection.h"
#include "tarvel/tracks/track_model.h"

namespace tarvel::network {

struct pair_edits {
    std::set<scene_pair> added, removed;  // a pair in both is removed

    bool empty() const { return added.empty() && removed.empty(); }
};

// Applies the edits to the network of `track` (pairs of other tracks are not there and
// change nothing) and numbers its components anew.
void apply_edits(const tracks::track_model& track, const pair_edits& edits, track_network& net);

}  // namespace tarvel::network
