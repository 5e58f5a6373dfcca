#include "tarvel/text/format.h"

#include <charconv>
#include <cstdio>

namespace tarvel {

namespace {

// Texts shorter than this are printed once, on the stack.
constexpr std::size_t k_format_buffer = 512;

}  // namespace

void append_vformat(std::string& out, const char* fmt, std::va_list args) {
    // Printed once into a buffer on the stack; only a text that does not fit is
    // printed again, on a copy of the arguments, into the grown string (vsnprintf
    // writes its terminating zero one past the text; it is cut off). Formatting a
    // number twice would double the cost of every table row.
    char small[k_format_buffer];
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    if (n > 0) {
        const auto length = static_cast<std::size_t>(n);
        if (length < sizeof small) {
            out.append(small, length);
        } else {
            const std::size_t old = out.size();
            out.resize(old + length + 1);
            std::vsnprintf(out.data() + old, length + 1, fmt, again);
            out.resize(old + length);
        }
    }
    va_end(again);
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

namespace {

// Appends the characters [first, last) right-aligned in at least `width` characters.
void append_aligned(std::string& out, const char* first, const char* last, std::size_t width) {
    const auto length = static_cast<std::size_t>(last - first);
    if (length < width) out.append(width - length, ' ');
    out.append(first, last);
}

}  // namespace

void append_fixed(std::string& out, double v, int decimals, std::size_t width) {
    // 309 digits before the point at most, a sign, a point and the decimals.
    char buf[400];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (ec == std::errc())
        append_aligned(out, buf, p, width);
    else
        append_format(out, "%*.*f", static_cast<int>(width), decimals, v);  // more decimals than the buffer holds
}

void append_integer(std::string& out, long long v, std::size_t width) {
    char buf[24];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;  // 20 characters hold every long long
    append_aligned(out, buf, p, width);
}

std::string fixed(double v, int decimals) {
    std::string text;
    append_fixed(text, v, decimals);
    return text;
}

}  // namespace tarvel
