// Opening the files a program reads, the one home of it for every reader: only a
// regular file is read (a directory, device, FIFO or socket is refused before a byte
// is read, and a FIFO never blocks the open), and a whole-file read stops at a
// stated limit instead of following a file that never ends. Also whether an output
// names one of the inputs.
#pragma once

#include <cstddef>
#include <string>

#include "tarvel/text/line_reader.h"

namespace tarvel {

// Why an input file could not be read.
enum class input_status {
    ok,
    missing,      // it could not be opened (no such file, no permission, ...)
    not_regular,  // a directory, device, FIFO or socket
    too_large,    // longer than the limit given
    read_failed,  // a read error
};

// The sentence that names a status, for a message ("is a directory or device" ...).
const char* input_status_text(input_status status);

// Opens `path` for reading when it is a regular file (links followed). Returns the
// stream, or null with `status` saying why.
file_ptr open_input_file(const std::string& path, input_status& status);

// Reads the whole regular file `path` into `text`, at most `max_bytes` bytes.
input_status read_input_file(const std::string& path, std::size_t max_bytes, std::string& text);

// True when the two paths name the same file, whether or not it exists yet: the
// same text, one existing file reached by both, or the same name once links
// (dangling ones too), "." and ".." are resolved. An output checked against its
// inputs with it can never be written over one of them.
bool same_file(const std::string& a, const std::string& b);

}  // namespace tarvel
