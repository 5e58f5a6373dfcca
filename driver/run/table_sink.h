// The program's pair sink: each pair as one row of the result table and, when
// asked for, one row of the detail table, both written in blocks by the one
// result writer; a row that either table cannot take whole is taken back from
// both, so the two tables always hold the same whole rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/result/result_writer.h"
#include "tarvel/search/pair_sink.h"

namespace tarvel::driver {

class table_sink final : public search::pair_sink {
public:
    // `detail_file` empty: no detail table.
    table_sink(const std::string& result_file, const std::string& detail_file);

    void open(long long planned) override;
    std::optional<std::string> add(const search::pair_record& pair) override;
    std::size_t pending() const override { return writer_.pending(); }
    std::optional<failure> commit() override;

private:
    // The pieces of the result row that depend on one scene, made the first time
    // the scene is in a row.
    struct scene_text {
        std::string track, time, block;
    };
    const scene_text& text_of(const search::scene_values& scene);

    result_writer writer_;
    std::optional<result_writer> detail_;
    std::vector<std::optional<scene_text>> scenes_;  // by slot
    std::string row_, detail_text_;
};

}  // namespace tarvel::driver
