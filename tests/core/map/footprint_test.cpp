// Footprints: their text (read back, shortest digits, refusals), their polygons on the
// map (orientation, the cut at the antimeridian, the digits of a cut), a track's outline,
// and the GeoJSON texts of the scene map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tarvel/map/footprint.h"
#include "tarvel/map/geojson.h"

namespace tarvel::map {
// Points shown as (lon, lat) in failures.
void PrintTo(const lon_lat& p, std::ostream* os) { *os << "(" << p.lon << ", " << p.lat << ")"; }
}  // namespace tarvel::map

namespace {

using tarvel::map::closed_ring;
using tarvel::map::footprint;
using tarvel::map::lon_lat;

footprint parsed(const std::string& text) {
    std::string why;
    const auto f = tarvel::map::parse_footprint(text, why);
    EXPECT_TRUE(f.has_value()) << text << ": " << why;
    return f.value_or(footprint{});
}

// Twice the signed area of a closed ring (counter-clockwise positive), by the shoelace
// formula on longitude and latitude.
double twice_area(const closed_ring& r) {
    double a = 0;
    for (std::size_t i = 0; i + 1 < r.size(); ++i) a += r[i].lon * r[i + 1].lat - r[i + 1].lon * r[i].lat;
    return a;
}

// The ring from its least point (by longitude, then latitude): rings equal as drawn are
// equal so.
closed_ring from_least(closed_ring r) {
    if (r.empty()) return r;
    r.pop_back();
    const auto least = std::min_element(r.begin(), r.end(), [](const lon_lat& a, const lon_lat& b) {
        return a.lon < b.lon || (a.lon == b.lon && a.lat < b.lat);
    });
    std::rotate(r.begin(), least, r.end());
    r.push_back(r.front());
    return r;
}

std::vector<closed_ring> from_least(std::vector<closed_ring> parts) {
    for (closed_ring& r : parts) r = from_least(std::move(r));
    return parts;
}

TEST(Footprint, TextReadsBackWithTheRecordsDigits) {
    struct case_ { const char* text; const char* written; };
    const case_ cases[] = {
        // The first ALOS-2 record of examples/umm-g, its closing point left off.
        {"-109.418 24.502;-112.855 25.074;-113.443 21.894;-110.089 21.314;-109.418 24.502",
         "-109.418 24.502;-112.855 25.074;-113.443 21.894;-110.089 21.314"},
        // Sentinel-1's six decimals; trailing zeros and blanks go.
        {" -150.172562  65.53125 ; -149.246063 63.942123;-144.136368 64.386414;-144.751495 65.990250",
         "-150.172562 65.53125;-149.246063 63.942123;-144.136368 64.386414;-144.751495 65.99025"},
        // A repeated point is one; two rings.
        {"0 0;1 0;1 0;1 1|10 10;11 10;11 11", "0 0;1 0;1 1|10 10;11 10;11 11"},
        {"1e1 0;11 0;11 1", "10 0;11 0;11 1"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tarvel::map::footprint_text(parsed(c.text)), c.written);
    }
    EXPECT_EQ(tarvel::map::shortest_number(-0.0), "0");
    EXPECT_EQ(tarvel::map::shortest_number(0.1 + 0.2), "0.30000000000000004");
}

TEST(Footprint, RefusedTexts) {
    std::string thousands;
    for (int i = 0; i <= 10000; ++i) thousands += (i ? ";" : "") + std::to_string(i % 90) + " " + std::to_string(i % 7);
    struct case_ { std::string text; const char* why; };
    const case_ cases[] = {
        {"", "empty"},
        {"  ", "empty"},
        {"1 2;3 4", "a ring of 2 distinct points (3 at least)"},
        {"1 2;1 2;1 2;1 2", "a ring of 1 distinct points (3 at least)"},
        {"1 1;2 2;3 3", "a ring whose points lie on one line"},
        {"nan 1;2 3;4 5", "'nan 1' is not a point 'LON LAT'"},
        {"inf 1;2 3;4 5", "'inf 1' is not a point 'LON LAT'"},
        {"1;2 3;4 5", "'1' is not a point 'LON LAT'"},
        {"1 2 3;2 3;4 5", "'1 2 3' is not a point 'LON LAT'"},
        {"200 1;2 3;4 5", "longitude 200 is out of range -180 to 180"},
        {"1 95;2 3;4 5", "latitude 95 is out of range -90 to 90"},
        {"1 1,2 2;3 3;4 5", "not a footprint (it holds a comma)"},
        {"0 80;120 80;-120 80", "a ring around a pole"},
        {"0 0;1 0;1 1|", "'' is not a point 'LON LAT'"},
        {thousands, "10001 points, more than the 10000 a footprint holds"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string why;
        EXPECT_FALSE(tarvel::map::parse_footprint(c.text, why).has_value());
        EXPECT_EQ(why, c.why);
    }
    footprint nan_point{{{{0, 0}, {1, std::nan("")}, {1, 1}}}};
    EXPECT_EQ(tarvel::map::footprint_problem(nan_point).value_or(""), "a coordinate is not a finite number");
    EXPECT_EQ(tarvel::map::footprint_problem(footprint{}).value_or(""), "no boundary");
}

TEST(Footprint, MapPolygonsAreCounterClockwiseAndClosed) {
    const std::vector<closed_ring> ccw = tarvel::map::map_polygons(parsed("0 0;2 0;2 1;0 1"));
    ASSERT_EQ(ccw.size(), 1u);
    EXPECT_EQ(ccw[0], (closed_ring{{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}));
    // Given clockwise: drawn the other way round.
    const std::vector<closed_ring> cw = tarvel::map::map_polygons(parsed("0 0;0 1;2 1;2 0"));
    ASSERT_EQ(cw.size(), 1u);
    EXPECT_GT(twice_area(cw[0]), 0);
    EXPECT_EQ(cw[0].front(), cw[0].back());
}

TEST(Footprint, CutAtTheAntimeridian) {
    struct case_ {
        const char* text;
        std::vector<closed_ring> parts;
    };
    const case_ cases[] = {
        // Two degrees wide across 180, counter-clockwise: an east part ending at 180 and a
        // west part starting at -180 (RFC 7946, 3.1.9).
        {"179 10;-179 10;-179 12;179 12",
         {{{180, 10}, {180, 12}, {179, 12}, {179, 10}, {180, 10}},
          {{-180, 10}, {-179, 10}, {-179, 12}, {-180, 12}, {-180, 10}}}},
        // The same clockwise, from the west side.
        {"-179 12;-179 10;179 10;179 12",
         {{{180, 10}, {180, 12}, {179, 12}, {179, 10}, {180, 10}},
          {{-180, 10}, {-179, 10}, {-179, 12}, {-180, 12}, {-180, 10}}}},
        // The cut's latitude rounded to the record's one decimal: 10.2, not 10.200000000000001.
        {"179.5 10.1;-179.5 10.3;-179.5 12;179.5 12",
         {{{180, 10.2}, {180, 12}, {179.5, 12}, {179.5, 10.1}, {180, 10.2}},
          {{-180, 10.2}, {-179.5, 10.3}, {-179.5, 12}, {-180, 12}, {-180, 10.2}}}},
        // Touching 180 from the west is no crossing.
        {"178 0;180 0;180 1;178 1", {{{178, 0}, {180, 0}, {180, 1}, {178, 1}, {178, 0}}}},
        // ... nor is lying east of -180.
        {"-180 0;-178 0;-178 1;-180 1", {{{-180, 0}, {-178, 0}, {-178, 1}, {-180, 1}, {-180, 0}}}},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<closed_ring> parts = tarvel::map::map_polygons(parsed(c.text));
        EXPECT_EQ(from_least(parts), from_least(c.parts));
        for (const closed_ring& r : parts) {
            EXPECT_GT(twice_area(r), 0) << "counter-clockwise";
            for (const lon_lat& p : r) EXPECT_TRUE(p.lon >= -180 && p.lon <= 180);
        }
    }
    EXPECT_EQ(tarvel::map::shortest_number(tarvel::map::map_polygons(parsed("179.5 10.1;-179.5 10.3;-179.5 12;179.5 12"))[0][0].lat),
              "10.2");
}

TEST(Footprint, OutlineIsTheConvexHull) {
    const std::vector<lon_lat> points = {{0, 0}, {1, 0}, {0.5, 0.5}, {1, 1}, {0, 1}, {0.2, 0.7}};
    const std::vector<closed_ring> hull = tarvel::map::outline_polygons(points);
    ASSERT_EQ(hull.size(), 1u);
    EXPECT_EQ(hull[0], (closed_ring{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    // Across the antimeridian: the hull is cut like a footprint.
    const std::vector<closed_ring> across = tarvel::map::outline_polygons({{179, 0}, {-179, 0}, {-179, 2}, {179, 2}});
    ASSERT_EQ(across.size(), 2u);
    EXPECT_EQ(across[1].front().lon, -180);
    // No area: the caller draws the points.
    EXPECT_TRUE(tarvel::map::outline_polygons({{0, 0}, {1, 1}, {2, 2}}).empty());
    EXPECT_TRUE(tarvel::map::outline_polygons({{5, 5}, {5, 5}}).empty());
}

TEST(GeoJson, TextsAreJsonStringsThatHoldNoMarkup) {
    EXPECT_EQ(tarvel::map::geojson_string("<img src=x onerror=\"a()\">&\\"),
              "\"\\u003cimg src=x onerror=\\\"a()\\\"\\u003e\\u0026\\\\\"");
    // Control characters escaped; UTF-8 kept; a byte that starts no UTF-8 character, or
    // an overlong or cut one, written as the character of its code.
    EXPECT_EQ(tarvel::map::geojson_string("a\x01\n\xC3\xA9\xFF\xC0\xAF\xE2\x82"),
              "\"a\\u0001\\u000a\xC3\xA9\\u00ff\\u00c0\\u00af\\u00e2\\u0082\"");
}

TEST(GeoJson, OneFeatureATrackThenOneAScene) {
    tarvel::map::map_track t;
    t.name = "track_94_A_210";
    t.rsp = 94;
    t.direction = "A";
    t.frame = 210;
    t.pairs = 1;
    tarvel::map::map_scene a;
    a.id = "S1B_A";
    a.time = "2021-01-02T03:20:44.096";
    a.centre = {-147.09, 64.986};
    a.bperp_m = 0;
    a.reference = true;
    a.pairs = 1;
    a.shape = parsed("-150.172562 65.53125;-149.246063 63.942123;-144.136368 64.386414;-144.751495 65.99025");
    tarvel::map::map_scene b = a;
    b.id = "S1B_B";
    b.time = "2021-01-14T03:20:43.088";
    b.centre = {-147.091, 64.987};
    b.bperp_m = -36.2249;
    b.reference = false;
    b.shape.reset();
    t.scenes = {a, b};
    const std::string text = tarvel::map::map_geojson({t});
    EXPECT_TRUE(text.starts_with("{\"type\": \"FeatureCollection\", \"features\": [\n{\"type\": \"Feature\""));
    EXPECT_NE(text.find("\"properties\": {\"kind\": \"track\", \"track\": \"track_94_A_210\", \"path\": 94, "
                        "\"direction\": \"A\", \"frame\": 210, \"scenes\": 2, \"pairs\": 1, \"first\": \"2021-01-02\", "
                        "\"last\": \"2021-01-14\", \"days\": 12}"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("{\"type\": \"Feature\", \"geometry\": {\"type\": \"Polygon\", \"coordinates\": "
                        "[[[-150.172562, 65.53125], [-149.246063, 63.942123], [-144.136368, 64.386414], "
                        "[-144.751495, 65.99025], [-150.172562, 65.53125]]]}, \"properties\": {\"kind\": \"scene\", "
                        "\"id\": \"S1B_A\", \"track\": \"track_94_A_210\", \"date\": \"2021-01-02\", "
                        "\"time\": \"2021-01-02T03:20:44.096\", \"bperp\": 0, \"reference\": true, \"pairs\": 1, "
                        "\"footprint\": true}}"),
              std::string::npos)
        << text;
    // A scene without a footprint is its centre; its baseline as the table writes it.
    EXPECT_NE(text.find("{\"type\": \"Point\", \"coordinates\": [-147.091, 64.987]}, \"properties\": {\"kind\": "
                        "\"scene\", \"id\": \"S1B_B\""),
              std::string::npos);
    EXPECT_NE(text.find("\"bperp\": -36.22, "), std::string::npos);
    EXPECT_TRUE(text.ends_with("}}\n]}\n"));
    EXPECT_EQ(tarvel::map::map_geojson({}), "{\"type\": \"FeatureCollection\", \"features\": []}\n");
}

}  // namespace
