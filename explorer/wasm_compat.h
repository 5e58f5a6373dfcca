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

namespace tarvel_compat {
// printf's "%.*f" of a finite value of magnitude below 2^63 with at most 22 decimals,
// exactly, in integers: the value is m 2^e (m below 2^53); m 10^p fits 128 bits, and
// shifted right by -e with the remainder rounded half to even it is the value times 10^p
// rounded as printf rounds it. Writes the digits into `buf` and gives their count, or 0
// when the value is not one of these (printf writes it then).
inline int fixed_digits(double value, int precision, char* buf) {
    if (!isfinite(value) || precision < 0 || precision > 22 || fabs(value) >= 9.2e18) return 0;
    int exponent = 0;
    const double fraction = frexp(fabs(value), &exponent);  // value = fraction 2^exponent, fraction in [0.5, 1)
    const unsigned long long m = static_cast<unsigned long long>(ldexp(fraction, 53));
    const int e = exponent - 53;
    static constexpr unsigned long long k_tens[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL,
                                                    10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL};
    unsigned __int128 scaled = m;
    for (int left = precision; left > 0; left -= 10) scaled *= k_tens[left < 10 ? left : 10];
    unsigned __int128 q;
    if (e >= 0) {
        if (e >= 127 || (scaled >> (127 - e)) != 0) return 0;  // beyond 128 bits: printf
        q = scaled << e;
    } else if (-e >= 128) {
        q = 0;
    } else {
        const int k = -e;
        q = scaled >> k;
        const unsigned __int128 rest = scaled - (q << k), half = static_cast<unsigned __int128>(1) << (k - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    char digits[64];
    int n = 0;
    while (q > ~0ULL) {  // digits of 128 bits while they do not fit 64
        digits[n++] = static_cast<char>('0' + static_cast<int>(q % 10));
        q /= 10;
    }
    for (unsigned long long rest = static_cast<unsigned long long>(q);;) {
        digits[n++] = static_cast<char>('0' + static_cast<int>(rest % 10));
        rest /= 10;
        if (rest == 0) break;
    }
    while (n <= precision) digits[n++] = '0';  // at least one digit before the point
    int out = 0;
    if (signbit(value)) buf[out++] = '-';
    for (int i = n - 1; i >= 0; --i) {
        buf[out++] = digits[i];
        if (i == precision && precision > 0) buf[out++] = '.';
    }
    return out;
}
}  // namespace tarvel_compat

// printf's "%.*f": the exactly rounded decimals, as the library's to_chars gives them.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    if (fmt == chars_format::fixed) {
        char digits[64];
        const int n = tarvel_compat::fixed_digits(value, precision, digits);
        if (n > 0) {
            if (n > last - first) return {last, errc::value_too_large};
            memcpy(first, digits, static_cast<size_t>(n));
            return {first + n, errc{}};
        }
    }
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
        int n = tarvel_compat::fixed_digits(value, decimals, buf);
        if (n > 0) {
            double back = 0;
            if (tarvel_compat::exact_decimal(buf, buf + n, back) ? back == value
                                                                 : strtod(string(buf, static_cast<size_t>(n)).c_str(), nullptr) == value) {
                if (n > last - first) return {last, errc::value_too_large};
                memcpy(first, buf, static_cast<size_t>(n));
                return {first + n, errc{}};
            }
            continue;
        }
        n = snprintf(buf, sizeof buf, "%.*f", decimals, value);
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
