// The engine's one way to give up: a line on standard output, exit status 1.
#pragma once

// Prints the message (a printf format and its arguments) on standard output and
// ends the engine with exit status 1.
[[noreturn]] void engine_stop(const char* format, ...) __attribute__((format(printf, 1, 2)));
