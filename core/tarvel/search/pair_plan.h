// Stage 4, pair enumeration: the pairs that the comparison class asks for, in
// the order they run. The pair runs and the progress count both walk this one
// enumeration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tarvel/search/target_table.h"

namespace tarvel::search {

// A pair as positions in the target table. In class M the master may be no
// target at all (its date is outside the term): its position is then k_no_target.
struct pair_ref {
    std::size_t master;
    std::size_t slave;
};
inline constexpr std::size_t k_no_target = static_cast<std::size_t>(-1);

class pair_plan {
public:
    explicit pair_plan(const target_table& table);

    // Calls f(pair_ref) for every pair, in run order:
    // - class M: the master with every target but the one at the master index;
    // - class ALL: every target i with every other target j not later than i
    //   (i the master; two scenes of one day run both ways);
    // - class AUTO: as ALL, only within the targets of i's track (same path,
    //   orbit direction and centre frame).
    template <class F>
    void for_each(F&& f) const {
        const auto& t = table_.targets;
        const std::size_t n = t.size();
        if (table_.com_class == CLASS_M) {
            for (std::size_t j = 0; j < n; ++j)
                if (static_cast<int>(j) != table_.master_index) f(pair_ref{master_, j});
        } else if (table_.com_class == CLASS_AUTO) {
            for (std::size_t i = 0; i < n; ++i)
                for (const std::uint32_t j : tracks_.find(t[i].track)->second)
                    if (j != i && t[j].date <= t[i].date) f(pair_ref{i, j});
        } else {
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < n; ++j)
                    if (j != i && t[j].date <= t[i].date) f(pair_ref{i, j});
        }
    }

    long long count() const;

    // Class M: the target whose scene files are the master's (its id as the
    // master's row writes it), or k_no_target.
    std::size_t master() const { return master_; }

private:
    const target_table& table_;
    std::size_t master_ = k_no_target;
    // Class AUTO: the targets of each track, in table order.
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> tracks_;
};

}  // namespace tarvel::search
