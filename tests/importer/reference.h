// Independent evaluations for the importer tests: the real records read with another
// JSON library, times by the C library, the ellipsoid point by GeographicLib, the
// Hermite interpolant in Newton's divided-difference form and the zero-Doppler time by
// bisection. None of it shares code with the importer.
#pragma once

#include <GeographicLib/Geocentric.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace reference {

using json = nlohmann::json;
using vec = std::array<double, 3>;

inline json load(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// The UMM-G records of a fixture page.
inline std::vector<json> records_of(const std::string& path) {
    std::vector<json> out;
    const json doc = load(path);
    for (const auto& item : doc["items"]) out.push_back(item["umm"]);
    return out;
}

inline const json& attribute(const json& umm, const std::string& name) {
    for (const auto& a : umm["AdditionalAttributes"])
        if (a["Name"] == name) return a["Values"];
    throw std::runtime_error("no attribute " + name);
}

// The same values of a record to change.
inline json& attribute(json& umm, const std::string& name) {
    return const_cast<json&>(attribute(std::as_const(umm), name));
}

inline std::string first_value(const json& umm, const std::string& name) {
    return attribute(umm, name)[0].get<std::string>();
}

inline std::string producer_id(const json& umm) {
    for (const auto& id : umm["DataGranule"]["Identifiers"])
        if (id["IdentifierType"] == "ProducerGranuleId") return id["Identifier"];
    return {};
}

// Seconds since 1970 of "YYYY-MM-DDThh:mm:ss[.ffffff][Z]".
inline double epoch_seconds(const std::string& iso) {
    std::tm tm{};
    double sec = 0;
    std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%lf", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                &sec);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_sec = 0;
    return static_cast<double>(timegm(&tm)) + sec;
}

// "YYYY-MM-DD" and "hh:mm:ss.fff" of epoch seconds rounded to the millisecond.
inline std::pair<std::string, std::string> catalogue_forms(double t) {
    const long long ms = std::llround(t * 1000.0);
    const std::time_t s = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&s, &tm);
    char d[32], h[32];
    std::snprintf(d, sizeof d, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    std::snprintf(h, sizeof h, "%02d:%02d:%02d.%03lld", tm.tm_hour, tm.tm_min, tm.tm_sec, ms % 1000);
    return {d, h};
}

inline vec wgs84(double lat, double lon) {
    vec p{};
    GeographicLib::Geocentric::WGS84().Forward(lat, lon, 0.0, p[0], p[1], p[2]);
    return p;
}

// One "x,y,z,time" state value of a Sentinel-1 record: metres (per second) and time.
struct sv {
    vec v{};
    double t = 0;
};
inline sv state_value(const json& umm, const std::string& name) {
    std::stringstream ss(first_value(umm, name));
    std::string part;
    sv out;
    for (int i = 0; i < 3; ++i) {
        std::getline(ss, part, ',');
        out.v[static_cast<std::size_t>(i)] = std::stod(part);
    }
    std::getline(ss, part);
    out.t = epoch_seconds(part);
    return out;
}

// The satellite's state at the zero-Doppler time of the record's centre point, from the
// Hermite interpolant (Newton form on the nodes 0, 0, h, h) and bisection.
struct centre_state {
    double time = 0;  // epoch seconds
    vec pos_km{};
    vec vel_kms{};
};

inline centre_state sentinel1_centre(const json& umm) {
    const sv p0 = state_value(umm, "SV_POSITION_PRE"), v0 = state_value(umm, "SV_VELOCITY_PRE");
    const sv p1 = state_value(umm, "SV_POSITION_POST"), v1 = state_value(umm, "SV_VELOCITY_POST");
    const double h = p1.t - p0.t;
    vec c2{}, c3{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double slope = (p1.v[i] - p0.v[i]) / h;
        const double d012 = (slope - v0.v[i]) / h;
        const double d123 = (v1.v[i] - slope) / h;
        c2[i] = d012;
        c3[i] = (d123 - d012) / h;
    }
    auto pos = [&](double t) {
        vec r{};
        for (std::size_t i = 0; i < 3; ++i) r[i] = p0.v[i] + v0.v[i] * t + c2[i] * t * t + c3[i] * t * t * (t - h);
        return r;
    };
    auto vel = [&](double t) {
        vec r{};
        for (std::size_t i = 0; i < 3; ++i) r[i] = v0.v[i] + 2 * c2[i] * t + c3[i] * (3 * t * t - 2 * h * t);
        return r;
    };
    const vec c = wgs84(std::stod(first_value(umm, "CENTER_LAT")), std::stod(first_value(umm, "CENTER_LON")));
    auto f = [&](double t) {
        const vec p = pos(t), v = vel(t);
        return (p[0] - c[0]) * v[0] + (p[1] - c[1]) * v[1] + (p[2] - c[2]) * v[2];
    };
    double lo = -1, hi = h + 1;
    const bool lo_negative = f(lo) < 0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        ((f(mid) < 0) == lo_negative ? lo : hi) = mid;
    }
    const double t = 0.5 * (lo + hi);
    centre_state s;
    s.time = p0.t + t;
    const vec p = pos(t), v = vel(t);
    for (std::size_t i = 0; i < 3; ++i) {
        s.pos_km[i] = p[i] / 1000;
        s.vel_kms[i] = v[i] / 1000;
    }
    return s;
}

// A catalogue file as rows of column name to text.
inline std::vector<std::map<std::string, std::string>> read_csv(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    auto split = [](const std::string& l) {
        std::vector<std::string> f;
        std::stringstream ss(l);
        std::string x;
        while (std::getline(ss, x, ',')) f.push_back(x);
        if (!l.empty() && l.back() == ',') f.emplace_back();
        return f;
    };
    if (!std::getline(in, line)) return rows;
    header = split(line);
    while (std::getline(in, line)) {
        const auto f = split(line);
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < header.size() && i < f.size(); ++i) row[header[i]] = f[i];
        row["#fields"] = std::to_string(f.size());
        rows.push_back(row);
    }
    return rows;
}

// A line of a written table split at its commas, each field without its leading blanks.
inline std::vector<std::string> table_fields(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string x;
    while (std::getline(ss, x, ',')) {
        const auto a = x.find_first_not_of(' ');
        f.push_back(a == std::string::npos ? "" : x.substr(a));
    }
    return f;
}

}  // namespace reference
