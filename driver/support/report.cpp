/*
 * Formats printf-style arguments into one string, then hands it to a message sink in a single
 * write or throws it as a driver_error; the file sink passes text to a C stream.
 */
#include "driver/support/report.h"

#include <cstdarg>

void say(message_sink& out, const char* fmt, ...) {
    std::string text;
    std::va_list args;
    va_start(args, fmt);
    tarvel::append_vformat(text, fmt, args);
    va_end(args);
    out.write(text);
}

void fail(const char* fmt, ...) {
    std::string text;
    std::va_list args;
    va_start(args, fmt);
    tarvel::append_vformat(text, fmt, args);
    va_end(args);
    throw driver_error(text, 1);
}

void file_sink::write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), out_); }

void file_sink::flush() { std::fflush(out_); }
