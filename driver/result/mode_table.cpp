/*
 * Answers from the entries already found and goes to the table text only for a new number, loading
 * that text from disk on the first such miss.
 */
#include "driver/result/mode_table.h"

#include <utility>

#include "driver/support/messages.h"
#include "driver/support/paths.h"
#include "driver/support/report.h"
#include "driver/support/text.h"

const ondrel_entry& mode_table::get(const std::string& tblno) {
    if (const auto it = known_.find(tblno); it != known_.end()) return it->second;
    if (!text_) {
        const file_ptr f(std::fopen(path_.c_str(), "r"));
        if (!f) fail("%s%s", format_text(msg::cannot_open_quoted, path_.c_str()).c_str(), msg::result_mode_failed);
        std::string text;
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, n);
        text_ = std::move(text);
    }
    ondrel_entry e;
    if (!find_ondrel_entry(*text_, tblno, e)) fail(msg::result_mode_failed);
    // Reached only when an entry was found, so failed numbers are never cached. Map nodes do not
    // move, so references returned earlier stay valid.
    return known_.emplace(tblno, std::move(e)).first->second;
}
