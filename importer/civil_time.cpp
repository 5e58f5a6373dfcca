#include "importer/civil_time.h"

#include <cmath>
#include <cstdio>

namespace importer {

namespace {

constexpr double k_day_seconds = 86400.0;

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : days[m - 1];
}

// The number in text[pos, pos+n) when all n characters are digits, else -1.
int digits_at(std::string_view text, std::size_t pos, std::size_t n) {
    if (pos + n > text.size()) return -1;
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::int64_t days_from_civil(int year, int month, int day) {
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(std::int64_t days, int& year, int& month, int& day) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::optional<utc_time> parse_iso_time(std::string_view text) {
    const int year = digits_at(text, 0, 4);
    const int month = digits_at(text, 5, 2);
    const int day = digits_at(text, 8, 2);
    const int hour = digits_at(text, 11, 2);
    const int minute = digits_at(text, 14, 2);
    const int second = digits_at(text, 17, 2);
    if (year < 1000 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    if (day > days_in_month(year, month)) return std::nullopt;
    std::size_t pos = 19;
    double fraction = 0.0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        double scale = 0.1;
        const std::size_t first = pos;
        for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
            fraction += scale * (text[pos] - '0');
            scale /= 10.0;
        }
        if (pos == first) return std::nullopt;
    }
    const std::string_view zone = text.substr(pos);
    if (!zone.empty() && zone != "Z" && zone != "z" && zone != "+00:00") return std::nullopt;
    utc_time t;
    t.day = days_from_civil(year, month, day);
    t.second = hour * 3600.0 + minute * 60.0 + second + fraction;
    return t;
}

double seconds_between(const utc_time& from, const utc_time& to) {
    return static_cast<double>(to.day - from.day) * k_day_seconds + (to.second - from.second);
}

utc_time add_seconds(const utc_time& t, double s) {
    utc_time r = t;
    r.second += s;
    const double whole_days = std::floor(r.second / k_day_seconds);
    r.day += static_cast<std::int64_t>(whole_days);
    r.second -= whole_days * k_day_seconds;
    return r;
}

catalogue_time to_catalogue(const utc_time& t) {
    std::int64_t ms = std::llround(t.second * 1000.0);
    std::int64_t day = t.day;
    constexpr std::int64_t k_day_ms = 86400000;
    while (ms >= k_day_ms) {
        ms -= k_day_ms;
        ++day;
    }
    while (ms < 0) {
        ms += k_day_ms;
        --day;
    }
    int year = 0, month = 0, mday = 0;
    civil_from_days(day, year, month, mday);
    char date[32];
    char time[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, mday);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d", static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                  static_cast<int>(ms % 1000));
    return {date, time};
}

}  // namespace importer
