#include "driver_main.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "pairs.h"
#include "params.h"
#include "selection.h"
#include "settings.h"
#include "term.h"

namespace {

namespace msg {
inline constexpr char too_long_argument[] =
    "ERROR : argument longer than %zu characters is not accepted : '%s'\n";
inline constexpr char errors[] = "MESSAGE : %d error(s) in file '%s'\n";
inline constexpr char warnings[] = "MESSAGE : %d warning(s) in file '%s'\n";
inline constexpr char scene_id_neglected[] =
    "WARNING : Scene_ID = '%s' is neglected in Com_Class = ALL\n";
}  // namespace msg

// The most arguments the driver takes: the run parameter file and the result file.
constexpr int k_max_args = 2;

// Creates the work directory (with any missing parents). The outcome is not
// checked here: a directory that cannot be made shows when the first scene file
// cannot be created.
void make_work_dir() {
    std::error_code ec;
    std::filesystem::create_directories(work_dir, ec);
}

}  // namespace

int driver_main(int argc, char** argv) {
    if (argc - 1 > k_max_args) {
        print_usage(stdout);
        driver_exit(1);
    }
    // A path cut to the buffer size would read or overwrite the wrong file.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() > k_text_max) {
            std::printf(msg::too_long_argument, k_text_max, arg.c_str());
            driver_exit(1);
        }
    }

    std::optional<std::string> param_file;
    std::optional<std::string> result_arg;
    if (argc >= 2) param_file = argv[1];
    if (argc >= 3) result_arg = argv[2];
    if (param_file) print_start(stdout, *param_file, result_arg ? &*result_arg : nullptr);

    make_work_dir();

    std::string result_file;
    if (!param_file) {
        // Class AUTO: no run parameter file, no term conditions, no row conditions.
        settings.inventry_dir = INVENTRY_DEFAULT_DIR;
        result_file = RESULT_DEFAULT_FILE;
        settings.com_class = CLASS_AUTO;
    } else {
        const std::optional<param_counts> counts = read_param_file(*param_file, settings, stdout);
        if (!counts) driver_exit(1);
        if (counts->errors != 0) {
            std::printf(msg::errors, counts->errors, param_file->c_str());
            driver_exit(1);
        }
        if (counts->warnings != 0) std::printf(msg::warnings, counts->warnings, param_file->c_str());

        result_file = complete_settings(settings, result_arg ? &*result_arg : nullptr, stdout);
        term_setup(settings);
        if (settings.com_class == CLASS_ALL && !settings.scene_id.empty())
            std::printf(msg::scene_id_neglected, settings.scene_id.c_str());
    }

    select_targets();
    run_pairs(result_file);
}
