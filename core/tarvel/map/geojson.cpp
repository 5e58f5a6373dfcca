/*
 * Turns tracks and their scenes into GeoJSON text by joining strings, with no document tree in
 * between. Small helpers build upwards from number to position, ring, geometry and feature, and
 * every text value passes through geojson_string so that it cannot break the surrounding JSON. For
 * each track the writer emits the track's outline feature, then one feature per scene. Its only
 * state is a count of features written, which decides the separators and the closing line, so
 * begin, track and finish must be called in that order on one writer per map.
 */
#include "tarvel/map/geojson.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include "tarvel/text/format.h"
#include "tarvel/time/civil_time.h"

namespace tarvel::map {

namespace {

// The length of the UTF-8 character that starts at `s[i]`, or 0 when none does there.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    // Bytes are read as unsigned, since a plain char may be negative and would then fail the range
    // tests below.
    const auto b = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = 0;
    unsigned min = 0;
    // The lead byte gives the length n and the smallest code that needs that length. Continuation
    // bytes, C0, C1 and anything above F4 start no character.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    // A character cut off by the end of the text counts as none, which also keeps the loop below
    // within the text.
    if (i + n > s.size()) return 0;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for n of 2, 3 or 4.
    // Each later byte adds six bits, so E2 82 AC gives 2, then 130, then 8364 (U+20AC).
    unsigned code = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (b(i + k) & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800), codes past the end of Unicode and
    // surrogate halves.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

std::string number(double v) { return shortest_number(v); }

// Two decimals, as the result table writes baselines, in the fewest digits.
std::string metres(double v) {
    // Rounds through text and back, so that 12.5 is printed as "12.50", read as 12.5 and written
    // as "12.5".
    return shortest_number(std::strtod(format_text("%.2f", v).c_str(), nullptr));
}

std::string position(const lon_lat& p) { return "[" + number(p.lon) + ", " + number(p.lat) + "]"; }

std::string ring_text(const closed_ring& r) {
    std::string out = "[";
    for (std::size_t i = 0; i < r.size(); ++i) (out += i ? ", " : "") += position(r[i]);
    return out + "]";
}

// A geometry of polygons (one ring each): a Polygon, or a MultiPolygon of several.
std::string polygons(const std::vector<closed_ring>& parts) {
    // The rings must already be closed, as closed_ring is, because nothing here repeats the first
    // point.
    if (parts.size() == 1) return "{\"type\": \"Polygon\", \"coordinates\": [" + ring_text(parts[0]) + "]}";
    std::string out = "{\"type\": \"MultiPolygon\", \"coordinates\": [";
    for (std::size_t i = 0; i < parts.size(); ++i) (out += i ? ", " : "") += "[" + ring_text(parts[i]) + "]";
    return out + "]}";
}

std::string point(const lon_lat& p) { return "{\"type\": \"Point\", \"coordinates\": " + position(p) + "}"; }

std::string date_of(const std::string& time) { return time.substr(0, 10); }

// The civil day number of an ISO 8601 time, for the span of a track.
long day_of(const std::string& time) {
    // Takes year, month and day from fixed offsets 0, 5 and 8. A text shorter than eight
    // characters makes substr throw.
    return days_from_civil(std::atoi(time.substr(0, 4).c_str()), std::atoi(time.substr(5, 2).c_str()),
                           std::atoi(time.substr(8, 2).c_str()));
}

std::string feature(const std::string& geometry, const std::string& properties) {
    return "{\"type\": \"Feature\", \"geometry\": " + geometry + ", \"properties\": {" + properties + "}}";
}

std::string scene_feature(const map_track& t, const map_scene& s) {
    std::vector<closed_ring> parts;
    // The parts decide both the geometry and the "footprint" property below, so the property is
    // true exactly when polygons are drawn.
    if (s.shape) parts = map_polygons(*s.shape);
    std::string p = "\"kind\": \"scene\", \"id\": " + geojson_string(s.id) + ", \"track\": " + geojson_string(t.name) +
                    ", \"date\": " + geojson_string(date_of(s.time)) + ", \"time\": " + geojson_string(s.time) +
                    ", \"bperp\": " + (s.bperp_m ? metres(*s.bperp_m) : std::string("null")) +
                    ", \"reference\": " + (s.reference ? "true" : "false") + ", \"pairs\": " + std::to_string(s.pairs) +
                    ", \"footprint\": " + (parts.empty() ? "false" : "true");
    // The network properties depend on the track's count, not on the scene's, so all scenes of a
    // track carry the same keys. A scene without a component gets null.
    if (t.chosen) {
        p += ", \"chosen\": " + std::to_string(s.chosen);
        p += ", \"component\": " + (s.component ? std::to_string(*s.component) : std::string("null"));
    }
    return feature(parts.empty() ? point(s.centre) : polygons(parts), p);
}

}  // namespace

// A shape that yields no polygons falls back to the centre just as a null one does.
std::string scene_geometry(const footprint* shape, const lon_lat& centre) {
    const std::vector<closed_ring> parts = shape ? map_polygons(*shape) : std::vector<closed_ring>{};
    return parts.empty() ? point(centre) : polygons(parts);
}

namespace {

std::string track_feature(const map_track& t) {
    // The outline of every scene: its footprint's points, else its centre.
    std::vector<lon_lat> points;
    for (const map_scene& s : t.scenes) {
        // Uses the same test as the scene features, so the outline spans what is drawn for each
        // scene. It takes the record's own points rather than the cut polygons, whose extra points
        // at longitude 180 and -180 are not the scene's corners.
        if (s.shape && !map_polygons(*s.shape).empty()) {
            for (const ring& r : s.shape->rings) {
                const ring kept = without_repeats(r);
                points.insert(points.end(), kept.begin(), kept.end());
            }
        } else {
            points.push_back(s.centre);
        }
    }
    std::string geometry;
    const std::vector<closed_ring> outline = outline_polygons(points);
    if (!outline.empty()) {
        geometry = polygons(outline);
    } else {
        // No area: the distinct points themselves.
        std::vector<lon_lat> distinct;
        // Drops repeats but keeps the order of first appearance. Two scenes centred on the same
        // spot give a Point, two on different spots a MultiPoint, and a track without scenes a
        // MultiPoint with no coordinates.
        std::set<std::pair<double, double>> seen;
        for (const lon_lat& q : points)
            if (seen.insert({q.lon, q.lat}).second) distinct.push_back(q);
        if (distinct.size() == 1) {
            geometry = point(distinct[0]);
        } else {
            geometry = "{\"type\": \"MultiPoint\", \"coordinates\": [";
            for (std::size_t i = 0; i < distinct.size(); ++i) (geometry += i ? ", " : "") += position(distinct[i]);
            geometry += "]}";
        }
    }
    // Finds the earliest and latest time by comparing text, which matches time order because the
    // ISO 8601 fields have fixed widths and run from year down to fraction.
    std::string first = t.scenes.empty() ? std::string() : t.scenes.front().time;
    std::string last = t.scenes.empty() ? std::string() : t.scenes.back().time;
    for (const map_scene& s : t.scenes) {
        if (s.time < first) first = s.time;
        if (s.time > last) last = s.time;
    }
    std::string p = "\"kind\": \"track\", \"track\": " + geojson_string(t.name) + ", \"path\": " + std::to_string(t.rsp) +
                    ", \"direction\": " + geojson_string(t.direction) + ", \"frame\": " + std::to_string(t.frame) +
                    ", \"scenes\": " + std::to_string(t.scenes.size()) + ", \"pairs\": " + std::to_string(t.pairs);
    if (t.chosen) p += ", \"chosen\": " + std::to_string(*t.chosen);
    if (t.components) p += ", \"components\": " + std::to_string(*t.components);
    // A track without scenes has empty times, which day_of could not take apart, so the three
    // properties are left out. The span counts calendar days and ignores the hour: 2023-12-31 to
    // 2024-01-02 is 2.
    if (!t.scenes.empty())
        p += ", \"first\": " + geojson_string(date_of(first)) + ", \"last\": " + geojson_string(date_of(last)) +
             ", \"days\": " + std::to_string(day_of(last) - day_of(first));
    return feature(geometry, p);
}

}  // namespace

std::string geojson_string(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f || c == '<' || c == '>' || c == '&') {
            out += format_text("\\u%04x", static_cast<unsigned>(c));
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t n = utf8_length(text, i); n > 0) {
            out.append(text.substr(i, n));
            // Skips the whole character here, and continue avoids the single-byte step at the end
            // of the loop.
            i += n;
            continue;
        } else {
            out += format_text("\\u%04x", static_cast<unsigned>(c));
        }
        ++i;
    }
    return out + "\"";
}

std::string geojson_writer::begin() const { return "{\"type\": \"FeatureCollection\", \"features\": ["; }

// The separator goes before each feature rather than after it, since the writer cannot know
// whether another track follows. The count carries over between calls, so only the first feature
// of the map goes without a comma.
std::string geojson_writer::track(const map_track& t) {
    std::string out;
    const auto add = [&](const std::string& f) {
        out += features_++ == 0 ? "\n" : ",\n";
        out += f;
    };
    add(track_feature(t));
    for (const map_scene& s : t.scenes) add(scene_feature(t, s));
    return out;
}

// With no features the array closes on the opening line, otherwise on a line of its own.
std::string geojson_writer::finish() const { return features_ == 0 ? "]}\n" : "\n]}\n"; }

std::string map_geojson(const std::vector<map_track>& tracks) {
    geojson_writer w;
    std::string out = w.begin();
    for (const map_track& t : tracks) out += w.track(t);
    return out + w.finish();
}

}  // namespace tarvel::map
