// Comma-separated text: the capped plain split of the catalogue reader, the trimmed
// split of the table readers, and the RFC 4180 field and JSON string writers, each
// read back by an independent reader written here from the formats' rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/text/csv.h"

namespace {

std::vector<std::string> strings(const std::vector<std::string_view>& v) { return {v.begin(), v.end()}; }

TEST(SplitFields, CapKeepsTheRestInTheLastField) {
    struct case_ {
        std::string_view row;
        std::size_t cap;
        std::vector<std::string> want;
    };
    const case_ cases[] = {
        {"", tarvel::k_no_field_cap, {""}},
        {"a,,b,", tarvel::k_no_field_cap, {"a", "", "b", ""}},
        {" a , b ", tarvel::k_no_field_cap, {" a ", " b "}},  // not trimmed
        {"a,b,c,d", 3, {"a", "b", "c,d"}},
        {"a,b,c", 3, {"a", "b", "c"}},
        {"a,b", 1, {"a,b"}},
    };
    std::vector<std::string_view> fields;
    for (const case_& c : cases) {
        SCOPED_TRACE(std::string(c.row));
        tarvel::split_fields(c.row, fields, c.cap);
        EXPECT_EQ(strings(fields), c.want);
    }
}

TEST(SplitTrimmed, TrimsBlanksTabsAndCarriageReturns) {
    EXPECT_EQ(strings(tarvel::split_trimmed(" 1 ,\t2\t, x y ,\r")), (std::vector<std::string>{"1", "2", "x y", ""}));
    EXPECT_EQ(strings(tarvel::split_trimmed("")), std::vector<std::string>{""});
    EXPECT_EQ(tarvel::trim(" \t\r a\nb \r"), "a\nb");
}

// The splits into a caller's fields (a reader of many rows): the same pieces, as many as
// the fields hold, and the count of all of them.
TEST(SplitIntoFields, SamePiecesAndTheirCount) {
    const std::string_view rows[] = {"", "a", " 1 ,\t2\t, x y ,\r", "a,,b,", "a,b,c,d,e"};
    for (const std::string_view row : rows) {
        SCOPED_TRACE(std::string(row));
        std::vector<std::string_view> all;
        tarvel::split_fields(row, all);
        const std::vector<std::string_view> trimmed = tarvel::split_trimmed(row);
        for (const std::size_t room : {std::size_t{0}, std::size_t{2}, std::size_t{8}}) {
            std::vector<std::string_view> fields(room), trimmed_fields(room);
            EXPECT_EQ(tarvel::split_fields(row, std::span<std::string_view>(fields)), all.size());
            EXPECT_EQ(tarvel::split_trimmed(row, trimmed_fields), trimmed.size());
            const std::size_t kept = std::min(room, all.size());
            EXPECT_EQ(strings({fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(kept)}),
                      strings({all.begin(), all.begin() + static_cast<std::ptrdiff_t>(kept)}));
            EXPECT_EQ(strings({trimmed_fields.begin(), trimmed_fields.begin() + static_cast<std::ptrdiff_t>(kept)}),
                      strings({trimmed.begin(), trimmed.begin() + static_cast<std::ptrdiff_t>(kept)}));
        }
    }
}

// One RFC 4180 record of a single field read back: quoted fields end at a lone quote,
// "" inside stands for one quote.
std::string read_csv_field(std::string_view text, bool& ok) {
    ok = true;
    if (text.empty() || text.front() != '"') {
        ok = text.find_first_of("\",\r\n") == std::string_view::npos;
        return std::string(text);
    }
    std::string out;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
            out += '"';
            ++i;
        } else {
            ok = i + 1 == text.size();
            return out;
        }
    }
    ok = false;
    return out;
}

TEST(CsvField, QuotesOnlyWhatNeedsItAndReadsBack) {
    const std::string texts[] = {"", "plain", "a,b", "say \"hi\"", "\"", "line\nbreak", "cr\r", " spaced "};
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        const std::string field = tarvel::csv_field(t);
        const bool needs_quotes = t.find_first_of("\",\r\n") != std::string::npos;
        EXPECT_EQ(field.front() == '"' && field.size() >= 2, needs_quotes);
        bool ok = false;
        EXPECT_EQ(read_csv_field(field, ok), t);
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(tarvel::csv_field("a\"b"), "\"a\"\"b\"");
}

TEST(JsonString, EscapesQuotesBackslashesAndControls) {
    EXPECT_EQ(tarvel::json_string(""), "\"\"");
    EXPECT_EQ(tarvel::json_string("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(tarvel::json_string(std::string("\n\t\x1f\x01", 4)), "\"\\u000a\\u0009\\u001f\\u0001\"");
    EXPECT_EQ(tarvel::json_string("\x7f\xc3\xa9"), "\"\x7f\xc3\xa9\"");  // bytes from 0x7f on copied
    EXPECT_EQ(tarvel::json_string(std::string(1, '\0')), "\"\\u0000\"");
}

}  // namespace
