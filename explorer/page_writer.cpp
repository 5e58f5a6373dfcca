/*
 * Builds the explorer's page as one string in memory and hands it to the output set. A table
 * reaches page_text either from files, through page_of, or as texts already held, through
 * page_of_texts; both apply the row and byte limits first, since page_text itself checks none. The
 * tables are gzipped and then written in base64, while the title and view go in as escaped JSON
 * strings. No state is shared between the functions.
 */
#include "explorer/page_writer.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#if TARVEL_PAGE_ZLIB
#include <zlib.h>
#endif

#include "explorer/messages.h"
#include "tarvel/text/format.h"
#include "tarvel/text/input_file.h"
#include "tarvel/tracks/pair_export.h"

namespace explorer {

std::string page_json_string(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8 + 2);
    out += '"';
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7f || c == '<' || c == '>' || c == '&') {
            out += tarvel::format_text("\\u%04x", static_cast<unsigned>(c));
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

std::string gzip_bytes(std::string_view bytes) {
#if TARVEL_PAGE_ZLIB
    // Keeps both lengths within zlib's uInt: the input is at most half its range, which leaves
    // room for the slightly larger output bound.
    if (bytes.size() > std::numeric_limits<uInt>::max() / 2) throw std::bad_alloc();
    // Zeroed fields make zlib use its default allocators.
    z_stream z{};
    // 15 + 16: a window of 32 kB and the gzip wrapper (what DecompressionStream("gzip") reads).
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    // Made only after a successful init; it frees zlib's internal state on return and on a throw,
    // not the stream struct itself, which lives on the stack.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, deflateEnd);
    // The bound is asked after the init because it depends on the chosen settings; with this much
    // room a single Z_FINISH call can take all the input and end the stream.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::bad_alloc();
    // Cuts the buffer from its upper bound to the bytes really written.
    out.resize(z.total_out);
    return out;
#else
    (void)bytes;
    fail_run(msg::not_built);
#endif
}

std::string base64_text(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
    // Three bytes make one 24-bit number, read out as four 6-bit indices from the top.
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        for (const int shift : {18, 12, 6, 0}) out += alphabet[(v >> shift) & 63];
    }
    // One or two bytes remain, and the missing low bits count as zero. "Ma" gives 0x4d6100,
    // indices 19, 22 and 4, so "TWE="; "M" alone gives "TQ==".
    if (const std::size_t left = bytes.size() - i; left > 0) {
        const std::uint32_t v = at(i) << 16 | (left == 2 ? at(i + 1) << 8 : 0);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += left == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string page_text(std::string_view title, std::string_view result, const std::string* detail,
                      const std::string* view) {
    std::string page;
    page += k_page_head;
    page += "{\"title\": ";
    page += page_json_string(title);
    page += ", \"result\": \"";
    page += base64_text(gzip_bytes(result));
    page += "\", \"detail\": ";
    // A null pointer writes a bare null; an empty detail text still becomes a quoted gzip member,
    // so the two stay distinct.
    page += detail ? "\"" + base64_text(gzip_bytes(*detail)) + "\"" : std::string("null");
    // Unlike the detail, a missing view leaves its key out altogether.
    if (view) {
        page += ", \"view\": ";
        page += page_json_string(*view);
    }
    page += "}";
    page += k_page_tail;
    return page;
}

std::string page_of_texts(const std::string& title, const std::string& result, const std::string* detail,
                          std::size_t rows, const std::string* view) {
    if (!k_page_built) fail_run(msg::not_built);
    // The limit itself is allowed: 400000 rows pass, 400001 are refused.
    if (rows > k_page_max_rows) fail_run(msg::too_many_rows, title.c_str(), rows, k_page_max_rows);
    if (result.size() + (detail ? detail->size() : 0) > k_page_max_bytes)
        fail_run(msg::too_large, title.c_str(), static_cast<unsigned long long>(result.size() + (detail ? detail->size() : 0)),
             static_cast<unsigned long long>(k_page_max_bytes));
    return page_text(title, result, detail, view);
}

std::string page_of(const tarvel::tracks::table_index& index, const std::string* view) {
    if (!k_page_built) fail_run(msg::not_built);
    // The row count comes from the index, so a table with too many rows is refused before its
    // files are touched here.
    if (index.rows > k_page_max_rows) fail_run(msg::too_many_rows, index.path.c_str(), index.rows, k_page_max_rows);
    // The texts as read; the sizes are checked before a byte is held.
    std::uint64_t bytes = 0;
    std::error_code ec;
    bytes += std::filesystem::file_size(index.path, ec);
    if (index.detail_path) bytes += std::filesystem::file_size(*index.detail_path, ec);
    if (bytes > k_page_max_bytes)
        fail_run(msg::too_large, index.path.c_str(), static_cast<unsigned long long>(bytes),
             static_cast<unsigned long long>(k_page_max_bytes));
    const auto read = [](const std::string& file) {
        std::string text;
        const tarvel::input_status status = tarvel::read_input_file(file, k_page_max_bytes, text);
        if (status != tarvel::input_status::ok)
            fail_run(msg::cannot_read, file.c_str(), tarvel::input_status_text(status));
        return text;
    };
    const std::string result = read(index.path);
    std::optional<std::string> detail;
    if (index.detail_path) detail = read(*index.detail_path);
    // Only the last part of the path becomes the title: "out/t1.csv" shows as "t1.csv".
    const std::string title = std::filesystem::path(index.path).filename().string();
    return page_text(title, result, detail ? &*detail : nullptr, view);
}

void write_page(const tarvel::tracks::table_index& index, const std::string& path, message_sink& out,
                tarvel::output_set& outputs) {
    // Built in full before the output set is touched, so a refused or unreadable table leaves no
    // output begun.
    const std::string page = page_of(index);
    tarvel::tracks::check_output(outputs, path);
    tarvel::tracks::write_output(outputs, path, page);
    tarvel::tracks::commit_outputs(outputs);
    // Said last, so an exception from the check, write or commit leaves no message of success.
    say(out, msg::wrote_page, path.c_str(), index.tracks.size(), index.rows);
}

}  // namespace explorer
