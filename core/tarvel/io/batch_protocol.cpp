/*
 * Builds and takes apart the messages of the batch exchange. A request is an option field and two
 * paths, each closed by a NUL byte; a reply is a header line and a counted body, either text or
 * raw doubles. A reader takes the header first, then that many bytes, and for a values frame turns
 * them into a pair result. Nothing is shared between calls: the appending functions add to the
 * caller's buffer and leave what is there in place.
 */
#include "tarvel/io/batch_protocol.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "tarvel/text/format.h"

namespace tarvel {

std::string geometry_option(look_geometry g) {
    std::string word(k_geometry_prefix);
    word += geometry_name(g);
    return word;
}

std::string option_field(const std::vector<std::string>& words) {
    std::string field;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i != 0) field += k_option_word_separator;
        field += words[i];
    }
    return field;
}

std::vector<std::string_view> option_field_words(std::string_view field) {
    std::vector<std::string_view> words;
    // Without this an empty field would come out of the loop as one empty word.
    if (field.empty()) return words;
    for (;;) {
        const std::size_t sep = field.find(k_option_word_separator);
        // At the last word sep is npos and substr takes the whole rest, so it is stored before the
        // return. "a  b" gives "a", "" and "b".
        words.push_back(field.substr(0, sep));
        if (sep == std::string_view::npos) return words;
        field.remove_prefix(sep + 1);
    }
}

void append_request(std::string& out, std::string_view option_field, std::string_view master_state,
                    std::string_view slave_state) {
    for (const std::string_view field : {option_field, master_state, slave_state}) {
        out += field;
        out += k_request_field_end;
    }
}

void append_frame(std::string& out, int status, std::string_view text) {
    append_format(out, "%d %zu\n", status, text.size());
    out += text;
}

void append_values_frame(std::string& out, const engine::pair_result& result) {
    // This order is the wire format: read_values takes the numbers back by the same positions, so
    // change both together.
    const double values[k_reply_values] = {result.para_km, result.perp_km, result.slant_range_km, result.look_deg,
                                           result.incidence_deg};
    append_format(out, "0 %zu\n", k_values_bytes);
    out.append(reinterpret_cast<const char*>(values), k_values_bytes);
}

std::optional<engine::pair_result> read_values(std::string_view text) {
    if (text.size() != k_values_bytes) return std::nullopt;
    double values[k_reply_values];
    // Copied rather than cast, as the text need not be aligned for a double.
    std::memcpy(values, text.data(), k_values_bytes);
    engine::pair_result r;
    r.para_km = values[0];
    r.perp_km = values[1];
    r.slant_range_km = values[2];
    r.look_deg = values[3];
    r.incidence_deg = values[4];
    return r;
}

bool read_frame_header(std::string_view line, frame_header& header) {
    // As strtol and strtoull read them: blanks before each number are allowed. Both
    // numbers must be there, the status within an int, the length unsigned, and nothing
    // after it (a NUL byte included).
    const std::string text(line);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good line.
    errno = 0;
    const long status = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || status < INT_MIN || status > INT_MAX) return false;
    const char* length_text = end;
    while (*length_text == ' ' || (*length_text >= '\t' && *length_text <= '\r')) ++length_text;
    // At least one blank and then a digit are required, because strtoull itself would take a sign
    // and turn "-1" into a huge length. "0 40" gives status 0 and length 40; "0" alone fails.
    if (length_text == end || *length_text < '0' || *length_text > '9') return false;
    const unsigned long long length = std::strtoull(length_text, &end, 10);
    if (end != text.c_str() + text.size() || errno == ERANGE || length > k_reply_max) return false;
    header.status = static_cast<int>(status);
    header.length = static_cast<std::size_t>(length);
    return true;
}

}  // namespace tarvel
