/*
 * Turns parsed JSON granule records into checked scene values for the catalogue, or into a
 * one-line reason why a record is passed over. granule_records finds the records in a document,
 * and read_granule then takes them one at a time. Inside read_granule, read_values runs the
 * helpers in order and any of them ends the record by throwing a skip, which is caught there and
 * becomes text. A bad footprint is the exception: it costs the scene its outline, not its place.
 * Views and handles point into the parser's document, so the parser must outlive them and must not
 * parse again while they are in use.
 */
#include "tarvel/archive/granule.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "tarvel/archive/messages.h"
#include "tarvel/geo/geodetic.h"
#include "tarvel/geo/look_angles.h"
#include "tarvel/geo/orbit.h"
#include "tarvel/geo/zero_doppler.h"
#include "tarvel/io/catalogue.h"
#include "tarvel/map/messages.h"
#include "tarvel/text/csv.h"
#include "tarvel/time/civil_time.h"
#include "tarvel/text/format.h"

namespace tarvel::archive {

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;
using tarvel::utc_time;
using tarvel::vec3;

// Orbits this importer accepts: 100 to 2000 km above a sphere of the Earth's mean radius,
// moving at 5.5 to 8.5 km/s in the Earth-fixed frame. A state outside is in another unit.
constexpr double k_min_radius_km = 6471.0;
constexpr double k_max_radius_km = 8371.0;
constexpr double k_min_speed_kms = 5.5;
constexpr double k_max_speed_kms = 8.5;
// A scene centre farther than this from the satellite is not in its view.
constexpr double k_max_slant_range_km = 3000.0;
// Two Sentinel-1 states are at most this far apart in time, and the zero-Doppler time
// may lie this far outside their span.
constexpr double k_max_state_span_s = 120.0;
constexpr double k_zero_doppler_margin_s = 1.0;
constexpr int k_zero_doppler_max_passes = 100;
// A scene's time range (ALOS-2) is at most this long.
constexpr double k_max_scene_seconds = 600.0;
// Longest polarisation text the result table shows.
constexpr std::size_t k_max_polarisation_length = 7;

// A reason for skipping, built from a format checked by the compiler.
class skip {
public:
    // Has no base class, so a handler for std::exception does not take it; it must be caught by
    // its own type, as read_granule and the footprint step of read_values do.
    explicit skip(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Builds the skip but does not throw it: callers write "throw reason(...)". A string_view has no
// closing null, so callers pass it as an int length followed by its data pointer, in that order.
__attribute__((format(printf, 1, 2))) skip reason(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = tarvel::vformat_text(fmt, ap);
    va_end(ap);
    return skip(std::move(text));
}

// A value of the record shown in a message: printable ASCII only, at most `max`
// characters (a name of a granule is shown whole up to a path's length).
std::string shown(std::string_view v, std::size_t max = 40) {
    std::string s;
    for (char c : v.substr(0, max)) s += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (v.size() > max) s += "...";
    return s;
}

constexpr std::size_t k_max_name_shown = 255;

// Returns a narrower view of the same text, without a copy. Line breaks are kept, since blanks and
// tabs alone are stripped.
std::string_view trimmed(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

// One value of an attribute: a JSON number, or a piece of a JSON string (string values
// are split at commas, so "x,y,z,time" gives four pieces).
struct piece {
    // A view, valid as long as the parsed document it was cut from. It stays empty for a number
    // piece.
    std::string_view text;  // the text, for a string piece
    bool is_number = false; // a JSON number
    double number = 0;
};

// None for empty text, for trailing characters ("12.5km") and for a value too large for a double
// ("1e999"). The words "inf" and "nan" do parse, which is why callers go through
// attributes::finite.
std::optional<double> number_of(const piece& p) {
    if (p.is_number) return p.number;
    const std::string_view t = trimmed(p.text);
    if (t.empty()) return std::nullopt;
    double v = 0;
    const char* first = t.data();
    // from_chars accepts a minus sign but no leading plus.
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string text_of(const piece& p) {
    if (!p.is_number) return std::string(p.text);
    char buf[64];
    // 17 significant digits bring any double back unchanged, and %g drops needless zeros, so the
    // JSON number 161 reads as "161".
    std::snprintf(buf, sizeof buf, "%.17g", p.number);
    return buf;
}

// The record's AdditionalAttributes by name.
class attributes {
public:
    // A record without the list gives an empty set, and an entry without a text name or a value
    // array is left out. Neither throws here; the lack shows when a caller asks for the attribute
    // by name.
    explicit attributes(element record) {
        array list;
        if (record["AdditionalAttributes"].get_array().get(list) != simdjson::SUCCESS) return;
        for (element a : list) {
            std::string_view name;
            array values;
            if (a["Name"].get_string().get(name) != simdjson::SUCCESS) continue;
            if (a["Values"].get_array().get(values) != simdjson::SUCCESS) continue;
            entries_.push_back({name, values});
        }
    }

    bool has(std::string_view name) const { return find(name) != nullptr; }

    // Every piece of the attribute's values; none when the record lacks it.
    std::optional<std::vector<piece>> pieces(std::string_view name) const {
        const entry* e = find(name);
        if (e == nullptr) return std::nullopt;
        // An attribute that is present with no values gives an empty vector, not nullopt. The
        // method one() relies on the difference to report a missing attribute and a missing value
        // apart.
        std::vector<piece> out;
        for (element v : e->values) {
            std::string_view s;
            double d = 0;
            std::int64_t i = 0;
            std::uint64_t u = 0;
            if (v.get_string().get(s) == simdjson::SUCCESS) {
                // Empty pieces are kept, so "a,,b" gives three and an empty string gives one. That
                // keeps the count honest for vector_of, where a dropped coordinate would shift the
                // ones after it.
                std::size_t start = 0;
                while (true) {
                    const std::size_t comma = s.find(',', start);
                    out.push_back({s.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                   : comma - start)});
                    if (comma == std::string_view::npos) break;
                    start = comma + 1;
                }
            } else if (v.type() == element_type::INT64 && v.get_int64().get(i) == simdjson::SUCCESS) {
                // The conversion to double is exact up to 2^53; larger integers may lose their
                // last digits.
                out.push_back({{}, true, static_cast<double>(i)});
            } else if (v.type() == element_type::UINT64 && v.get_uint64().get(u) == simdjson::SUCCESS) {
                out.push_back({{}, true, static_cast<double>(u)});
            } else if (v.get_double().get(d) == simdjson::SUCCESS) {
                out.push_back({{}, true, d});
            } else {
                // Null, true, arrays and objects still take up a place in the list. Read as a
                // number, the piece fails in finite(), and this text then appears in the reason.
                out.push_back({"(not a text or number)"});
            }
        }
        return out;
    }

    // The attribute's single value (its first piece).
    piece one(std::string_view name) const {
        const auto p = pieces(name);
        if (!p) throw reason(msg::why::no_attribute, static_cast<int>(name.size()), name.data());
        if (p->empty()) throw reason(msg::why::no_value, static_cast<int>(name.size()), name.data());
        return p->front();
    }

    // Also accepts a JSON number, through text_of. The result can be empty; the callers here
    // compare it with fixed lists, so an empty text ends as an unknown value.
    std::string text(std::string_view name) const {
        return std::string(trimmed(text_of(one(name))));
    }

    double finite_number(std::string_view name) const { return finite(name, one(name)); }

    // Static and given a single piece, so that vector_of can check each coordinate of a longer
    // attribute and still name that attribute in the reason.
    static double finite(std::string_view name, const piece& p) {
        const auto v = number_of(p);
        if (!v)
            throw reason(msg::why::not_number, static_cast<int>(name.size()), name.data(),
                         shown(text_of(p)).c_str());
        if (!std::isfinite(*v))
            throw reason(msg::why::not_finite, static_cast<int>(name.size()), name.data(),
                         shown(text_of(p)).c_str());
        return *v;
    }

    // A value such as 3150.0 passes, 3150.5 is refused as not whole and -1 as out of range. The
    // range test must come before the cast, because converting a double that does not fit a long
    // is undefined.
    long whole_number(std::string_view name, long max) const {
        const double v = finite_number(name);
        if (v != std::floor(v))
            throw reason(msg::why::not_whole, static_cast<int>(name.size()), name.data(), v);
        if (v < 0 || v > static_cast<double>(max))
            throw reason(msg::why::whole_out_of_range, static_cast<int>(name.size()), name.data(), v,
                         max);
        return static_cast<long>(v);
    }

private:
    struct entry {
        std::string_view name;
        array values;
    };
    // The first entry wins when a name occurs twice. The pointer stays valid because entries_ does
    // not change after the constructor.
    const entry* find(std::string_view name) const {
        for (const entry& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }
    std::vector<entry> entries_;
};

// A missing key, a value that is not text and an element that is not an object all give none.
// read_granule depends on the last case, as it looks for a name before it checks the record's
// type.
std::optional<std::string_view> string_at(element e, std::string_view key) {
    std::string_view s;
    if (e[key].get_string().get(s) != simdjson::SUCCESS) return std::nullopt;
    return s;
}

// A name for messages: the GranuleUR, else the producer granule id, else the item number.
std::string producer_id(element record) {
    array ids;
    // simdjson carries the first error along a chain of lookups, so one test at the end covers a
    // missing level anywhere in the path.
    if (record["DataGranule"]["Identifiers"].get_array().get(ids) != simdjson::SUCCESS) return {};
    for (element id : ids) {
        const auto type = string_at(id, "IdentifierType");
        const auto value = string_at(id, "Identifier");
        if (type && value && *type == "ProducerGranuleId") return std::string(*value);
    }
    return {};
}

// Text that can stand in a catalogue field and name a file: printable ASCII without
// blanks, commas, quotes, slashes or backslashes.
bool plain_field(std::string_view v) {
    if (v.empty()) return false;
    // Bytes of 0x80 and above fail whether char is signed or not: as negative numbers they fall
    // below the lower bound, as positive ones they pass the upper.
    return std::all_of(v.begin(), v.end(), [](char c) {
        return c > 0x20 && c < 0x7f && c != ',' && c != '/' && c != '"' && c != '\'' && c != '\\';
    });
}

// Looks at the first platform alone and leaves its upper-case name in `platform`, which is written
// even when the name is then refused.
mission platform_of(element record, std::string& platform) {
    array platforms;
    element first;
    std::string_view name;
    if (record["Platforms"].get_array().get(platforms) != simdjson::SUCCESS ||
        platforms.at(0).get(first) != simdjson::SUCCESS ||
        first["ShortName"].get_string().get(name) != simdjson::SUCCESS)
        throw reason(msg::why::no_platform);
    platform = ascii_upper(trimmed(name));
    if (platform == "ALOS-2" || platform == "ALOS2") return mission::alos2;
    // "SENTINEL-1" is 10 characters long, so index 10 is the satellite's letter. The length is
    // tested before that index is read; the bare name and longer names are refused.
    if (platform.rfind("SENTINEL-1", 0) == 0 && platform.size() == 11 && platform[10] >= 'A' &&
        platform[10] <= 'D')
        return mission::sentinel1;
    throw reason(msg::why::unknown_platform, shown(name).c_str());
}

std::string direction_of(const attributes& a) {
    const std::string d = ascii_upper(a.text("ASCENDING_DESCENDING"));
    if (d == "ASCENDING" || d == "A") return "A";
    if (d == "DESCENDING" || d == "D") return "D";
    throw reason(msg::why::unknown_direction, shown(d).c_str());
}

// OPERATIONAL_MODE decides alone when it is present: an unknown value there is refused without a
// look at BEAM_MODE. The same six modes are listed in archive_search.cpp, where they choose the
// attribute to search by, so the two lists must change together.
std::string alos2_mode(const attributes& a) {
    static constexpr std::array<std::string_view, 6> modes = {"SM1", "SM2", "SM3", "SPT", "WD1", "WD2"};
    if (a.has("OPERATIONAL_MODE")) {
        const std::string m = ascii_upper(a.text("OPERATIONAL_MODE"));
        if (std::find(modes.begin(), modes.end(), m) != modes.end()) return m;
        throw reason(msg::why::unknown_mode, shown(m).c_str());
    }
    if (!a.has("BEAM_MODE")) throw reason(msg::why::no_alos2_mode);
    // Beam mode codes: ultra-fine, high-sensitive and fine stripmap, spotlight, ScanSAR
    // nominal (14 and 28 MHz) and ScanSAR wide.
    const std::string b = ascii_upper(a.text("BEAM_MODE"));
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> by_beam = {
        {{"UB", "SM1"}, {"HB", "SM2"}, {"FB", "SM3"}, {"SB", "SPT"}, {"WB", "WD1"}, {"WW", "WD1"}, {"VB", "WD2"}}};
    // The first two characters choose the mode and the third may be anything, but it must be
    // there: "HB5" gives SM2, while "HB" and "HB10" are refused.
    for (const auto& [prefix, mode] : by_beam)
        if (b.size() == 3 && b.compare(0, 2, prefix) == 0) return std::string(mode);
    throw reason(msg::why::unknown_beam_mode, shown(b).c_str());
}

// BEAM_MODE is preferred and BEAM_MODE_TYPE is read when it is absent. The numbered stripmap beams
// S1 to S6 all become "SM", so "S3" and "SM" give the same mode.
std::string sentinel1_mode(const attributes& a) {
    const char* key = a.has("BEAM_MODE") ? "BEAM_MODE" : "BEAM_MODE_TYPE";
    if (!a.has(key)) throw reason(msg::why::no_beam_mode);
    const std::string b = ascii_upper(a.text(key));
    if (b == "IW" || b == "EW" || b == "WV" || b == "SM") return b;
    if (b.size() == 2 && b[0] == 'S' && b[1] >= '1' && b[1] <= '6') return "SM";
    throw reason(msg::why::unknown_beam_mode, shown(b).c_str());
}

// Collects the distinct channels over all values in order of first appearance, so the values "VV"
// and "VV+VH" together give "VV+VH". One unknown channel refuses the record. Two channels joined
// take 5 characters and three take 8, past the limit of 7, so three are refused.
std::string polarisation_of(const attributes& a) {
    const auto values = a.pieces("POLARIZATION");
    if (!values) throw reason(msg::why::no_polarisation);
    std::vector<std::string> channels;
    for (const piece& p : *values) {
        const std::string text = ascii_upper(text_of(p));
        std::size_t start = 0;
        // The test includes the end of the text: "HH+" takes one more turn with start 3, where
        // substr gives an empty piece. After the last piece start is one past the end, which stops
        // the loop.
        while (start <= text.size()) {
            std::size_t end = text.find_first_of("+ /", start);
            if (end == std::string::npos) end = text.size();
            const std::string c = text.substr(start, end - start);
            // Neighbouring separators leave empty pieces: "HH + HV" splits into HH, two empty ones
            // and HV.
            if (!c.empty()) {
                const bool known = c.size() == 2 && (c[0] == 'H' || c[0] == 'V' || c[0] == 'R' || c[0] == 'L') &&
                                   (c[1] == 'H' || c[1] == 'V');
                if (!known) throw reason(msg::why::unknown_polarisation, shown(text).c_str());
                if (std::find(channels.begin(), channels.end(), c) == channels.end()) channels.push_back(c);
            }
            start = end + 1;
        }
    }
    if (channels.empty()) throw reason(msg::why::empty_polarisation);
    // Must come before the length check, since four channels joined would be 11 characters.
    if (channels.size() == 4) return "QUAD";
    std::string joined;
    for (const std::string& c : channels) joined += (joined.empty() ? "" : "+") + c;
    if (joined.size() > k_max_polarisation_length)
        throw reason(msg::why::long_polarisation, joined.c_str());
    return joined;
}

// The number of pieces must match exactly, whether they come from one string "x,y,z" or from
// separate numbers. Pass `time` only with a count of 4, because it is read from the fourth piece.
// The coordinates keep the record's unit, so scaling is left to the caller.
vec3 vector_of(const attributes& a, std::string_view name, std::size_t count_with_time,
               std::optional<utc_time>* time) {
    const auto p = a.pieces(name);
    if (!p) throw reason(msg::why::no_attribute, static_cast<int>(name.size()), name.data());
    if (p->size() != count_with_time)
        throw reason(msg::why::value_count, static_cast<int>(name.size()), name.data(), p->size(),
                     count_with_time);
    const vec3 v{attributes::finite(name, (*p)[0]), attributes::finite(name, (*p)[1]),
                 attributes::finite(name, (*p)[2])};
    if (time != nullptr) {
        const std::string t(trimmed(text_of((*p)[3])));
        *time = tarvel::parse_iso_time(t);
        // Throwing here guarantees that `time` holds a value on return, and read_values
        // dereferences it without a further test.
        if (!*time)
            throw reason(msg::why::bad_state_time, static_cast<int>(name.size()), name.data(),
                         shown(t).c_str());
    }
    return v;
}

// Takes km and km/s; the names serve the messages. A position in metres, say 7068000 for 7068 km,
// fails the radius test. The conditions are written as negated ranges so that a NaN is refused
// too.
void check_orbit(std::string_view pos_name, const vec3& pos_km, std::string_view vel_name, const vec3& vel_kms) {
    const double r = norm(pos_km);
    if (!(r >= k_min_radius_km && r <= k_max_radius_km))
        throw reason(msg::why::bad_position, static_cast<int>(pos_name.size()), pos_name.data(), r);
    const double v = norm(vel_kms);
    if (!(v >= k_min_speed_kms && v <= k_max_speed_kms))
        throw reason(msg::why::bad_velocity, static_cast<int>(vel_name.size()), vel_name.data(), v);
}

utc_time time_at(element record, const char* key) {
    std::string_view text;
    if (record["TemporalExtent"]["RangeDateTime"][key].get_string().get(text) != simdjson::SUCCESS)
        throw reason(msg::why::no_time_range, key);
    const auto t = tarvel::parse_iso_time(trimmed(text));
    if (!t) throw reason(msg::why::bad_time, key, shown(text).c_str());
    return *t;
}

// The boundaries of the record's polygons, as the record gives their points; none when
// the record has no polygon. Throws skip when a point is not a pair of numbers.
std::optional<tarvel::map::footprint> polygons_of(element record) {
    array polygons;
    if (record["SpatialExtent"]["HorizontalSpatialDomain"]["Geometry"]["GPolygons"].get_array().get(polygons) !=
        simdjson::SUCCESS)
        return std::nullopt;
    // An empty polygon list returns a footprint with no rings, which differs from none;
    // read_values hands it to footprint_problem for judgement.
    tarvel::map::footprint f;
    // Runs on across the polygons, so the limit applies to the record as a whole and not to each
    // ring.
    std::size_t points = 0;
    for (element polygon : polygons) {
        array list;
        if (polygon["Boundary"]["Points"].get_array().get(list) != simdjson::SUCCESS)
            throw reason("%s", tarvel::map::msg::no_ring);
        tarvel::map::ring r;
        for (element p : list) {
            double lon = 0, lat = 0;
            if (p["Longitude"].get_double().get(lon) != simdjson::SUCCESS ||
                p["Latitude"].get_double().get(lat) != simdjson::SUCCESS)
                throw reason("%s", msg::why::bad_footprint_point);
            // Counted as they come: a record of millions of points is refused early.
            if (++points > tarvel::map::k_footprint_max_points)
                throw reason(tarvel::map::msg::too_many_points, points, tarvel::map::k_footprint_max_points);
            r.push_back({lon, lat});
        }
        f.rings.push_back(std::move(r));
        if (f.rings.size() > tarvel::map::k_footprint_max_rings)
            throw reason(tarvel::map::msg::too_many_rings, f.rings.size(), tarvel::map::k_footprint_max_rings);
    }
    return f;
}

// Returns a complete scene or throws skip with the first fault found. The platform has to be known
// before the mode and the orbit are read, as both depend on it.
scene_values read_values(element record, const std::string& granule_ur) {
    scene_values s;
    s.granule_ur = granule_ur;
    // The producer's id is preferred and the GranuleUR stands in for it. A record may lack the
    // GranuleUR as long as it has the producer's id.
    s.scene_id = producer_id(record);
    if (s.scene_id.empty()) s.scene_id = granule_ur;
    if (s.scene_id.empty()) throw reason(msg::why::no_id);
    // The pair search takes scene ids of at most k_scene_id_max characters (they name
    // its files); a longer one would be written only to be passed over there.
    if (!plain_field(s.scene_id) || s.scene_id.size() > k_scene_id_max)
        throw reason(msg::why::bad_id, shown(s.scene_id).c_str());
    if (!s.granule_ur.empty() && !plain_field(s.granule_ur))
        throw reason(msg::why::bad_granule_ur, shown(s.granule_ur).c_str());

    s.from = platform_of(record, s.platform);
    const attributes a(record);
    // Gives one general reason when all three are missing. If even one is there, reading goes on
    // and the first attribute found lacking is named instead.
    if (!a.has("PATH_NUMBER") && !a.has("FRAME_NUMBER") && !a.has("CENTER_LAT"))
        throw reason(msg::why::no_attributes);

    char buf[64];
    std::snprintf(buf, sizeof buf, "%ld", a.whole_number("PATH_NUMBER", 999));
    s.path = buf;
    // Frames are padded to four digits and paths are not: frame 210 becomes "0210", path 94 stays
    // "94".
    std::snprintf(buf, sizeof buf, "%04ld", a.whole_number("FRAME_NUMBER", 9999));
    s.frame = buf;
    s.direction = direction_of(a);
    s.mode = s.from == mission::alos2 ? alos2_mode(a) : sentinel1_mode(a);
    s.polarisation = polarisation_of(a);

    s.lat_deg = a.finite_number("CENTER_LAT");
    s.lon_deg = a.finite_number("CENTER_LON");
    if (s.lat_deg < -90 || s.lat_deg > 90) throw reason(msg::why::lat_out_of_range, s.lat_deg);
    if (s.lon_deg < -180 || s.lon_deg > 360) throw reason(msg::why::lon_out_of_range, s.lon_deg);
    // Brings longitudes counted from 0 to 360 into -180 to 180: 200 becomes -160, and 180 stays as
    // it is.
    if (s.lon_deg > 180) s.lon_deg -= 360;
    // In metres, on the ellipsoid at height 0. The scene's position is held in km, hence the
    // factor 0.001 wherever the two meet.
    const vec3 centre = tarvel::wgs84_point(s.lat_deg, s.lon_deg, 0.0);

    utc_time when;
    if (s.from == mission::alos2) {
        // One Earth-fixed state at the scene centre, in km and km/s.
        s.pos_km = vector_of(a, "SV_POSITION", 3, nullptr);
        s.vel_kms = vector_of(a, "SV_VELOCITY", 3, nullptr);
        check_orbit("SV_POSITION", s.pos_km, "SV_VELOCITY", s.vel_kms);
        const double nadir = a.finite_number("OFF_NADIR_ANGLE");
        if (!(nadir > 0 && nadir < 90)) throw reason(msg::why::off_nadir_out_of_range, nadir);
        // Rounded to one decimal after the range check, so an angle of 0.04 passes as above zero
        // and is stored as 0.
        s.off_nadir_deg = std::round(nadir * 10) / 10;
        // Centre time: the middle of the scene's time range.
        const utc_time begin = time_at(record, "BeginningDateTime");
        const utc_time end = time_at(record, "EndingDateTime");
        const double length = tarvel::seconds_between(begin, end);
        if (length < 0) throw reason(msg::why::time_range_reversed);
        if (length > k_max_scene_seconds) throw reason(msg::why::time_range_long, length);
        // A scene from 10:00:00 to 10:00:52 gets 10:00:26. Equal ends are allowed and give that
        // time itself.
        when = tarvel::add_seconds(begin, length / 2);
    } else {
        // Two Earth-fixed states (m, m/s) around the scene: the state at the centre's
        // zero-Doppler time on their cubic Hermite interpolant.
        std::optional<utc_time> tp0, tv0, tp1, tv1;
        const vec3 p0 = vector_of(a, "SV_POSITION_PRE", 4, &tp0);
        const vec3 v0 = vector_of(a, "SV_VELOCITY_PRE", 4, &tv0);
        const vec3 p1 = vector_of(a, "SV_POSITION_POST", 4, &tp1);
        const vec3 v1 = vector_of(a, "SV_VELOCITY_POST", 4, &tv1);
        // Scaled for the check alone: p0 to v1 stay in metres and m/s, the unit of the centre they
        // are searched against.
        check_orbit("SV_POSITION_PRE", 0.001 * p0, "SV_VELOCITY_PRE", 0.001 * v0);
        check_orbit("SV_POSITION_POST", 0.001 * p1, "SV_VELOCITY_POST", 0.001 * v1);
        // The interpolant takes a position and a velocity as one state, so their times must agree
        // to within a millisecond.
        if (std::fabs(tarvel::seconds_between(*tp0, *tv0)) > 1e-3)
            throw reason(msg::why::pre_times_differ);
        if (std::fabs(tarvel::seconds_between(*tp1, *tv1)) > 1e-3)
            throw reason(msg::why::post_times_differ);
        const double span = tarvel::seconds_between(*tp0, *tp1);
        if (!(span > 0)) throw reason(msg::why::states_out_of_order);
        if (span > k_max_state_span_s) throw reason(msg::why::states_far_apart, span);
        // Time on the arc runs in seconds from the first state, 0 to span. With states 10 s apart
        // the search covers -1 to 11, and the time found is added to tp0 below.
        const tarvel::hermite_orbit arc({p0, v0}, {p1, v1}, span);
        tarvel::zero_doppler_search search;
        search.bound = tarvel::zero_doppler_bound::bracketed;
        search.lo_s = -k_zero_doppler_margin_s;
        search.hi_s = span + k_zero_doppler_margin_s;
        search.max_passes = k_zero_doppler_max_passes;
        const tarvel::zero_doppler_result z = tarvel::find_zero_doppler(arc, centre, search);
        // After its last pass the search's estimate stands (it has not been reached).
        if (z.status != tarvel::zero_doppler_status::found && z.status != tarvel::zero_doppler_status::no_convergence)
            throw reason(msg::why::zero_doppler_outside);
        const tarvel::orbit_state st = z.state;
        s.pos_km = 0.001 * st.r;
        s.vel_kms = 0.001 * st.v;
        // Checked again although both ends passed: a cubic may leave the range of its ends,
        // between them and above all in the margin outside them.
        check_orbit("the centre position", s.pos_km, "the centre velocity", s.vel_kms);
        s.off_nadir_deg = std::round(tarvel::look_angle_deg(st.r, centre) * 10) / 10;
        when = tarvel::add_seconds(*tp0, z.t);
    }
    // Catches a centre that does not belong to the orbit state, such as one on the far side of the
    // Earth, which the separate checks of each value let through.
    const double range_km = norm(s.pos_km - 0.001 * centre);
    if (range_km > k_max_slant_range_km)
        throw reason(msg::why::centre_out_of_view, range_km);
    const tarvel::catalogue_time ct = tarvel::to_catalogue(when);
    // The catalogue holds dates YYYY-MM-DD of the years 1000 to 9999 (the pair search
    // reads four digits of year): a time rounded past 9999-12-31 has no date there.
    if (!tarvel::parse_iso_date(ct.date))
        throw reason(msg::why::date_out_of_range, shown(ct.date).c_str(), ct.time.c_str());
    s.date = ct.date;
    s.time = ct.time;
    // The footprint is the scene's drawing, not its pairing: one that cannot be drawn
    // leaves the scene at its centre.
    try {
        // A skip thrown in this block must not reach read_granule, which would drop the scene.
        // Afterwards an empty footprint with no problem text means the record had no polygon, and
        // one with a text means it was refused.
        s.footprint = polygons_of(record);
        if (s.footprint) {
            // Counted before the outline is judged, so the count remains when footprint_problem
            // rejects it.
            for (const tarvel::map::ring& r : s.footprint->rings) s.footprint_points += r.size();
            if (auto problem = tarvel::map::footprint_problem(*s.footprint)) {
                s.footprint_problem = std::move(*problem);
                s.footprint.reset();
            }
        }
    } catch (const skip& why) {
        s.footprint.reset();
        s.footprint_problem = why.text();
    }
    return s;
}

}  // namespace

// Accepts an object with "items", a plain array of records, or a single record. None means the
// document is something else, while an empty vector is a valid page without records;
// fetch_search_pages treats the first as a failure and the second as the end of the answer.
std::optional<std::vector<element>> granule_records(element root) {
    auto is_record = [](element e) {
        // Either key is enough, whatever its value; the contents are judged in read_granule.
        return e.is_object() && (e["GranuleUR"].error() == simdjson::SUCCESS ||
                                 e["AdditionalAttributes"].error() == simdjson::SUCCESS);
    };
    auto record_of_item = [&](element e) -> std::optional<element> {
        element umm;
        // A search answer wraps the record in "umm" beside its metadata, so the inner object is
        // returned in place of the item.
        if (e.is_object() && e["umm"].get(umm) == simdjson::SUCCESS && umm.is_object()) return umm;
        if (is_record(e)) return e;
        return std::nullopt;
    };
    std::vector<element> records;
    array items;
    if (root.is_object() && root["items"].get_array().get(items) == simdjson::SUCCESS) {
        for (element e : items) {
            const auto r = record_of_item(e);
            // Keeping it makes the count equal the number of items, which fetch_search_pages adds
            // up and compares with the hits claimed.
            records.push_back(r ? *r : e);  // an item that is not a record is skipped later
        }
        return records;
    }
    if (root.get_array().get(items) == simdjson::SUCCESS) {
        for (element e : items) {
            const auto r = record_of_item(e);
            // Stricter than "items": with no envelope to tell what the array is, one foreign
            // element refuses it whole.
            if (!r) return std::nullopt;
            records.push_back(*r);
        }
        return records;
    }
    if (const auto r = record_of_item(root)) {
        records.push_back(*r);
        return records;
    }
    return std::nullopt;
}

// Gives either values or a reason, with a name in both cases. The name is cleaned for display,
// while read_values gets the GranuleUR as it stands and checks it itself.
granule_outcome read_granule(element record, std::size_t item_no) {
    granule_outcome out;
    std::string granule_ur;
    if (const auto ur = string_at(record, "GranuleUR")) granule_ur = std::string(*ur);
    if (!granule_ur.empty()) {
        out.name = shown(granule_ur, k_max_name_shown);
    } else if (const std::string id = producer_id(record); !id.empty()) {
        out.name = shown(id, k_max_name_shown);
    } else {
        out.name = "item " + std::to_string(item_no);
    }
    if (!record.is_object()) {
        out.reason = "not a granule record";
        return out;
    }
    try {
        // Other exceptions, such as a failed allocation, pass on to the caller; a skip alone
        // counts as a fault of the record.
        out.values = read_values(record, granule_ur);
    } catch (const skip& s) {
        out.reason = s.text();
    }
    return out;
}

}  // namespace tarvel::archive
