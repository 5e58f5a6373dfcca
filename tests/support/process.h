// Running a built program in a directory of its own and collecting what it did.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct run_result {
    int exit_code = -1;    // exit status when the program exited, else -1
    int term_signal = 0;   // the signal that ended it, else 0
    std::string out;       // everything written to standard output
    std::string err;       // everything written to standard error
};

// Runs `exe` with `args` (argument 0 is `exe` itself unless `argv0` is given)
// in directory `cwd`, feeding `input` to its standard input.
run_result run_program(const std::filesystem::path& cwd, const std::string& exe,
                       const std::vector<std::string>& args, const std::string& input = {},
                       const std::string& argv0 = {});

}  // namespace testsupport
