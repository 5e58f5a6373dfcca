/*
 * Formats the variadic arguments into one string and throws it with the exit status, so it never
 * returns.
 */
#include "tarvel/archive/import_error.h"

#include <cstdarg>

#include "tarvel/text/format.h"

namespace tarvel::archive {

void fail_import(int status, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = tarvel::vformat_text(fmt, ap);
    va_end(ap);
    throw import_error(std::move(text), status);
}

}  // namespace tarvel::archive
