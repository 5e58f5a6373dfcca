#include "explorer/page_writer.h"

#include <filesystem>
#include <optional>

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

std::string page_text(std::string_view title, std::string_view result, const std::string* detail) {
    std::string page;
    page.reserve(k_page_head.size() + k_page_tail.size() + result.size() * 11 / 10 +
                 (detail ? detail->size() * 11 / 10 : 0) + 256);
    page += k_page_head;
    page += "{\"title\": ";
    page += page_json_string(title);
    page += ", \"result\": ";
    page += page_json_string(result);
    page += ", \"detail\": ";
    page += detail ? page_json_string(*detail) : std::string("null");
    page += "}";
    page += k_page_tail;
    return page;
}

void write_page(const tarvel::tracks::table_index& index, const std::string& path, message_sink& out,
                tarvel::output_set& outputs) {
    if (!k_page_built) fail(msg::not_built);
    if (index.rows > k_page_max_rows) fail(msg::too_many_rows, index.path.c_str(), index.rows, k_page_max_rows);
    // The texts as read; the sizes are checked before a byte is held.
    std::uint64_t bytes = 0;
    std::error_code ec;
    bytes += std::filesystem::file_size(index.path, ec);
    if (index.detail_path) bytes += std::filesystem::file_size(*index.detail_path, ec);
    if (bytes > k_page_max_bytes)
        fail(msg::too_large, index.path.c_str(), static_cast<unsigned long long>(bytes),
             static_cast<unsigned long long>(k_page_max_bytes));
    const auto read = [](const std::string& file) {
        std::string text;
        const tarvel::input_status status = tarvel::read_input_file(file, k_page_max_bytes, text);
        if (status != tarvel::input_status::ok)
            fail(msg::cannot_read, file.c_str(), tarvel::input_status_text(status));
        return text;
    };
    const std::string result = read(index.path);
    std::optional<std::string> detail;
    if (index.detail_path) detail = read(*index.detail_path);
    const std::string title = std::filesystem::path(index.path).filename().string();

    tarvel::tracks::check_output(outputs, path);
    tarvel::tracks::write_output(outputs, path, page_text(title, result, detail ? &*detail : nullptr));
    tarvel::tracks::commit_outputs(outputs);
    say(out, msg::wrote_page, path.c_str(), index.tracks.size(), index.rows);
}

}  // namespace explorer
