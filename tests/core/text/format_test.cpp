// The one printf formatter: texts far longer than any fixed buffer the programs once
// used (512 and 4096 bytes) come out whole, appended after what a string holds.
#include <gtest/gtest.h>

#include <cstdarg>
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
