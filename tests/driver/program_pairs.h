// The program's pair runs of a target table made by a test, into ./work: the
// program's parts (driver/run/program_parts.h) with the engine at `engine` started as
// a process, the rows into the result table `result_file` and, with a `detail_file`
// (and options.figures), the detail table. Returns the rows written; errors, stops
// and messages as in a run of the program.
#pragma once

#include <memory>
#include <string>

#include "driver/run/program_parts.h"
#include "tarvel/run/paths.h"
#include "tarvel/search/pair_runs.h"

inline long long run_program_pairs(const tarvel::search::target_table& table, const std::string& result_file,
                                   tarvel::run_context& ctx, const std::string& engine = tarvel::COMPUTE_CMD,
                                   const tarvel::search::pair_options& options = {},
                                   const std::string& detail_file = {}) {
    tarvel::driver::program_parts program(result_file, detail_file, engine, ctx);
    const std::unique_ptr<tarvel::search::engine_client> client =
        tarvel::search::start_engine(engine, ctx, tarvel::search::engine_option_words(options));
    return tarvel::search::run_pairs(table, program.store, *client, program.sink, ctx, options, &program.progress);
}
