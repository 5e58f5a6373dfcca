// What the C++ library of Debian's emscripten (libc++ 14) lacks of C++20 and the core
// uses: ordering of strings by <=> and the floating-point std::from_chars and
// std::to_chars. Included before every source of the page's WebAssembly build (em++
// -include), never in the programs' builds, which use the compiler's own library.
#pragma once

#include <version>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

#include <cerrno>
#include <charconv>
#include <cmath>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {

// The order of basic_string's compare().
inline strong_ordering operator<=>(const string& a, const string& b) noexcept {
    const int c = a.compare(b);
    return c < 0 ? strong_ordering::less : c > 0 ? strong_ordering::greater : strong_ordering::equal;
}

namespace tarvel_compat {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the longest prefix of [first, last) in the pattern of from_chars for
// `fmt` (sign '-' only, no blanks; fixed: no exponent), 0 when there is none.
inline size_t number_prefix(const char* first, const char* last, chars_format fmt) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const auto word = [&](const char* w) {
        const size_t n = strlen(w);
        if (static_cast<size_t>(last - p) < n) return false;
        for (size_t i = 0; i < n; ++i)
            if ((p[i] | 0x20) != w[i]) return false;
        return true;
    };
    if (word("infinity")) return static_cast<size_t>(p + 8 - first);
    if (word("inf") || word("nan")) return static_cast<size_t>(p + 3 - first);
    size_t digits = 0;
    while (p != last && is_digit(*p)) ++p, ++digits;
    if (p != last && *p == '.') {
        const char* q = p + 1;
        size_t more = 0;
        while (q != last && is_digit(*q)) ++q, ++more;
        if (digits + more > 0) p = q, digits += more;
    }
    if (digits == 0) return 0;
    if (fmt != chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && is_digit(*q)) {
            while (q != last && is_digit(*q)) ++q;
            p = q;
        }
    }
    return static_cast<size_t>(p - first);
}

// A plain decimal of at most 15 significant digits and 22 decimals, without exponent:
// its digits as a whole number below 2^53 and a power of ten are both exact doubles, so
// one division gives the correctly rounded value, as strtod does (the tables' numbers,
// read much faster than by strtod). False for any other text.
inline bool exact_decimal(const char* p, const char* end, double& value) {
    static constexpr double k_tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    unsigned long long digits = 0;
    int significant = 0, decimals = 0;
    bool point = false;
    for (; p != end; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if (*p < '0' || *p > '9') return false;
        if (point) ++decimals;
        if (digits != 0 || *p != '0') ++significant;
        digits = digits * 10 + static_cast<unsigned>(*p - '0');
        if (significant > 15 || decimals > 22) return false;
    }
    const double v = static_cast<double>(digits) / k_tens[decimals];
    value = negative ? -v : v;
    return true;
}

}  // namespace tarvel_compat

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    const size_t n = tarvel_compat::number_prefix(first, last, fmt);
    if (n == 0) return {first, errc::invalid_argument};
    if (tarvel_compat::exact_decimal(first, first + n, value)) return {first + n, errc{}};
    const string text(first, n);
    errno = 0;
    const double v = strtod(text.c_str(), nullptr);
    if (errno == ERANGE) return {first + n, errc::result_out_of_range};
    value = v;
    return {first + n, errc{}};
}

// printf's "%.*f": the exactly rounded decimals, as the library's to_chars gives them.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    char buf[400];
    const int n = fmt == chars_format::fixed ? snprintf(buf, sizeof buf, "%.*f", precision, value)
                                             : snprintf(buf, sizeof buf, "%.*g", precision, value);
    if (n < 0 || n >= static_cast<int>(sizeof buf) || n > last - first) return {last, errc::value_too_large};
    memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, errc{}};
}

// The fewest decimals in fixed notation that read back as the same value (for the
// figures of the tables, of at most 17 significant digits, the shortest form).
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
    if (fmt != chars_format::fixed) return {last, errc::value_too_large};
    for (int decimals = 0; decimals <= 340; ++decimals) {
        char buf[400];
        const int n = snprintf(buf, sizeof buf, "%.*f", decimals, value);
        if (n < 0 || n >= static_cast<int>(sizeof buf)) break;
        if (strtod(buf, nullptr) == value || !isfinite(value)) {
            if (n > last - first) return {last, errc::value_too_large};
            memcpy(first, buf, static_cast<size_t>(n));
            return {first + n, errc{}};
        }
    }
    return {last, errc::value_too_large};
}

}  // namespace std

#endif
