// The engine's batch protocol as both sides use it: requests of three NUL-ended fields,
// option fields of blank-separated words, and reply frames "<status> <length>\n<text>"
// read back, broken headers refused.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/io/batch_protocol.h"

namespace {

TEST(BatchProtocol, RequestsAndOptionFields) {
    std::string out;
    tarvel::append_request(out, "", "m.dat", "s.dat");
    tarvel::append_request(out, tarvel::option_field({"--geometry=zero_doppler", "--figures"}), "a", "b");
    // An octal escape takes up to three digits, so each \0 here must be followed by a character
    // that is not an octal digit. The leading \0 is the first request's empty option field. sizeof
    // also counts the literal's own terminator, and the - 1 drops it while keeping the \0 that
    // ends b.
    constexpr char want[] = "\0m.dat\0s.dat\0--geometry=zero_doppler --figures\0a\0b\0";
    EXPECT_EQ(out, std::string(want, sizeof want - 1));

    EXPECT_EQ(tarvel::geometry_option(tarvel::look_geometry::zero_doppler), "--geometry=zero_doppler");
    EXPECT_EQ(tarvel::option_field({}), "");
    EXPECT_TRUE(tarvel::option_field_words("").empty());
    EXPECT_EQ(tarvel::option_field_words("--figures"), std::vector<std::string_view>{"--figures"});
    // Each blank separates two words, so a double blank encloses an empty word and a trailing
    // blank leaves one at the end.
    EXPECT_EQ(tarvel::option_field_words("a  b "), (std::vector<std::string_view>{"a", "", "b", ""}));
    // Written and split again, any words come back, empty ones too.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"", "--figures"}, {"a", "", "b", ""}, {""}, {"", ""}}) {
        const std::string field = tarvel::option_field(words);
        const std::vector<std::string_view> back = tarvel::option_field_words(field);
        // A single empty word is the exception: it joins to an empty field, the same as no words,
        // and reads back as none. Two empty words join to one blank and survive.
        EXPECT_EQ(std::vector<std::string>(back.begin(), back.end()), words.size() == 1 && words[0].empty()
                                                                          ? std::vector<std::string>{}
                                                                          : words)
            << "field '" << field << "'";
    }
}

TEST(BatchProtocol, FramesReadBack) {
    const std::string texts[] = {"", "   1.000000\n  -2.500000\n", std::string(70000, 'x'), "no line end"};
    for (const std::string& text : texts) {
        for (const int status : {0, 1}) {
            std::string frame = "before";
            tarvel::append_frame(frame, status, text);
            // Skips the 6 characters of "before", which append_frame must leave in place.
            const std::string_view f = std::string_view(frame).substr(6);
            // The first line end closes the header; those within the text come later.
            const std::size_t eol = f.find('\n');
            ASSERT_NE(eol, std::string_view::npos);
            tarvel::frame_header h;
            ASSERT_TRUE(tarvel::read_frame_header(f.substr(0, eol), h));
            EXPECT_EQ(h.status, status);
            EXPECT_EQ(h.length, text.size());
            // For an empty text eol + 1 equals the size of f, which substr accepts, giving an
            // empty view.
            EXPECT_EQ(f.substr(eol + 1), text);
        }
    }
}

// 4294967296 is 2^32, which would wrap to status 0 in 32 bits; 16777217 is one above the greatest
// length.
TEST(BatchProtocol, BrokenHeadersRefused) {
    tarvel::frame_header h;
    // A header without its length, a status beyond an int, a signed length.
    for (const std::string_view bad : std::initializer_list<std::string_view>{"", "x 5", "0 5 ", "0 5x", "0 16777217", "0 -", "0", "7 ", "-3",
                                       "4294967296 5", "-2147483649 0", "0 -0", "0 +5", "0 -5",
                                       std::string_view("0 5\0 9", 6)}) {
        SCOPED_TRACE(std::string(bad));
        EXPECT_FALSE(tarvel::read_frame_header(bad, h));
    }
    EXPECT_TRUE(tarvel::read_frame_header("1 16777216", h));
    EXPECT_EQ(h.length, tarvel::k_reply_max);
    // Blanks before the status and a tab between the numbers are accepted, unlike the trailing
    // blank refused above.
    EXPECT_TRUE(tarvel::read_frame_header(" -2147483648\t 0", h));
    EXPECT_EQ(h.status, -2147483648LL);
    EXPECT_EQ(h.length, 0u);
}

}  // namespace
