#include "export.h"

#include "text.h"
#include "track_model.h"

namespace plot {

namespace {

// One exported value: its text and whether it is a string (quoted in JSON).
struct cell {
    std::string text;
    bool is_string;
};

cell str(const std::string& s) { return {s, true}; }
cell num(std::string s) { return {std::move(s), false}; }

const char* const k_scene_columns[] = {"SceneID", "Lat", "Lon", "Orb", "TBL", "Mode",
                                       "Pol", "Nadir", "Scan", "Burst", "Yaw"};

void add_scene(std::vector<cell>& cells, const scene_info& s) {
    cells.push_back(str(s.id));
    cells.push_back(num(format("%.3f", s.lat)));
    cells.push_back(num(format("%.3f", s.lon)));
    cells.push_back(str(s.orb));
    cells.push_back(num(format("%d", s.tbl)));
    cells.push_back(str(s.mode));
    cells.push_back(str(s.pol));
    cells.push_back(num(format("%.1f", s.nadir)));
    cells.push_back(str(s.scan));
    cells.push_back(str(s.burst));
    cells.push_back(str(s.yaw));
}

// The values of one row, in the order of export_columns(). Numbers keep the
// decimals of the table.
std::vector<cell> cells_of(const pair_row& r) {
    std::vector<cell> cells = {num(format("%d", r.no)),
                               num(format("%d", r.rsp)),
                               num(format("%d", r.frame)),
                               str(r.direction),
                               str(iso_8601(r.master.time)),
                               str(iso_8601(r.slave.time)),
                               num(format("%.2f", r.bpara_m)),
                               num(format("%.2f", r.bperp_m))};
    add_scene(cells, r.master);
    add_scene(cells, r.slave);
    cells.push_back(num(format("%ld", temporal_baseline_days(r))));
    cells.push_back(str(track_name(key_of(r))));
    return cells;
}

// RFC 4180: a field holding a quote, comma or line break is quoted, quotes doubled.
std::string csv_field(const std::string& text) {
    if (text.find_first_of("\",\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (u < 0x20)
            out += format("\\u%04x", static_cast<unsigned>(u));
        else
            out += c;
    }
    return out + "\"";
}

}  // namespace

std::vector<std::string> export_columns() {
    std::vector<std::string> names = {"No", "RSP", "Frame", "A/D", "Master_Observation_Time",
                                      "Slave_Observation_Time", "Bpara", "Bperp"};
    for (const char* prefix : {"Master_", "Slave_"})
        for (const char* c : k_scene_columns) names.push_back(std::string(prefix) + c);
    names.push_back("Btemp");
    names.push_back("Track");
    return names;
}

std::string export_csv(const std::vector<pair_row>& rows) {
    std::string out;
    const std::vector<std::string> names = export_columns();
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + csv_field(names[i]);
    out += '\n';
    for (const pair_row& r : rows) {
        const std::vector<cell> cells = cells_of(r);
        for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + csv_field(cells[i].text);
        out += '\n';
    }
    return out;
}

std::string export_json(const std::vector<pair_row>& rows) {
    if (rows.empty()) return "[]\n";
    const std::vector<std::string> names = export_columns();
    std::string out = "[\n";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::vector<cell> cells = cells_of(rows[k]);
        out += "  {";
        for (std::size_t i = 0; i < cells.size(); ++i) {
            out += (i ? ", " : "") + json_string(names[i]) + ": ";
            out += cells[i].is_string ? json_string(cells[i].text) : cells[i].text;
        }
        out += k + 1 < rows.size() ? "},\n" : "}\n";
    }
    return out + "]\n";
}

}  // namespace plot
