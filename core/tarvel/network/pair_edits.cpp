/*
 * Lays additions and removals made by hand over a network already selected, by rewriting its
 * per-pair reason bits and then numbering the components from them.
 */
#include "tarvel/network/pair_edits.h"

#include <algorithm>
#include <map>

namespace tarvel::network {

void apply_edits(const tracks::track_model& t, const pair_edits& edits, track_network& net) {
    if (edits.empty()) return;
    std::map<std::string_view, std::size_t> scene_of;
    // emplace keeps the first index if an id occurs twice.
    for (std::size_t s = 0; s < t.scenes.size(); ++s) scene_of.emplace(t.scenes[s].id, s);
    // The edits as pairs of scene indices of this track, the smaller first.
    const auto indices = [&scene_of](const std::set<scene_pair>& pairs) {
        std::set<std::pair<std::size_t, std::size_t>> found;
        for (const auto& [a, b] : pairs) {
            const auto ia = scene_of.find(a), ib = scene_of.find(b);
            if (ia != scene_of.end() && ib != scene_of.end()) found.insert(std::minmax(ia->second, ib->second));
        }
        return found;
    };
    const auto added = indices(edits.added), removed = indices(edits.removed);
    for (std::size_t k = 0; k < t.pairs.size(); ++k) {
        const auto key = std::minmax(t.pairs[k].master, t.pairs[k].slave);
        // Removal is tested first, so a pair in both sets goes; writing 0 also wipes the bits that
        // earlier conditions set.
        if (removed.contains(key))
            net.reasons[k] = 0;
        else if (added.contains(key))
            net.reasons[k] |= by_hand;
    }
    number_components(t, net);
}

}  // namespace tarvel::network
