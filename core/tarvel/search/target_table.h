// The target table: what the search's selection hands to its pair runs. One entry per
// target scene, in the order its inventory row was read, with the values of its scene
// files that the pairing, the engine and the result rows need, as the readers of those
// files take them (scene_files.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarvel/geo/orbit.h"
#include "tarvel/io/result_rows.h"
#include "tarvel/run/settings.h"
#include "tarvel/search/scene_files.h"

namespace tarvel::search {

inline constexpr std::size_t k_max_targets = 100000;

struct target {
    std::string id;
    long date = 0;          // date number
    std::string track;      // summary lines 4, 6 and 11 (path, direction, frame) as compared
    scene_summary summary;  // the values of the result row
    // The state the engine reads from the scene's state file; none when it would
    // refuse the file (the pair then fails as the engine fails), or when the run's
    // engine reads the file itself (scene_store::needs_states).
    std::optional<tarvel::orbit_state> state;
    std::string footprint;  // the catalogue row's FOOTPRINT text; empty: none (or no such column)
};

struct target_table {
    int com_class = CLASS_ALL;
    std::vector<target> targets;
    // The target whose id equals the Scene_ID setting ignoring case (the last
    // such), or -1.
    int master_index = -1;
    // Class M: the master's scene id as its inventory row writes it.
    std::string master_id;
};

// The target of scene `id` made from the values of its inventory row; its state with
// `with_state` (none otherwise).
target make_target(std::string id, long date, const tarvel::catalogue_clock& time, const scene_row& row,
                   bool with_state = true);

}  // namespace tarvel::search
