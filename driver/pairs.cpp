/*
 * Runs the engine over pairs of target scenes and collects one result row for each.
 * run_pairs_plain empties the result file, chooses the pairs by class, and hands each to run_pair,
 * which runs the engine and has PrintResult take the log into the result file. The row number is
 * shared through pair_run and rises from 1. The scene list must stay filled until remove_run_files
 * has run, since the file names are built from it.
 */
#include "pairs.h"
#include "progress.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "compare.h"
#include "engine_run.h"
#include "result.h"
#include "settings.h"
#include "targets.h"


namespace {

// What the pair runs of one driver run share.
struct pair_run {
    const std::string& result_file;
    int count = 1;  // number of the next result row
};

// Runs the engine for one pair and appends its result row; a failed engine run
// ends the driver with status 1.
void run_pair(pair_run& run, const std::string& master_id, const std::string& slave_id,
              const std::string& command, const std::string& log_path) {
    const std::string master_state = scene_file_path(master_id, "_prm.dat");
    const std::string slave_state = scene_file_path(slave_id, "_prm.dat");
    // The engine gets the two state files and the log path as separate arguments; the command text
    // serves only for messages.
    if (!run_engine(COMPUTE_CMD, master_state, slave_state, log_path)) {
        std::printf(pairs_msg::pairs_exec_fail, command.c_str());
        target_clear();
        driver_exit(1);
    }
    if (PrintResult(&run.count, run.result_file, log_path, master_id, slave_id) != 0) {
        driver_exit(1);
    }
    // Counted only after PrintResult succeeds, so a row number is used up by a written row alone.
    ++run.count;
    progress_step();
}

std::string pair_command(const std::string& master_id, const std::string& slave_id,
                         const std::string& log_path) {
    return engine_command_text(scene_file_path(master_id, "_prm.dat"),
                               scene_file_path(slave_id, "_prm.dat"), log_path);
}

}  // namespace

std::string pair_log_path(const std::string& master_id, const std::string& slave_id) {
    return std::string(work_dir) + DELIMETER_CHAR + master_id + "-" + slave_id + ".log";
}

void remove_run_files() {
    // The count is kept apart from the list, so it is clamped to the list's size before it serves
    // as an index; a negative count gives no passes.
    const int targets = std::clamp(target_scene_num, 0, static_cast<int>(target_scene.size()));
    for (int i = 0; i < targets; ++i) {
        const std::string& id = target_scene[static_cast<std::size_t>(i)];
        // Results of remove are ignored, so a file that does not exist does not stop the cleanup.
        // Pair logs are not among the files removed here.
        std::remove(scene_file_path(id, "_cmp.dat").c_str());
        std::remove(scene_file_path(id, "_prm.dat").c_str());
    }
    std::remove(INVENTRY_LIST);
}

void run_pairs_plain(const std::string& result_file) {
    const int targets = std::clamp(target_scene_num, 0, static_cast<int>(target_scene.size()));
    const auto id = [](int i) -> const std::string& {
        return target_scene[static_cast<std::size_t>(i)];
    };
    std::printf(pairs_msg::pairs_count, target_scene_num);

    // Emptied directly; a failure shows when the first row cannot be written.
    { const std::ofstream emptied(result_file, std::ios::out | std::ios::trunc); }

    pair_run run{result_file};
    progress_start(0);  // the pairs are found as they go: no total
    if (settings.com_class == CLASS_M) {
        const std::string& master_id = settings.scene_id;
        for (int j = 0; j < targets; ++j) {
            // The master is itself one of the targets and must not be paired with itself. In this
            // class neither the match test nor the date test applies, and the master always comes
            // first.
            if (j == master_index) continue;
            const std::string log_path = pair_log_path(master_id, id(j));
            const std::string command = pair_command(master_id, id(j), log_path);
            std::printf(pairs_msg::pairs_cmd, command.c_str());
            std::printf(pairs_msg::pairs_calc, master_id.c_str(), id(j).c_str());
            run_pair(run, master_id, id(j), command, log_path);
        }
    } else {
        for (int i = 0; i < targets; ++i) {
            for (int j = 0; j < targets; ++j) {
                if (j == i) continue;
                // The match test is made for CLASS_AUTO only; other classes reaching this branch
                // go straight to the dates.
                if (settings.com_class == CLASS_AUTO && is_scene_matched(id(i), id(j)) == 0) {
                    continue;
                }
                const long date_i = get_scene_date(id(i));
                const long date_j = get_scene_date(id(j));
                // The loops visit each pair in both orders, and this test keeps the one whose
                // first scene is not the earlier. With A dated 9 and B dated 5, A-B is run and B-A
                // is skipped; equal dates let both orders through.
                if (date_j > date_i) continue;
                const std::string log_path = pair_log_path(id(i), id(j));
                std::printf(pairs_msg::pairs_calc, id(i).c_str(), id(j).c_str());
                run_pair(run, id(i), id(j), pair_command(id(i), id(j), log_path), log_path);
            }
        }
    }

    progress_clear();
    remove_run_files();
    std::printf(pairs_msg::pairs_finished);
    driver_exit(0);
}
