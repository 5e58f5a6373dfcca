/*
 * Looks up mode table entries by number, loading the table text at the first lookup and keeping
 * each entry found. A failed read or lookup ends in an exception before anything is stored, so a
 * later call tries again.
 */
#include "tarvel/search/mode_cache.h"

#include <utility>

#include "tarvel/run/messages.h"
#include "tarvel/run/paths.h"
#include "tarvel/run/report.h"
#include "tarvel/run/text.h"
#include "tarvel/text/input_file.h"

namespace tarvel::search {

const ondrel_entry& mode_cache::get(std::string_view tblno) {
    if (const auto it = known_.find(tblno); it != known_.end()) return it->second;
    if (!text_) {
        // A regular file within the table's limit: a device or FIFO in its place is refused.
        std::string text;
        const tarvel::input_status status = tarvel::read_input_file(path_, tarvel::k_mode_table_max_bytes, text);
        if (status == tarvel::input_status::missing)
            fail_run("%s%s", format_text(msg::cannot_open_quoted, path_.c_str()).c_str(), msg::result_mode_failed);
        if (status != tarvel::input_status::ok)
            fail_run("%s%s", format_text(msg::mode_table_unreadable, path_.c_str(), tarvel::input_status_text(status)).c_str(),
                 msg::result_mode_failed);
        // Set only after a good read; the optional, not the text's length, marks the table as
        // loaded.
        text_ = std::move(text);
    }
    ondrel_entry e;
    if (!find_ondrel_entry(*text_, tblno, e))
        fail_run("%s%s", format_text(msg::mode_table_lacks_number, path_.c_str(), std::string(tblno).c_str()).c_str(),
             msg::result_mode_failed);
    // Map nodes do not move on later inserts, so references returned earlier stay valid while the
    // cache lives.
    return known_.emplace(tblno, std::move(e)).first->second;
}

}  // namespace tarvel::search
