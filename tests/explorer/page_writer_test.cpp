// The page explorer's page as Tarvel_plot writes it: the title as a JSON string that no
// markup of the data can end (read back with an independent JSON reader), the tables as
// base64 of gzip (RFC 4648's test vectors; read back with zlib's own reader), the page's
// content security policy, and a table larger than a page holds refused with nothing
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <zlib.h>

#include "tarvel/run/report.h"
#include "explorer/page_writer.h"
#include "tests/support/files.h"
#include "tests/support/core_names.h"

namespace {

// Tests the page from its smallest parts up: JSON escaping, base64 and gzip each alone, then a
// whole page taken apart again. The whole-page test cuts the data block out of the HTML, parses
// it, undoes the base64 by hand and hands the bytes to the same gunzip helper that the gzip test
// uses. Tests that need compressed output skip when k_page_built is false; the escaping, base64
// and refusal tests run in either build. No state passes from one test to another.
TEST(PageJson, EscapesWhatCouldEndTheBlock) {
    struct case_ { std::string bytes, json; };
    // The comparison is on exact text, so an equally valid JSON spelling would fail. Input is
    // taken byte by byte: the two bytes c3 a9 become two escapes, not one for the character they
    // encode in UTF-8.
    const case_ cases[] = {
        {"plain text 0-9", "\"plain text 0-9\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"</script><script>x=1</script>", "\"\\u003c/script\\u003e\\u003cscript\\u003ex=1\\u003c/script\\u003e\""},
        {"<!-- & -->", "\"\\u003c!-- \\u0026 --\\u003e\""},
        {"line\nnext\r\t", "\"line\\nnext\\u000d\\u0009\""},
        {std::string("\0\x7f", 2), "\"\\u0000\\u007f\""},
        {"\xc3\xa9", "\"\\u00c3\\u00a9\""},
    };
    for (const case_& c : cases) EXPECT_EQ(explorer::page_json_string(c.bytes), c.json) << c.bytes;
}

// Every byte comes back as the character of its code, read by another JSON reader.
TEST(PageJson, EveryByteReadsBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string json = explorer::page_json_string(all);
    EXPECT_EQ(json.find('<'), std::string::npos);
    EXPECT_EQ(json.find('>'), std::string::npos);
    // The parser returns UTF-8, so each byte from 0x80 up comes back as two bytes and has to be
    // folded again before comparing.
    const std::string utf8 = nlohmann::json::parse(json).get<std::string>();
    // Decode the UTF-8 text into code points.
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
            i += 1;
        } else {
            // Codes up to 0xff need at most two UTF-8 bytes, so a longer sequence means a wrong
            // escape; the assertion stops before it is misread.
            ASSERT_EQ(c & 0xe0, 0xc0) << i;
            // For byte 0xe9 the text holds c3 a9: 3 shifted by 6 gives 0xc0, and the low six bits
            // 0x29 make 0xe9.
            bytes.push_back(static_cast<char>(((c & 0x1f) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3f)));
            i += 2;
        }
    }
    EXPECT_EQ(bytes, all);
}

TEST(PageTables, Base64AsTheStandardWritesIt) {
    // RFC 4648, section 10.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    // The inputs cover all three padding lengths. The last one reaches the two symbols that are
    // neither letters nor digits: 00 ff fe splits into 0, 15, 63, 62, hence A P / +.
    for (const auto& [bytes, text] : cases) EXPECT_EQ(explorer::base64_text(bytes), text) << bytes;
}

// The gzip member's bytes unpacked by zlib's inflate with the gzip wrapper required.
std::string gunzip(const std::string& packed) {
    // Zeroed allocator fields make zlib use its own default allocator.
    z_stream z{};
    // 15 is the largest window and the added 16 accepts only a gzip header, so a bare zlib or
    // deflate stream fails.
    EXPECT_EQ(inflateInit2(&z, 16 + 15), Z_OK);
    // The output must fit here in one call; the largest table tested is 788890 bytes, under this 1
    // MiB.
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // Z_STREAM_END comes only after the trailer's checksum and length agree. The text returned
    // otherwise makes the caller's comparison fail.
    if (status != Z_STREAM_END) return "(not one whole gzip member)";
    out.resize(z.total_out);
    return out;
}

