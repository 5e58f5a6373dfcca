// The engine's output on standard output, and its one way to give up.
#pragma once

#include <string>

// Prints on standard output (printf format). Inside a batch frame the text is
// collected for the frame instead.
void engine_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints the message like engine_print and ends the engine with exit status 1
// (inside a batch frame, after sending the frame with status 1).
[[noreturn]] void engine_stop(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Batch frames: everything printed between frame_begin() and frame_end() goes out
// as one frame "<status> <length>\n<text>" on standard output.
void frame_begin();
void frame_end(int status);
