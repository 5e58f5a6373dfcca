/*
 * Turns each pair into a result row and, when wanted, a detail row, giving both the same tag so a
 * failure in one table can be matched in the other. add() only gathers rows in memory and commit()
 * writes them; open() belongs before the first add(), since it cuts the files to length zero.
 */
#include "driver/run/table_sink.h"

#include <algorithm>

#include "tarvel/run/messages.h"
#include "tarvel/run/report.h"
#include "tarvel/io/result_table.h"

namespace tarvel::driver {

using namespace tarvel::search;

table_sink::table_sink(const std::string& result_file, const std::string& detail_file) : writer_(result_file) {
    if (!detail_file.empty()) detail_.emplace(detail_file);
}

void table_sink::open(long long) {
    if (detail_) detail_->empty_file();
    writer_.empty_file();
}

// Built once per slot and then reused, so a slot must stand for the same scene as long as the sink
// lives.
const table_sink::scene_text& table_sink::text_of(const scene_values& scene) {
    std::optional<scene_text>& t = scenes_[scene.slot];
    if (!t) {
        t.emplace();
        t->track = result_track_text(*scene.summary);
        t->time = result_time_text(*scene.summary);
        t->block = result_scene_text(*scene.id, *scene.summary, *scene.mode);
    }
    return *t;
}

std::optional<std::string> table_sink::add(const pair_record& pair) {
    // Room for both scenes first: the references stay valid.
    const std::size_t slots = std::max(pair.master->slot, pair.slave->slot) + 1;
    if (scenes_.size() < slots) scenes_.resize(slots);
    const scene_text& m = text_of(*pair.master);
    const scene_text& s = text_of(*pair.slave);
    // Pair numbers start at 1, so pair 1 gets tag 0 and brings the header rows with it.
    const auto row = static_cast<std::size_t>(pair.no - 1);
    row_.clear();
    if (row == 0) row_ = tarvel::result_header_row();
    tarvel::append_result_row(row_, static_cast<int>(pair.no), pair.bpara_m, pair.bperp_m, m.track, m.time, s.time,
                              m.block, s.block);
    if (!writer_.add(row_, row)) return format_text(msg::result_output_open_failed, writer_.path().c_str());
    if (detail_) {
        detail_text_.clear();
        if (row == 0) detail_text_ = tarvel::detail_header();
        detail_text_ += tarvel::format_detail_row(*pair.figures);
        if (!detail_->add(detail_text_, row)) return format_text(msg::result_output_open_failed, detail_->path().c_str());
    }
    return std::nullopt;
}

std::optional<pair_sink::failure> table_sink::commit() {
    std::optional<std::size_t> failed = writer_.commit();
    const std::string* failed_path = &writer_.path();
    if (detail_) {
        const std::optional<std::size_t> detail_failed = detail_->commit();
        // If the result table took tags 3 to 6 whole but the detail table stopped at 5, the result
        // file is cut back to the end of row 4 and tag 5 is reported with the detail path.
        if (detail_failed && (!failed || *detail_failed < *failed)) {
            writer_.take_back(*detail_failed);
            failed = detail_failed;
            failed_path = &detail_->path();
        } else if (failed) {
            detail_->take_back(*failed);
        }
    }
    if (!failed) return std::nullopt;
    return failure{*failed, *failed_path};
}

}  // namespace tarvel::driver
