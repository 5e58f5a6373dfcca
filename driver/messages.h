// Every text that the pair search driver itself prints: its usage, the run parameter
// file's faults and defaults, the end of a run. The texts of the search it runs are in
// tarvel/run/messages.h. Each is a printf format, checked by the compiler where it is
// used.
#pragma once

namespace tarvel {

namespace msg {

// ---- Start-up: command line and run parameter file ----
inline constexpr char usage[] =
    "Usage : Tarvel [param-file [ result-file ]]\n"
    "        if result-file is not specified,\n"
    "        save the result to file %s\n"
    "        if no argument is specified,\n"
    "        compute for all scene-IDs in inventry files\n"
    "        of folder '%s'\n";
inline constexpr char start_1[] = "MESSAGE : start with argument(s) %s\n";
inline constexpr char start_2[] = "MESSAGE : start with argument(s) %s %s\n";
inline constexpr char too_long_argument[] =
    "ERROR : argument longer than %zu characters is not accepted : '%s'\n";

inline constexpr char param_no_equal[] = "ERROR : no '=' at line %d in file '%s'\n";
inline constexpr char param_no_key[] = "ERROR : no KEY at line %d in file '%s'\n";
inline constexpr char param_unbalanced[] = "ERROR : unbalanced quotation <%c> at line %d in file '%s'\n";
inline constexpr char param_unknown_key[] = "ERROR : unknown KEY '%s' is specified at line %d in file '%s'\n";
inline constexpr char param_unknown_class[] =
    "ERROR : unknown Com_Class = '%s' is specified at line %d in file '%s'\n";
inline constexpr char param_unknown_ad[] =
    "ERROR : unknown A/D = '%s' is specified at line %d in file '%s'\n";
inline constexpr char param_unknown_geometry[] =
    "ERROR : unknown Geometry = '%s' is specified at line %d in file '%s'\n";
inline constexpr char param_replaced[] = "WARNING : %s = '%s' is replaced by  '%s' at line %d\n";
inline constexpr char param_errors[] = "MESSAGE : %d error(s) in file '%s'\n";
inline constexpr char param_warnings[] = "MESSAGE : %d warning(s) in file '%s'\n";

inline constexpr char default_inventry[] = "MESSAGE : Inventry_Dir is set to directory '%s'\n";
inline constexpr char out_file_arg[] = "MESSAGE : Out_File is set to %s\n";
inline constexpr char out_file_default[] = "MESSAGE : Out_File is set to '%s'\n";
inline constexpr char default_class[] = "MESSAGE : Com_Class is set to ALL\n";
inline constexpr char default_ad[] = "MESSAGE : A/D is set to A and D\n";
// Shown after those lines only when the run parameter file sets them.
inline constexpr char report_geometry[] = "MESSAGE : Geometry    = %s\n";
inline constexpr char report_out_detail[] = "MESSAGE : Out_Detail  = %s\n";
inline constexpr char report_out_footprints[] = "MESSAGE : Out_Footprints = %s\n";

// ---- The end of a run, --version and --help ----
inline constexpr char files_kept[] =
    "WARNING : the files of this run are kept in %s for inspection; "
    "later runs pass its scenes over until they are removed\n";
inline constexpr char interrupted[] = "ERROR : interrupted by %s : %lld row(s) written to '%s'\n";
inline constexpr char version[] = "Tarvel %s\n";
inline constexpr char help[] =
    "Searches a catalogue of Ondrel scenes for interferometric pairs and writes one row\n"
    "per pair, with its parallel and perpendicular baseline, to the result table.\n"
    "Without arguments every catalogued scene is paired with the others of its track\n"
    "(class AUTO); a run parameter file selects class ALL or M and its conditions.\n"
    "Works in ./work, one run at a time; runs ./lib/Tarvel_core and reads\n"
    "./lib/ondrel_table.dat (with Out_Detail also ./lib/sensor_table.dat).\n"
    "        --help     show this text\n"
    "        --version  show the version\n";

// ---- Scene files of the work directory ----
inline constexpr char scene_file_create_failed[] = "ERROR : cannot open file(%d) %s\n";
inline constexpr char scene_file_write_failed[] = "ERROR : cannot write file(%d) %s\n";

// ---- Detail table ----
inline constexpr char detail_names_result[] = "ERROR : Out_Detail = '%s' names the result file\n";

// ---- Footprint table ----
inline constexpr char footprints_name_table[] = "ERROR : Out_Footprints = '%s' names the %s\n";
inline constexpr char footprints_not_written[] = "ERROR : cannot write the footprint table '%s'\n";
inline constexpr char footprints_written[] = "MESSAGE : footprint table '%s' : %zu scenes, %zu footprints\n";

}  // namespace msg

}  // namespace tarvel
