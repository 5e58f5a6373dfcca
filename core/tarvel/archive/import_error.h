// An error that ends the run: its one-line message (with the line end) and the exit
// status. Only the program's entry point prints it and ends the process.
#pragma once

#include <string>

#include "tarvel/text/status_error.h"

namespace tarvel::archive {

class import_error : public status_error {
public:
    using status_error::status_error;
};

// An import_error with a message made from a printf format checked by the compiler.
[[noreturn]] __attribute__((format(printf, 2, 3))) void fail_import(int status, const char* fmt, ...);

}  // namespace tarvel::archive
