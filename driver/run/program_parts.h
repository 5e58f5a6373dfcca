// The program's parts of the search: the scene files in ./work (work_store), the
// engine as a process, the rows into the result table and the detail table
// (table_sink), the progress line on a terminal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/pairs/progress.h"
#include "driver/run/table_sink.h"
#include "driver/run/work_store.h"
#include "tarvel/search/engine_client.h"
#include "tarvel/search/search.h"

namespace tarvel::driver {

// The progress line of the pair runs, shown when standard error is a terminal.
class progress_shown final : public search::pair_progress {
public:
    void start(long long planned) override { line_.emplace(progress_line::wanted() ? planned : 0); }
    void step() override {
        if (line_) line_->step();
    }
    void clear() override {
        if (line_) line_->clear();
    }

private:
    std::optional<progress_line> line_;
};

// The program's parts of the search: the scene files in ./work, the engine as a
// process, the rows into the result table and the detail table.
struct program_parts {
    program_parts(const std::string& result_file, const std::string& detail_file, const std::string& engine,
                  run_context& ctx)
        : engine_path(engine), sink(result_file, detail_file),
          parts{store,
                [this, &ctx](const std::vector<std::string>& words) { return search::start_engine(engine_path, ctx, words); },
                sink, &progress} {}
    program_parts(const program_parts&) = delete;
    program_parts& operator=(const program_parts&) = delete;
    std::string engine_path;
    work_store store;
    table_sink sink;
    progress_shown progress;
    tarvel::search::parts parts;
};

}  // namespace tarvel::driver
