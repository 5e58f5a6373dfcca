/*
 * Formats the whole message before throwing, so the error owns its text; report writes that text
 * by length, so percent signs in it are not read again.
 */
#include "tarvel/engine/error.h"

#include <cstdarg>
#include <cstdio>

#include "tarvel/text/format.h"

namespace tarvel::engine {

void engine_fail(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = vformat_text(format, args);
    va_end(args);
    throw engine_error(std::move(text));
}

int report(const engine_error& error) {
    std::fwrite(error.text().data(), 1, error.text().size(), stdout);
    std::fflush(stdout);
    return error.status();
}

}  // namespace tarvel::engine
