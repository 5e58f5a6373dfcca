// The pure parts of the inventory file set: row cutting and splitting, column
// look-up, line reading, list reading, shell quoting and directory listing.
#include "tarvel/search/inventory.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "tests/support/core_names.h"

namespace {

using testsupport::scratch_dir;
using testsupport::write_file;

// A read-only stream over `text` (binary-safe).
file_ptr stream_of(const std::string& text) {
    // Text is written by its size, so zero bytes survive. The rewind is needed both to read from
    // the start and because C wants a repositioning between writing and reading the same stream.
    // The returned file_ptr owns the stream, and the temporary file goes away when it is closed.
    std::FILE* fp = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), fp);
    std::rewind(fp);
    return file_ptr(fp);
}

// Copies the views into strings of their own, so the result can be kept and compared after the row
// is gone.
std::vector<std::string> split(const std::string& row) {
    std::vector<std::string_view> fields;
    split_row(row, fields);
    return {fields.begin(), fields.end()};
}

// Whatever follows either mark is lost: "a,b\rjunk,c\n" first loses its line feed, then everything
// from the carriage return on, which leaves "a,b". A row with neither mark stays as it is.
TEST(InventoryRows, CutAtFirstLineFeedThenFirstCarriageReturn) {
    const struct {
        const char* name;
        std::string row, cut;
    } cases[] = {
        {"line feed", "a,b\n", "a,b"},
        {"CR LF", "a,b\r\n", "a,b"},
        {"no line end (last line)", "a,b", "a,b"},
        {"text after a CR is dropped", "a,b\rjunk,c\n", "a,b"},
        {"CR after the LF does not count", "a\nb\r", "a"},
        {"blank line", "\n", ""},
        {"CR LF only", "\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // cut_row_end shortens its argument in place, so it works on a copy of the constant case.
        std::string row = c.row;
        cut_row_end(row);
        EXPECT_EQ(row, c.cut);
    }
}

// Below the limit on fields a row has one field more than it has commas: ",," gives three, and the
// empty row still gives one. Callers therefore never get an empty vector from these rows, and
// blanks are theirs to trim.
TEST(InventoryRows, SplitsAtEveryCommaKeepingBlanksAndEmptyFields) {
    const struct {
        const char* name;
        std::string row;
        std::vector<std::string> fields;
    } cases[] = {
        {"plain", "a,b,c", {"a", "b", "c"}},
        {"blanks and quotes kept", " a ,\"b\", c", {" a ", "\"b\"", " c"}},
        {"trailing comma gives an empty last field", "a,b,", {"a", "b", ""}},
        {"empty row gives one empty field", "", {""}},
        {"only commas", ",,", {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split(c.row), c.fields);
    }
}

// The last field allowed takes the remaining text with its commas, so nothing is dropped. With 256
// commas the row holds 257 names, and the final field reads "f255,f256".
TEST(InventoryRows, SplitStopsAt256FieldsWithTheRestInTheLast) {
    // An empty last text means that the expected rest is too long to write out and is put together
    // in the loop.
    const struct {
        const char* name;
        int commas;
        std::size_t count;
        std::string last;
    } cases[] = {
        {"255 fields", 254, 255, "f254"},
        {"exactly 256", 255, 256, "f255"},
        {"257 fields", 256, 256, "f255,f256"},
        {"300 fields", 299, 256, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string row = "f0";
        for (int i = 1; i <= c.commas; ++i) row += ",f" + std::to_string(i);
        const auto fields = split(row);
        // Must hold before the fields are indexed. The smallest count is 255, so index 254 exists
        // in every case.
        ASSERT_EQ(fields.size(), c.count);
        EXPECT_EQ(fields[254], "f254");
        // Joins f255 up to the last name, for 299 commas f255 to f299, as the 256th field should
        // hold them. It is used only where the case gives no text of its own.
        std::string rest = "f255";
        for (int i = 256; i <= c.commas; ++i) rest += ",f" + std::to_string(i);
        EXPECT_EQ(fields.back(), c.last.empty() ? rest : c.last);
    }
}

// The whole name must match apart from case, and the result is a zero-based position or -1. The
// fields are views, so header_text has to live as long as header is used.
TEST(InventoryRows, ColumnFoundByNameIgnoringCaseFirstOfTwins) {
    const std::string header_text = "scnid,PathNo,x,SCN_POSX,PATHNO, SCN_CDATE";
    std::vector<std::string_view> header;
    split_row(header_text, header);
    const struct {
        const char* name;
        int index;
    } cases[] = {
        {"SCNID", 0},      // lower case in the header
        {"PATHNO", 1},     // named twice: the first counts
        {"pathno", 1},     // look-up spelt in lower case
        {catalogue::SCN_POSX, 3},  // the constant holds the column's name
        {"SCN_CDATE", -1}, // a blank is part of the name
        {"SCN_POS", -1},   // a prefix is not a match
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find_column(header, c.name), c.index);
    }
}

// A line comes back with its line end still on it, and the 5000 characters arrive in one piece.
// The last line counts even without a line end. The call after it returns false and empties the
// string, so no old text is left to be taken for a line.
TEST(InventoryRows, ReadLineReadsLongLinesWhole) {
    const std::string long_row(5000, 'x');
    auto fp = stream_of("h\n" + long_row + "\r\nlast");
    std::string line;
    ASSERT_TRUE(read_line(fp.get(), line));
    EXPECT_EQ(line, "h\n");
    ASSERT_TRUE(read_line(fp.get(), line));
    EXPECT_EQ(line, long_row + "\r\n");
    ASSERT_TRUE(read_line(fp.get(), line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(read_line(fp.get(), line));
    EXPECT_EQ(line, "");
}

// Line ends are cut before the test for emptiness, so a line of only CR LF is skipped like a bare
// line feed. Blanks inside a path are kept.
TEST(InventoryRows, ListTextSkipsEmptyLinesAndCutsLineEnds) {
    auto fp = stream_of("./inv/a.csv\n\n./inv/b.csv\r\n\r\n./inv/c d.csv");
    std::vector<std::string> paths;
    EXPECT_EQ(load_inventory_list(fp.get(), paths), load_status::ok);
    EXPECT_EQ(paths, (std::vector<std::string>{"./inv/a.csv", "./inv/b.csv", "./inv/c d.csv"}));
}

// With a limit of 3, three paths are still ok even though an empty line follows the last one; only
// a fourth path gives too_many. The three paths read by then stay in the vector, so the status and
// not the count tells the two outcomes apart.
TEST(InventoryRows, ListTextStopsAtOneMoreThanTheLimit) {
    for (const std::size_t lines : {std::size_t{3}, std::size_t{4}}) {
        SCOPED_TRACE(lines);
        std::string text;
        for (std::size_t i = 0; i < lines; ++i) text += "p" + std::to_string(i) + "\n\n";
        auto fp = stream_of(text);
        std::vector<std::string> paths;
        EXPECT_EQ(load_inventory_list(fp.get(), paths, 3),
                  lines == 3 ? load_status::ok : load_status::too_many);
        EXPECT_EQ(paths.size(), 3u);
    }
}

TEST(InventoryListing, CommandLineQuotesTheDirectoryForTheShell) {
    const struct {
        const char* name;
        std::string dir, command;
    } cases[] = {
        {"default", "./inventry", "ls './inventry'/* > ./work/inventry.lst"},
        {"blanks, $, ; and backquotes stay literal", "a b$x;`c`",
         "ls 'a b$x;`c`'/* > ./work/inventry.lst"},
        {"single quote", "it's", "ls 'it'\\''s'/* > ./work/inventry.lst"},
        {"double quote", "say \"hi\"", "ls 'say \"hi\"'/* > ./work/inventry.lst"},
        {"empty", "", "ls ''/* > ./work/inventry.lst"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listing_command(c.dir), c.command);
    }
}

// Entries starting with a dot and directories are left out without being counted as skipped. Names
// are compared by bytes and not by value or locale: "10" comes before "9", and "a b" before
// "a.csv" because a blank is lower than a dot.
TEST(InventoryListing, ListsVisibleNonDirectoryEntriesInByteOrder) {
    scratch_dir dir;
    for (const char* name : {"b.csv", "B.csv", "a.csv", "_x", "a b", ".hidden", "\xc3\xa9.csv", "10",
                             "9"}) {
        write_file(dir / name, "h\n");
    }
    std::filesystem::create_directory(dir / "sub");
    std::vector<std::string> names;
    // Starts at -1 to show that the call sets the count itself, even to 0.
    int skipped = -1;
    ASSERT_EQ(list_directory(dir.path().string(), names, skipped), list_status::ok);
    EXPECT_EQ(skipped, 0);
    // Byte order: digits, upper case, '_', lower case, then bytes above 0x7f.
    EXPECT_EQ(names, (std::vector<std::string>{"10", "9", "B.csv", "_x", "a b", "a.csv", "b.csv",
                                               "\xc3\xa9.csv"}));
}

// A list file holds one path on each line, so "b\nc.csv" would be read back as two paths. Such
// names are left out and counted, and the status stays ok.
TEST(InventoryListing, NamesWithLineBreaksAreCountedNotListed) {
    scratch_dir dir;
    write_file(dir / "a.csv", "h\n");
    write_file(dir / "b\nc.csv", "h\n");
    write_file(dir / "d\r.csv", "h\n");
    std::vector<std::string> names;
    int skipped = 0;
    ASSERT_EQ(list_directory(dir.path().string(), names, skipped), list_status::ok);
    EXPECT_EQ(names, std::vector<std::string>{"a.csv"});
    EXPECT_EQ(skipped, 2);
}

// A path that cannot be listed is told apart from a directory that has nothing to offer. Dot files
// and subdirectories do not count as entries, so a directory with only those is empty too.
TEST(InventoryListing, MissingAndEmptyDirectoriesAreReported) {
    scratch_dir dir;
    std::filesystem::create_directory(dir / "empty");
    write_file(dir / "dots" / ".a.csv", "h\n");
    std::filesystem::create_directories(dir / "dirs_only" / "sub");
    write_file(dir / "file", "h\n");
    const struct {
        const char* name;
        std::string path;
        list_status status;
    } cases[] = {
        {"missing", (dir / "missing").string(), list_status::cannot_list},
        {"a plain file", (dir / "file").string(), list_status::cannot_list},
        {"empty", (dir / "empty").string(), list_status::empty},
        {"only dot files", (dir / "dots").string(), list_status::empty},
        {"only directories", (dir / "dirs_only").string(), list_status::empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old entry must be gone whatever the status, so a caller cannot take names of an
        // earlier listing for the result of a failed one.
        std::vector<std::string> names{"stale"};
        int skipped = 0;
        EXPECT_EQ(list_directory(c.path, names, skipped), c.status);
        EXPECT_TRUE(names.empty());
    }
}

}  // namespace
