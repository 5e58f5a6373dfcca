#include "stop.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void engine_stop(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
    std::exit(1);
}
