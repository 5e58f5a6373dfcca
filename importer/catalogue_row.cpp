#include "importer/catalogue_row.h"

#include "tarvel/text/format.h"

namespace importer {

namespace {

// What the records cannot tell: the orbit's quality (the pair search shows it as the
// predicted-orbit code) and yaw steering, which both missions fly.
constexpr char k_orbit_status[] = "Unknown";
constexpr char k_yaw_steering[] = "ON";

}  // namespace

const std::string& catalogue_header() {
    static const std::string header = tarvel::catalogue_header(tarvel::catalogue::k_import_columns);
    return header;
}

std::string catalogue_row(const scene_values& s, int beam_table_number) {
    const std::string numbers = tarvel::format_text(
        "%d,%.1f,%s,%s,%s,%.3f,%.3f,%s,%s,%.6f,%.6f,%.6f,%.7f,%.7f,%.7f,", beam_table_number, s.off_nadir_deg,
        s.polarisation.c_str(), s.date.c_str(), s.time.c_str(), s.lat_deg, s.lon_deg, k_orbit_status, k_yaw_steering,
        s.pos_km.x, s.pos_km.y, s.pos_km.z, s.vel_kms.x, s.vel_kms.y, s.vel_kms.z);
    std::string row;
    row.reserve(300);
    row += s.scene_id;
    row += ',';
    row += s.path;
    row += ',';
    row += s.frame;
    row += ',';
    row += s.direction;
    row += ',';
    row += s.mode;
    row += ',';
    row += numbers;
    row += s.platform;
    row += ',';
    row += s.granule_ur;
    row += '\n';
    return row;
}

}  // namespace importer
