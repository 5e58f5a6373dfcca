#include "driver/support/report.h"

#include <cstdarg>

namespace {

__attribute__((format(printf, 2, 0))) void append_vformat(std::string& out, const char* fmt, std::va_list args) {
    char small[512];
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
    } else if (n > 0) {
        const std::size_t old = out.size();
        out.resize(old + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data() + old, static_cast<std::size_t>(n) + 1, fmt, again);
        out.resize(old + static_cast<std::size_t>(n));
    }
    va_end(again);
}

}  // namespace

void append_format(std::string& out, const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    append_vformat(out, fmt, args);
    va_end(args);
}

std::string format_text(const char* fmt, ...) {
    std::string out;
    std::va_list args;
    va_start(args, fmt);
    append_vformat(out, fmt, args);
    va_end(args);
    return out;
}

void say(message_sink& out, const char* fmt, ...) {
    std::string text;
    std::va_list args;
    va_start(args, fmt);
    append_vformat(text, fmt, args);
    va_end(args);
    out.write(text);
}

void fail(const char* fmt, ...) {
    std::string text;
    std::va_list args;
    va_start(args, fmt);
    append_vformat(text, fmt, args);
    va_end(args);
    throw driver_error(text, 1);
}

void file_sink::write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), out_); }

void file_sink::flush() { std::fflush(out_); }
