#include "importer/import_error.h"

#include <cstdarg>
#include <cstdio>

namespace importer {

void fail(int status, const char* fmt, ...) {
    char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    throw import_error(buf, status);
}

}  // namespace importer
