// Fixed names and run settings of the pair search driver.
#pragma once

#include <cstddef>
#include <string>

// Paths, all relative to the directory in which the driver starts.
inline constexpr char work_dir[] = "./work";
inline constexpr char DELIMETER_CHAR[] = "/";
inline constexpr char INVENTRY_DEFAULT_DIR[] = "./inventry";
inline constexpr char RESULT_DEFAULT_FILE[] = "./result.txt";
inline constexpr char INVENTRY_LIST[] = "./work/inventry.lst";
inline constexpr char COMPUTE_CMD[] = "./lib/Tarvel_core";
inline constexpr char ONDREL_TABLE_FILE[] = "./lib/ondrel_table.dat";

// Texts and paths hold at most this many characters.
inline constexpr std::size_t k_text_max = 255;

// Comparison class.
enum : int { CLASS_UNSET = -1, CLASS_ALL = 0, CLASS_M = 1, CLASS_AUTO = 2 };
// Orbit direction selection.
enum : int { AD_UNSET = -1, AD_ASCENDING = 0, AD_DESCENDING = 1, AD_BOTH = 2 };

// Search conditions of one run: filled at start-up from the run parameter file
// and its defaults, and in class M partly replaced by the master scene's row.
struct run_settings {
    std::string inventry_dir;
    std::string out_file;
    std::string scene_id;
    std::string rsp;
    std::string center_fram;
    std::string opr_mode;
    std::string tbl_no;
    std::string termcont_st;
    std::string termcont_ed;
    std::string termseasony;
    std::string termseasond;
    int com_class = CLASS_UNSET;
    int a_d = AD_UNSET;
};

// The settings of this process's run.
extern run_settings settings;

// A per-scene file in the work directory: work_dir, "/", the id and the suffix
// ("_cmp.dat" for the scene summary file, "_prm.dat" for the scene state file).
inline std::string scene_file_path(const std::string& scene_id, const char* suffix) {
    return std::string(work_dir) + DELIMETER_CHAR + scene_id + suffix;
}

// Ends the driver with `status`, after flushing standard output.
[[noreturn]] void driver_exit(int status);