TEST(PageTables, GzipReadsBackWhole) {
    if (!explorer::k_page_built) GTEST_SKIP() << "built without the page explorer";
    std::string table;
    for (int i = 0; i < 20000; ++i) table += "      " + std::to_string(i) + ", 101,   600,   A, </script>\n";
    for (const std::string& bytes : {std::string(), std::string("x"), table}) {
        const std::string packed = explorer::gzip_bytes(bytes);
        EXPECT_EQ(packed.substr(0, 2), "\x1f\x8b");  // the gzip magic
        EXPECT_EQ(gunzip(packed), bytes);
    }
    // Reading back would also succeed with stored, uncompressed blocks; this bound, 98611 bytes
    // here, shows that the repetitive rows really shrink.
    EXPECT_LT(explorer::gzip_bytes(table).size(), table.size() / 8);
}

TEST(PagePage, HoldsThePolicyAndTheTables) {
    if (!explorer::k_page_built) GTEST_SKIP() << "built without the page explorer (emscripten)";
    const std::string detail = "x";
    const std::string page = explorer::page_text("t<b>", "<img src=x onerror=alert(1)>", &detail);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'; script-src 'sha256-"),
              std::string::npos);
    EXPECT_NE(page.find("'wasm-unsafe-eval'"), std::string::npos);
    EXPECT_EQ(page.find("unsafe-inline"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(page.find("t<b>"), std::string::npos);
    // Exactly one script that runs (the data block is not one).
    std::size_t scripts = 0;
    // The character after the tag name decides: the data block has a space and its type there, so
    // it is found but not counted.
    for (std::size_t at = page.find("<script"); at != std::string::npos; at = page.find("<script", at + 1))
        if (page.compare(at, 8, "<script>") == 0) ++scripts;
    EXPECT_EQ(scripts, 1u);
    const std::string open = "<script type=\"application/json\" id=\"tarvel-tables\">";
    const std::size_t from = page.find(open);
    ASSERT_NE(from, std::string::npos);
    // The first closing tag ends the block, as in a browser, so an unescaped one in the data would
    // cut the JSON short and the parse would throw.
    const std::size_t to = page.find("</script>", from);
    const nlohmann::json block = nlohmann::json::parse(page.substr(from + open.size(), to - from - open.size()));
    EXPECT_EQ(block["title"], "t<b>");
    const auto unpacked = [](const nlohmann::json& text) {
        // base64 read back by hand (A-Z a-z 0-9 + /, '=' padding).
        std::string bytes;
        std::uint32_t v = 0;
        int bits = 0;
        for (const char c : text.get<std::string>()) {
            const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            if (c == '=') break;
            v = v << 6 | static_cast<std::uint32_t>(std::string_view(alphabet).find(c));
            // Six bits come in per character and a byte goes out once eight are waiting. For "Zg",
            // 25 and 32 make 1632 with 12 bits; dropping to 4 leaves 1632 >> 4 = 102, the letter
            // f.
            if ((bits += 6) >= 8) bytes += static_cast<char>((v >> (bits -= 8)) & 0xff);
        }
        return gunzip(bytes);
    };
    EXPECT_EQ(unpacked(block["result"]), "<img src=x onerror=alert(1)>");
    EXPECT_EQ(unpacked(block["detail"]), "x");
    EXPECT_EQ(block.size(), 3u);
    const std::string no_detail = explorer::page_text("t", "r", nullptr);
    // The closing tag in the searched text also pins detail as the block's last member.
    EXPECT_NE(no_detail.find("\"detail\": null}</script>"), std::string::npos);
}

TEST(PagePage, RefusesWhatAPageCannotHold) {
    testsupport::scratch_dir dir;
    tarvel::tracks::table_index index;
    index.path = (dir / "result.txt").string();
    // One row past the limit, in the index alone: result.txt is never created.
    index.rows = explorer::k_page_max_rows + 1;
    const std::string out = (dir / "page.html").string();
    tarvel::output_set outputs({index.path});
    string_sink messages;
    try {
        explorer::write_page(index, out, messages, outputs);
        // Reached only if write_page returns without throwing.
        FAIL() << "written";
    } catch (const driver_error& e) {
        EXPECT_EQ(e.status(), 1);
        const std::string expected =
            explorer::k_page_built
                ? "ERROR : the result table '" + index.path + "' holds " + std::to_string(index.rows) +
                      " pairs, more than the " + std::to_string(explorer::k_page_max_rows) + " a page holds\n"
                : "ERROR : Tarvel_plot was built without the page explorer (emscripten and zlib)\n";
        EXPECT_EQ(e.what(), expected);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(messages.text(), "");
}

}  // namespace
