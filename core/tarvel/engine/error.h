// The engine's failures. Whatever goes wrong inside the engine throws an
// engine_error carrying the exact text to print and the exit status; only the
// entry points (the single-pair run and the batch loop) print it and end.
#pragma once

#include <string>

#include "tarvel/text/status_error.h"

namespace tarvel::engine {

class engine_error : public status_error {
public:
    explicit engine_error(std::string text, int status = 1) : status_error(text, status), text_(std::move(text)) {}

    // The complete text, line ends included, exactly as it is printed (on standard
    // output, where the driver's pair log keeps it).
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Throws an engine_error with exit status 1 whose text is the formatted message.
[[noreturn]] void engine_fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints the error's text on standard output and flushes it; returns the exit
// status the engine ends with.
int report(const engine_error& error);

}  // namespace tarvel::engine
