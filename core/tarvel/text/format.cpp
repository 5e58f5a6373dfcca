#include "tarvel/text/format.h"

#include <cstdio>

namespace tarvel {

void append_vformat(std::string& out, const char* fmt, std::va_list args) {
    // Measure on a copy of the arguments, then print into the grown string
    // (vsnprintf writes its terminating zero one past the text; it is cut off).
    std::va_list measure;
    va_copy(measure, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (n <= 0) return;
    const std::size_t old = out.size();
    const auto length = static_cast<std::size_t>(n);
    out.resize(old + length + 1);
    std::vsnprintf(out.data() + old, length + 1, fmt, args);
    out.resize(old + length);
}

void append_format(std::string& out, const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    append_vformat(out, fmt, args);
    va_end(args);
}

std::string vformat_text(const char* fmt, std::va_list args) {
    std::string out;
    append_vformat(out, fmt, args);
    return out;
}

std::string format_text(const char* fmt, ...) {
    std::string out;
    std::va_list args;
    va_start(args, fmt);
    append_vformat(out, fmt, args);
    va_end(args);
    return out;
}

}  // namespace tarvel
