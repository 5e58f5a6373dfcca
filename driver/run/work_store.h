// The program's scene store: the scene files of the targets and the pair log files
// as files in the work directory ./work, the inventory listed into the inventory
// list file there, scenes left over from an earlier run found, and the run's files
// removed at its end. Each scene file is written with one open, one write and one
// close, by its name in the open work directory.
#pragma once

#include <string>
#include <unordered_set>

#include "tarvel/search/scene_store.h"
#include "tarvel/text/file_descriptor.h"

namespace tarvel::driver {

class work_store final : public search::scene_store {
public:
    std::vector<std::string> list_inventory(const std::string& dir, run_context& ctx) override;
    std::unordered_set<std::string> left_over_scenes() override;
    bool needs_states() const override { return false; }
    void keep(const search::target_files& files, run_context& ctx) override;
    std::optional<scene_summary> read_summary(const std::string& path) override;
    void remove_scenes(const search::target_table& table) override;
    void finish(const search::target_table& table) override;
    void start_pairs() override;
    void keep_log(const std::string& path, const std::string& text) override;
    bool settle_log(std::string_view master_id, std::string_view slave_id, const search::engine_reply& reply,
                    const std::function<std::string()>& output, run_context& ctx) override;

private:
    // The work directory, opened once: the scene files are made and removed by their
    // names in it. False when it cannot be opened (errno says why).
    bool open_directory();

    tarvel::unique_fd dir_;
    // Names in the work directory that end with ".log" before the pair runs start.
    std::unordered_set<std::string> taken_logs_;
};

}  // namespace tarvel::driver
