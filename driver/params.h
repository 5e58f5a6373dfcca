// Run parameter file (KEY = VALUE lines of search conditions), completion of the run
// settings with their defaults, the settings report and the start-up texts.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "settings.h"

// Errors and warnings found in one run parameter file.
struct param_counts {
    int errors = 0;
    int warnings = 0;
};

// Reads the next line of `in` into `line`, at most `limit` characters: the line end
// ("\n") is kept when it fits; the rest of a longer line is left for the next call.
// Returns false at the end of the input (or on a read fault) when nothing was read.
bool read_line(std::FILE* in, std::string& line, std::size_t limit);

// Reads the run parameter file `in` to its end, line by line, and stores every
// accepted value in `s`. Each fault and each replaced value is reported on `out`
// as one line naming the line number (and, for faults, `path` as given). A read
// fault of `in` is reported and counted as one error. Never ends the process.
param_counts read_params(std::FILE* in, const std::string& path, run_settings& s,
                         std::FILE* out);

// Opens `path` and reads it with read_params. Returns no value, after printing the
// fault on `out`, when the file cannot be opened.
std::optional<param_counts> read_param_file(const std::string& path, run_settings& s,
                                            std::FILE* out);

// Fills the settings that the run parameter file left open with their defaults,
// printing a message for each, and returns the result file name: `result_arg` (the
// second argument) when given, else the Out_File value, else the default.
std::string complete_settings(run_settings& s, const std::string* result_arg,
                              std::FILE* out);

// The orbit direction as shown to the user: "A", "D", "A and D" when both
// directions are selected, "" when unset.
const char* direction_text(int a_d);

// The five settings report lines (RSP, Center_Fram, Opr_Mode, TBL_No, A/D), each
// ending in "\n", as printed at the start of classes ALL and M.
std::string settings_report(const run_settings& s);
void print_settings_report(const run_settings& s);

// The usage text of the driver.
void print_usage(std::FILE* out);

// The start message for one or two arguments (the run parameter file and the
// optional result file).
void print_start(std::FILE* out, const std::string& param_file, const std::string* result_arg);
