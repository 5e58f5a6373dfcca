// Where the search keeps the two scene files of every target (the scene summary
// file and the scene state file, named as in the work directory) and the pair log
// files: the caller's choice. The program keeps them as files in ./work
// (driver/run/work_store.h); callers in process keep them in memory
// (memory_scene_store), so that nothing is read from or written into ./work.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tarvel/io/result_rows.h"
#include "tarvel/run/run_context.h"
#include "tarvel/search/engine_client.h"
#include "tarvel/search/scene_files.h"
#include "tarvel/search/target_table.h"

namespace tarvel::search {

// The two files of one target: their paths and the values of the inventory row they
// are written from (scene_files.h); the row's texts are valid during keep() only.
struct target_files {
    const std::string& summary_path;
    const std::string& state_path;
    long date;
    const tarvel::catalogue_clock& time;
    const scene_row& row;
};

class scene_store {
public:
    virtual ~scene_store() = default;

    // The catalogue files of the inventory directory `dir`, in reading order.
    // Throws driver_error when the directory cannot be listed.
    virtual std::vector<std::string> list_inventory(const std::string& dir, run_context& ctx) = 0;
    // The scenes whose summary file is there before the selection: left from an
    // earlier run.
    virtual std::unordered_set<std::string> left_over_scenes() = 0;
    // Whether the targets carry the states of their scene state files (the engine in
    // process reads no file); the program's engine reads the files.
    virtual bool needs_states() const = 0;
    // Keeps the two files of one target. Throws driver_error when they cannot be kept.
    virtual void keep(const target_files& files, run_context& ctx) = 0;
    // The scene summary file `path` as the result rows read it; none when it is not there.
    virtual std::optional<scene_summary> read_summary(const std::string& path) = 0;
    // Removes the two files of every target of `table`.
    virtual void remove_scenes(const target_table& table) = 0;
    // The clean-up of a finished run: every target's files, the inventory list.
    virtual void finish(const target_table& table) = 0;

    // Pair log files. Called once before the first pair.
    virtual void start_pairs() = 0;
    // Keeps `text`, what the engine printed for a pair that failed, in the pair
    // log file `path` for a look.
    virtual void keep_log(const std::string& path, const std::string& text) = 0;
    // Settles the pair log file of a computed pair (master and slave by their ids):
    // removes what an engine process wrote; where the name is taken in the work
    // directory, writes there what the engine printed (`output()`), as an engine run
    // for the pair alone would. False when it cannot be written.
    virtual bool settle_log(std::string_view master_id, std::string_view slave_id, const engine_reply& reply,
                            const std::function<std::string()>& output, run_context& ctx) = 0;
};

// No scene files: for callers in process, which take every value of a target from the
// target table. The inventory listed without the list file, no left over scene, no
// pair log file.
class memory_scene_store : public scene_store {
public:
    std::vector<std::string> list_inventory(const std::string& dir, run_context& ctx) override;
    std::unordered_set<std::string> left_over_scenes() override { return {}; }
    bool needs_states() const override { return true; }
    void keep(const target_files&, run_context&) override {}
    // Only the targets' summaries would be kept, and the target table holds them.
    std::optional<scene_summary> read_summary(const std::string&) override { return std::nullopt; }
    void remove_scenes(const target_table&) override {}
    void finish(const target_table&) override {}
    void start_pairs() override {}
    void keep_log(const std::string&, const std::string&) override {}
    bool settle_log(std::string_view, std::string_view, const engine_reply&, const std::function<std::string()>&,
                    run_context&) override {
        return true;
    }
};

}  // namespace tarvel::search
