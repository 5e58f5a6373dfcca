#include "importer/mode_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace importer {

namespace {

// The number a field 1 text stands for when it is a plain decimal integer, else -1.
int plain_number(std::string_view t) {
    if (t.empty() || t.size() > 6) return -1;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string off_nadir_text(double deg) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", deg);
    return buf;
}

}  // namespace

mode_table::mode_table(std::string_view text) : original_(text), used_(k_last_import_number + 1, false) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view l = text.substr(start, end - start);
        start = end + 1;
        // Fields 1 to 4 end at a comma; field 5 runs to the end of the line.
        std::string_view f[5];
        std::size_t pos = 0;
        int n = 0;
        for (; n < 4; ++n) {
            const std::size_t comma = l.find(',', pos);
            if (comma == std::string_view::npos) break;
            f[n] = l.substr(pos, comma - pos);
            pos = comma + 1;
        }
        if (n < 4) continue;  // not a row
        f[4] = l.substr(pos);
        lines_.push_back({std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[4])});
        const int number = plain_number(f[0]);
        if (number >= 0 && number <= k_last_import_number) used_[static_cast<std::size_t>(number)] = true;
    }
}

std::optional<int> mode_table::number_for(const scene_values& s) {
    const bool by_angle = s.from == mission::alos2;
    for (const line& l : lines_) {
        if (l.mode != s.mode || l.polarisation != s.polarisation) continue;
        if (by_angle && std::fabs(std::strtod(l.off_nadir.c_str(), nullptr) - s.off_nadir_deg) > 1e-6) continue;
        const int number = plain_number(l.number);
        if (number < 0) continue;  // a key the driver could not ask for
        return number;
    }
    for (int n = k_first_import_number; n <= k_last_import_number; ++n) {
        if (used_[static_cast<std::size_t>(n)]) continue;
        used_[static_cast<std::size_t>(n)] = true;
        lines_.push_back({std::to_string(n), s.mode, s.polarisation, off_nadir_text(s.off_nadir_deg)});
        added_.push_back({n, s.mode, s.polarisation, s.off_nadir_deg});
        return n;
    }
    return std::nullopt;
}

std::string mode_table::text() const {
    std::string t = original_;
    if (!t.empty() && t.back() != '\n') t += '\n';
    for (const mode_row& r : added_)
        t += std::to_string(r.number) + "," + r.mode + "," + r.polarisation + ",1," + off_nadir_text(r.off_nadir_deg) +
             "\n";
    return t;
}

}  // namespace importer
