// Stage 1, run settings: the command line, the run parameter file (KEY = VALUE
// lines of search conditions), the settings' defaults and their report.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tarvel/run/settings.h"
#include "tarvel/run/report.h"

namespace tarvel::driver {

// Errors and warnings found in one run parameter file.
struct param_counts {
    int errors = 0;
    int warnings = 0;
};

// Reads the run parameter file `in` to its end, line by line, and stores every
// accepted value in `s`. Each fault and each replaced value is reported on `out`
// as one line naming the line number (and, for faults, `path` as given). A read
// fault of `in` is reported and counted as one error.
param_counts read_params(std::FILE* in, const std::string& path, run_settings& s, message_sink& out);

// Fills the settings that the run parameter file left open with their defaults,
// reporting each, and returns the result file name: `result_arg` (the second
// argument) when given, else the Out_File value, else the default.
std::string complete_settings(run_settings& s, const std::string* result_arg, message_sink& out);

// The geometry as the run parameter file writes it: "FIXED_LOOK" or "ZERO_DOPPLER".
const char* geometry_text(tarvel::look_geometry g);

// The lines that follow the settings report for the run options the run
// parameter file sets: "Geometry" when the key is given, "Out_Detail" and
// "Out_Footprints" when they name a file; nothing otherwise, so a run without them
// reports as before.
std::string options_report(const run_settings& s);

// The usage text of the driver.
std::string usage_text();

// The command line of one run: the run parameter file and the result file
// argument, each given or not.
struct command_line {
    std::optional<std::string> param_file;
    std::optional<std::string> result_arg;
};

// Checks the arguments (program name excluded). Throws driver_error with the
// usage text for more than two, and for an argument longer than the settings
// hold.
command_line parse_command_line(const std::vector<std::string>& args);

// The start message naming the arguments; nothing for a run without arguments.
void report_start(const command_line& cl, message_sink& out);

// The settings of a run and its result file name, read from the run parameter
// file and completed (class AUTO without one). Throws driver_error when the file
// cannot be opened or holds errors.
struct settings_and_result {
    run_settings settings;
    std::string result_file;
};
settings_and_result read_run_settings(const command_line& cl, message_sink& out);

}  // namespace tarvel::driver
