// An error that ends the run: its one-line message (with the line end) and the exit
// status. Only the program's entry point prints it and ends the process.
#pragma once

#include <stdexcept>
#include <string>

namespace tarvel::archive {

class import_error : public std::runtime_error {
public:
    import_error(std::string line, int status) : std::runtime_error(std::move(line)), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// An import_error with a message made from a printf format checked by the compiler.
[[noreturn]] __attribute__((format(printf, 2, 3))) void fail(int status, const char* fmt, ...);

}  // namespace tarvel::archive
