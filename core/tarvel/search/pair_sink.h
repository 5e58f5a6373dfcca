// Where the search's pair runs hand each computed pair: the caller's choice. The
// program writes the result table and the detail table (driver/run/table_sink.h);
// callers in process collect the pairs as typed records (pair_columns.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "tarvel/search/mode_cache.h"
#include "tarvel/io/result_rows.h"
#include "tarvel/io/detail_table.h"

namespace tarvel::search {

// The values of one scene of a pair: its id (in class M the master's as its row
// writes it), its scene summary values, the mode table entry of its beam table
// number, its date as a day number from 1970-01-01. The id, the summary and the
// entry are those the pair runs hold (the target table's, the mode table's): no copy
// per scene; they stay valid until the pair runs end, so a sink that keeps them
// beyond the run copies them.
struct scene_values {
    std::size_t slot = 0;  // its position in the target table; the master outside it: the table's size
    const std::string* id = nullptr;
    const scene_summary* summary = nullptr;
    const ondrel_entry* mode = nullptr;
    long day = 0;
};

// One computed pair: its row number (from 1), its two scenes, its two baselines as
// the result row takes them (m: the engine's km texts read once and scaled), and its
// detail figures when they are asked for (computed by the master's mode name of the
// mode table, with the sensor table).
struct pair_record {
    long no = 0;
    const scene_values* master = nullptr;
    const scene_values* slave = nullptr;
    double bpara_m = 0, bperp_m = 0;
    const tarvel::detail_row* figures = nullptr;
};

class pair_sink {
public:
    virtual ~pair_sink() = default;

    // Called once, before the first pair, after the tables the pairs need are read;
    // `planned` pairs are to come (fewer when the run ends early).
    virtual void open(long long planned) = 0;
    // Takes one pair (pairs come in row order). An error message (whole line) when
    // it cannot be taken: the run ends with it.
    virtual std::optional<std::string> add(const pair_record& pair) = 0;
    // Bytes taken and not yet committed.
    virtual std::size_t pending() const = 0;
    // A row that could not be kept whole: its index (from 0) and the file that failed.
    struct failure {
        std::size_t row;
        std::string path;
    };
    // Commits every pair taken. When a row cannot be kept whole, the rows from it on
    // are dropped and it is returned.
    virtual std::optional<failure> commit() = 0;
};

}  // namespace tarvel::search
