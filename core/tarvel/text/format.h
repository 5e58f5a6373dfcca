// printf into a std::string, the one formatter of every program: the text is as long
// as printf makes it (no fixed buffer cuts it). Formats are checked by the compiler.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace tarvel {

// Appends what printf would print for `fmt` and the arguments to `out`.
__attribute__((format(printf, 2, 3))) void append_format(std::string& out, const char* fmt, ...);
__attribute__((format(printf, 2, 0))) void append_vformat(std::string& out, const char* fmt, std::va_list args);

// A number as printf's "%.<decimals>f" writes it (std::to_chars: the same digits,
// without printf), however many digits it has before the point.
std::string fixed(double v, int decimals);
// Appends fixed(v, decimals) to `out`, right-aligned in at least `width` characters
// (blanks before it): printf's "%<width>.<decimals>f".
void append_fixed(std::string& out, double v, int decimals, std::size_t width = 0);
// Appends `v` in decimal, right-aligned in at least `width` characters: printf's
// "%<width>lld".
void append_integer(std::string& out, long long v, std::size_t width = 0);

// What printf would print for `fmt` and the arguments.
__attribute__((format(printf, 1, 2))) std::string format_text(const char* fmt, ...);
__attribute__((format(printf, 1, 0))) std::string vformat_text(const char* fmt, std::va_list args);

}  // namespace tarvel
