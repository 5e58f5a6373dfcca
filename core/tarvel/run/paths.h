// The fixed names of a search run (the driver's): every path is relative to the
// directory in which the run starts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvel {

inline constexpr char work_dir[] = "./work";
inline constexpr char DELIMETER_CHAR[] = "/";
inline constexpr char INVENTRY_DEFAULT_DIR[] = "./inventry";
inline constexpr char RESULT_DEFAULT_FILE[] = "./result.txt";
inline constexpr char INVENTRY_LIST[] = "./work/inventry.lst";
inline constexpr char COMPUTE_CMD[] = "./lib/Tarvel_core";
inline constexpr char ONDREL_TABLE_FILE[] = "./lib/ondrel_table.dat";
// The listing command shown in messages.
inline constexpr char LS_CMD[] = "ls";

// Suffixes of the two per-scene files and of a pair log file.
inline constexpr char SUMMARY_SUFFIX[] = "_cmp.dat";
inline constexpr char STATE_SUFFIX[] = "_prm.dat";
inline constexpr char LOG_SUFFIX[] = ".log";

// Arguments, settings and paths hold at most this many characters.
inline constexpr std::size_t k_text_max = 255;

// A per-scene file in the work directory: work_dir, "/", the id and the suffix.
inline std::string scene_file_path(std::string_view scene_id, const char* suffix) {
    std::string path(work_dir);
    path += DELIMETER_CHAR;
    path += scene_id;
    path += suffix;
    return path;
}

// The pair log file name in the work directory: master id, "-", slave id, ".log".
inline std::string pair_log_name(std::string_view master_id, std::string_view slave_id) {
    std::string name(master_id);
    name += '-';
    name += slave_id;
    name += LOG_SUFFIX;
    return name;
}

inline std::string pair_log_path(std::string_view master_id, std::string_view slave_id) {
    return std::string(work_dir) + DELIMETER_CHAR + pair_log_name(master_id, slave_id);
}

}  // namespace tarvel
