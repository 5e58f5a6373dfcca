/*
 * Prepares what the enumeration needs for its class, the master's position or the targets grouped
 * by track, and counts pairs by walking that same enumeration.
 */
#include "tarvel/search/pair_plan.h"

namespace tarvel::search {

pair_plan::pair_plan(const target_table& table) : table_(table) {
    const auto& t = table.targets;
    if (table.com_class == CLASS_M) {
        // With no matching id, master_ stays k_no_target.
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i].id == table.master_id) master_ = i;
    } else if (table.com_class == CLASS_AUTO) {
        for (std::size_t i = 0; i < t.size(); ++i) tracks_[t[i].track].push_back(static_cast<std::uint32_t>(i));
    }
}

long long pair_plan::count() const {
    long long n = 0;
    for_each([&n](pair_ref) { ++n; });
    return n;
}

}  // namespace tarvel::search
