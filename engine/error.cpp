#include "engine/error.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::string vformat(const char* format, std::va_list args) {
    std::va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

}  // namespace

std::string engine_text(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

void engine_fail(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    throw engine_error(std::move(text));
}

int report(const engine_error& error) {
    std::FILE* to = error.where() == engine_error::stream::standard_error ? stderr : stdout;
    std::fwrite(error.text().data(), 1, error.text().size(), to);
    std::fflush(stdout);
    return error.status();
}
