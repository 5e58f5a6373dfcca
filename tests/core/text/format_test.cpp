// The one printf formatter: texts far longer than any fixed buffer the programs once
// used (512 and 4096 bytes) come out whole, appended after what a string holds.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "tarvel/text/format.h"

namespace {

__attribute__((format(printf, 1, 2))) std::string through_va_list(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::string text = tarvel::vformat_text(fmt, args);
    va_end(args);
    return text;
}

TEST(FormatText, LongTextsWholeAndAppended) {
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{511}, std::size_t{512},
                                std::size_t{4096}, std::size_t{100000}}) {
        SCOPED_TRACE(n);
        const std::string arg(n, 'q');
        const std::string want = "<" + arg + "> " + std::to_string(n) + "\n";
        EXPECT_EQ(tarvel::format_text("<%s> %zu\n", arg.c_str(), n), want);
        EXPECT_EQ(through_va_list("<%s> %zu\n", arg.c_str(), n), want);
        std::string out = "kept:";
        tarvel::append_format(out, "<%s> %zu\n", arg.c_str(), n);
        EXPECT_EQ(out, "kept:" + want);
    }
    EXPECT_EQ(tarvel::format_text("%s", ""), "");
    // Whole texts of 511, 512 and 513 characters, the last number cut by no buffer.
    for (const std::size_t total : {std::size_t{511}, std::size_t{512}, std::size_t{513}}) {
        SCOPED_TRACE(total);
        const std::string pad(total - 6, 'x');
        std::string out = "kept:";
        tarvel::append_format(out, "%s%6.3f", pad.c_str(), 1.0 / 3.0);
        EXPECT_EQ(out, "kept:" + pad + " 0.333");
    }
    EXPECT_EQ(tarvel::format_text("%.3f|%5d|%-4s|", 2.0 / 3.0, 42, "ab"), "0.667|   42|ab  |");
}

}  // namespace

namespace {

// The fixed-point and integer writers make what printf makes, the C library's own
// formatting taken as the reference: ties, signs, zero, large and tiny values, widths
// narrower and wider than the text.
TEST(FixedAndInteger, AsPrintfWritesThem) {
    const double values[] = {0.0, -0.0, 0.125, 2.675, -2.675, 1e-9, -1e-9, 0.005, 0.015, 123456.789,
                             -98765.4321, 1e15, 1.7976931348623157e308, 4.9e-324, 999.995, 1.0 / 3.0};
    for (const double v : values)
        for (const int decimals : {0, 1, 2, 3, 6, 17})
            for (const std::size_t width : {std::size_t{0}, std::size_t{5}, std::size_t{10}, std::size_t{40}}) {
                char want[512];
                std::snprintf(want, sizeof want, "%*.*f", static_cast<int>(width), decimals, v);
                std::string got = "x";
                tarvel::append_fixed(got, v, decimals, width);
                EXPECT_EQ(got, std::string("x") + want) << v << " " << decimals << " " << width;
            }
    for (const long long v : {0LL, 7LL, -7LL, 12345678LL, -123456789LL, 9223372036854775807LL,
                              -9223372036854775807LL - 1})
        for (const std::size_t width : {std::size_t{0}, std::size_t{3}, std::size_t{8}, std::size_t{25}}) {
            char want[64];
            std::snprintf(want, sizeof want, "%*lld", static_cast<int>(width), v);
            std::string got;
            tarvel::append_integer(got, v, width);
            EXPECT_EQ(got, want) << v << " " << width;
        }
}

}  // namespace
