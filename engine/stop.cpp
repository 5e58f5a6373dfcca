#include "stop.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

struct output_state {
    bool in_frame = false;
    std::string frame;
};
output_state out;

void vprint(const char* format, std::va_list args) {
    if (!out.in_frame) {
        std::vfprintf(stdout, format, args);
        return;
    }
    std::va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return;
    const std::size_t old = out.frame.size();
    out.frame.resize(old + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.frame.data() + old, static_cast<std::size_t>(n) + 1, format, args);
    out.frame.resize(old + static_cast<std::size_t>(n));
}

}  // namespace

void engine_print(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vprint(format, args);
    va_end(args);
}

void engine_stop(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vprint(format, args);
    va_end(args);
    if (out.in_frame) frame_end(1);
    std::fflush(stdout);
    std::exit(1);
}

void frame_begin() {
    out.in_frame = true;
    out.frame.clear();
}

void frame_end(int status) {
    out.in_frame = false;
    std::fprintf(stdout, "%d %zu\n", status, out.frame.size());
    std::fwrite(out.frame.data(), 1, out.frame.size(), stdout);
}
