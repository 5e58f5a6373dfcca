// The engine's failures. Whatever goes wrong inside the engine throws an
// engine_error carrying the exact text to print and the exit status; only the
// entry points (the single-pair run and the batch loop) print it and end.
#pragma once

#include <stdexcept>
#include <string>

namespace tarvel::engine {

class engine_error : public std::runtime_error {
public:
    explicit engine_error(std::string text, int status = 1)
        : std::runtime_error(text), text_(std::move(text)), status_(status) {}

    // The complete text, line ends included, exactly as it is printed (on standard
    // output, where the driver's pair log keeps it).
    const std::string& text() const { return text_; }
    int status() const { return status_; }

private:
    std::string text_;
    int status_;
};

// Throws an engine_error with exit status 1 whose text is the formatted message.
[[noreturn]] void engine_fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints the error's text on standard output and flushes it; returns the exit
// status the engine ends with.
int report(const engine_error& error);

}  // namespace tarvel::engine
