/*
 * Builds one target from an inventory row's values, with helpers deriving the track key, summary
 * and, only when asked for, the orbit state.
 */
#include "tarvel/search/target_table.h"

namespace tarvel::search {

target make_target(std::string id, long date, const tarvel::catalogue_clock& time, const scene_row& row,
                   bool with_state) {
    target t;
    t.id = std::move(id);
    t.date = date;
    t.track = scene_track_key(row);
    t.summary = scene_summary_of(date, time, row);
    if (with_state) t.state = scene_state_of(row);
    return t;
}

}  // namespace tarvel::search
