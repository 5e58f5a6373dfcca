// Options of a pair run, on the command line before the two files and in the
// option field of a batch request:
//   --geometry=fixed_look | --geometry=zero_doppler   how the look geometry is taken
//   --figures                                          print slant range, look and incidence angle
// Each at most once; anything else is an argument error.
#pragma once

#include <string>
#include <string_view>

#include "tarvel/engine/error.h"
#include "tarvel/engine/tarvel1.h"

namespace tarvel::engine {

struct run_options {
    look_geometry geo = look_geometry::fixed_look;
    bool geometry_given = false;
    bool figures = false;
    bool values = false;  // a batch request's --values: the reply holds the numbers
};

// Reads one option word into `options`, which holds those read before; false for
// a word that is not an option or repeats one.
bool read_option(std::string_view word, run_options& options);

// Reads a batch request's option field: option words separated by single blanks,
// or nothing; --values is an option word there. False when any word is not an
// option, repeats one or is empty.
bool read_option_field(std::string_view field, run_options& options);

// The text a pair run prints: the two baselines as "%f" lines, then with
// --figures the three figures as "%f" lines.
std::string result_text(const pair_result& result, const run_options& options);

// The argument error: "argument error" and the usage line for `program`.
engine_error argument_error(const char* program);

}  // namespace tarvel::engine
