// The one base of every failure that ends a program: the message that says why
// (whole lines, exactly as printed) and the exit status the program ends with.
// The engine's, the driver's and the import's errors derive from it; only a
// program's entry point prints the message and ends the process.
#pragma once

#include <stdexcept>
#include <string>

namespace tarvel {

class status_error : public std::runtime_error {
public:
    status_error(const std::string& message, int status) : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

}  // namespace tarvel
