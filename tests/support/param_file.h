// A run parameter file read by path, for the driver's tests (the driver itself opens
// the file through its run settings): opens `path` and reads it with read_params.
// No value, after the fault is reported on `out`, when the file cannot be opened.
// Only tests that link driver_core include it.
#pragma once

#include <optional>
#include <string>

#include "driver/settings/params.h"
#include "tarvel/run/messages.h"
#include "tarvel/run/text.h"
#include "tests/support/core_names.h"

namespace testsupport {

inline std::optional<param_counts> read_param_file(const std::string& path, run_settings& s, message_sink& out) {
    const file_ptr in(std::fopen(path.c_str(), "r"));
    if (!in) {
        say(out, msg::cannot_open_quoted, path.c_str());
        return std::nullopt;
    }
    return read_params(in.get(), path, s, out);
}

}  // namespace testsupport
