#include "tarvel/io/result_table.h"

#include "tarvel/text/format.h"

namespace tarvel {

namespace {

// The formats of the pieces of a data row.
constexpr char k_row_count[] = "%8d, ";
constexpr char k_row_track[] = "%3d, %5d, %3s, ";
constexpr char k_row_time[] = "%2s/%2s/%4s_%2s:%2s:%2s.%3s, ";
constexpr char k_row_baselines[] = "%10.2f, %10.2f, ";
constexpr char k_row_scene[] = "%15s, %7.3f, %8.3f, %3s, %3d, %4s, %5s, %5.1f, %4s, %7s, %3s";

}  // namespace

std::string result_header_row() {
    std::string row;
    for (const result_column& c : k_result_columns) {
        if (!row.empty()) row += ", ";
        const std::string title = c.title;
        const auto width = static_cast<std::size_t>(c.width);
        if (title.size() < width) row.append(width - title.size(), ' ');
        row += title;
    }
    row += '\n';
    return row;
}

std::string result_track_text(int rsp, int frame, const std::string& direction) {
    return format_text(k_row_track, rsp, frame, direction.c_str());
}

std::string result_time_text(const result_time& t) {
    return format_text(k_row_time, t.day.c_str(), t.month.c_str(), t.year.c_str(), t.hours.c_str(),
                       t.minutes.c_str(), t.seconds.c_str(), t.millis.c_str());
}

std::string result_scene_text(const result_scene& s) {
    return format_text(k_row_scene, s.id.c_str(), s.lat_deg, s.lon_deg, s.orbit.c_str(), s.tblno, s.mode.c_str(),
                       s.pol.c_str(), s.nadir_deg, s.scan.c_str(), s.rate.c_str(), s.yaw.c_str());
}

void append_result_row(std::string& out, int no, double bpara_m, double bperp_m, const std::string& master_track,
                       const std::string& master_time, const std::string& slave_time,
                       const std::string& master_scene, const std::string& slave_scene) {
    append_format(out, k_row_count, no);
    out += master_track;
    out += master_time;
    out += slave_time;
    append_format(out, k_row_baselines, bpara_m, bperp_m);
    out += master_scene;
    out += ", ";
    out += slave_scene;
    out += '\n';
}

}  // namespace tarvel
