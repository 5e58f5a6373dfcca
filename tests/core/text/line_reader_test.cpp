// Reading a file line by line through the fixed buffer: lines across buffer ends, lines
// longer than the limit and than the buffer, a last line without a newline, and the
// byte offsets that the track index reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tarvel/text/line_reader.h"

namespace {

TEST(LineReader, LinesOffsetsAndOverlongLines) {
    constexpr std::size_t max = 4096;
    // Lines of many lengths, so that buffer ends fall inside lines, an empty line, one
    // exactly at the limit, one over it, one of 3 MiB (over the 1 MiB buffer), CRs kept.
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < 3000; ++i) lines.push_back(std::string(i * 37 % 1500, static_cast<char>('a' + i % 26)));
    lines.push_back("");
    lines.push_back(std::string(max, 'x'));
    lines.push_back(std::string(max + 1, 'y'));
    lines.push_back(std::string(3 << 20, 'z'));
    lines.push_back("after\r");
    lines.push_back("last line without newline");
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? "\n" : "");

    testsupport::scratch_dir dir;
    testsupport::write_file(dir / "t.txt", text);
    const tarvel::file_ptr f(std::fopen((dir / "t.txt").c_str(), "rb"));
    ASSERT_TRUE(f);
    tarvel::line_reader reader(f.get(), max);
    std::string_view line;
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(reader.next(line));
        const std::string& want = lines[i];
        if (want.size() <= max) {
            EXPECT_EQ(line, want);
        } else {
            EXPECT_EQ(line.size(), max + 1);  // cut, but longer than the limit
            EXPECT_EQ(line, want.substr(0, max + 1));
        }
        EXPECT_EQ(reader.line_offset(), offset);
        offset += want.size() + (i + 1 < lines.size() ? 1 : 0);
        EXPECT_EQ(reader.end_offset(), offset);
        // The byte range of the line reads back the line and its newline.
        if (want.size() < 100000) {
            std::string back;
            ASSERT_TRUE(tarvel::read_range(f.get(), reader.line_offset(), reader.end_offset() - reader.line_offset(), back));
            EXPECT_EQ(back, want + (i + 1 < lines.size() ? "\n" : ""));
        }
    }
    EXPECT_FALSE(reader.next(line));
    EXPECT_FALSE(reader.failed());
    std::string past;
    EXPECT_FALSE(tarvel::read_range(f.get(), offset, 10, past));
}

TEST(LineReader, EmptyFileAndDirectory) {
    testsupport::scratch_dir dir;
    testsupport::write_file(dir / "empty.txt", "");
    const tarvel::file_ptr f(std::fopen((dir / "empty.txt").c_str(), "rb"));
    tarvel::line_reader reader(f.get(), 100);
    std::string_view line;
    EXPECT_FALSE(reader.next(line));
    EXPECT_FALSE(reader.failed());

    const tarvel::file_ptr d(std::fopen(dir.path().c_str(), "rb"));
    ASSERT_TRUE(d);  // opening a directory succeeds, reading it fails
    tarvel::line_reader dir_reader(d.get(), 100);
    EXPECT_FALSE(dir_reader.next(line));
    EXPECT_TRUE(dir_reader.failed());
}

}  // namespace

namespace {

// read_line over a stream and next_line over the same text in memory: a line longer
// than the limit is cut (tail and line end skipped) or split (tail left for the next
// read); the line feed is kept; a last line without one is read.
TEST(ReadLine, LimitCutAndSplitOverStreamAndText) {
    const std::string text = "abcdefgh\nxy\n\nlonger than ten chars\ntail";
    struct case_ {
        tarvel::long_line rule;
        std::vector<std::string> want;
    };
    const case_ cases[] = {
        {tarvel::long_line::cut, {"abcdefgh\n", "xy\n", "\n", "longer tha", "tail"}},
        {tarvel::long_line::split, {"abcdefgh\n", "xy\n", "\n", "longer tha", "n ten char", "s\n", "tail"}},
    };
    testsupport::scratch_dir dir;
    testsupport::write_file(dir / "t.txt", text);
    for (const case_& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        const tarvel::file_ptr f(std::fopen((dir / "t.txt").c_str(), "rb"));
        ASSERT_TRUE(f);
        std::vector<std::string> got;
        for (std::string line; tarvel::read_line(f.get(), line, 10, c.rule);) got.push_back(line);
        EXPECT_EQ(got, c.want);
    }
    std::vector<std::string> from_text;
    std::size_t pos = 0;
    for (std::string line; tarvel::next_line(text, pos, line, 10);) from_text.push_back(line);
    EXPECT_EQ(from_text, cases[0].want);
    EXPECT_EQ(pos, text.size());
}

}  // namespace
