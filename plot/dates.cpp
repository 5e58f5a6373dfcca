#include "plot/dates.h"

#include <array>
#include <tuple>

#include "plot/text.h"

namespace plot {

namespace {

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    constexpr std::array<int, 12> k_days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : k_days[static_cast<std::size_t>(m - 1)];
}

// One part of the time text: leading blanks, then digits only, `min_digits` to
// `width` of them.
bool read_part(std::string_view part, std::size_t min_digits, std::size_t width, int& value) {
    if (part.size() > width) return false;
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    if (part.size() < min_digits) return false;
    value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

bool parse_obs_time(std::string_view text, obs_time& t) {
    // Parts and the separator that follows each one.
    struct part { std::size_t min_digits, width; char sep; int* value; };
    const std::array<part, 7> parts = {{{1, 2, '/', &t.day},
                                        {1, 2, '/', &t.month},
                                        {4, 4, '_', &t.year},
                                        {1, 2, ':', &t.hour},
                                        {1, 2, ':', &t.minute},
                                        {1, 2, '.', &t.second},
                                        {3, 3, '\0', &t.millisecond}}};
    for (const part& p : parts) {
        const std::size_t end = p.sep == '\0' ? text.size() : text.find(p.sep);
        if (end == std::string_view::npos) return false;
        if (!read_part(text.substr(0, end), p.min_digits, p.width, *p.value)) return false;
        text.remove_prefix(p.sep == '\0' ? end : end + 1);
    }
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= days_in_month(t.year, t.month) &&
           t.hour <= 23 && t.minute <= 59 && t.second <= 60;
}

// Howard Hinnant's algorithms on 400-year eras of the proleptic Gregorian calendar.
long days_from_civil(int y, int m, int d) {
    const long yy = static_cast<long>(y) - (m <= 2 ? 1 : 0);
    const long era = (yy >= 0 ? yy : yy - 399) / 400;
    const long yoe = yy - era * 400;                                  // [0, 399]
    const long mp = (m + 9) % 12;                                     // March = 0
    const long doy = (153 * mp + 2) / 5 + d - 1;                      // [0, 365]
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // [0, 146096]
    return era * 146097 + doe - 719468;
}

void civil_from_days(long days, int& y, int& m, int& d) {
    const long z = days + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

long day_number(const obs_time& t) { return days_from_civil(t.year, t.month, t.day); }

double days_since_epoch(const obs_time& t) {
    const double seconds_of_day =
        t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
    return static_cast<double>(day_number(t)) + seconds_of_day / 86400.0;
}

bool earlier(const obs_time& a, const obs_time& b) {
    return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second, a.millisecond) <
           std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second, b.millisecond);
}

std::string iso_8601(const obs_time& t) {
    // "%04d-%02d-%02dT%02d:%02d:%02d.%03d" written digit by digit (this runs for every
    // row of an export); parsed times always fit these widths.
    const bool fits = t.year >= 0 && t.year <= 9999 && t.month >= 0 && t.month <= 99 && t.day >= 0 &&
                      t.day <= 99 && t.hour >= 0 && t.hour <= 99 && t.minute >= 0 && t.minute <= 99 &&
                      t.second >= 0 && t.second <= 99 && t.millisecond >= 0 && t.millisecond <= 999;
    if (!fits)
        return format_text("%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute, t.second,
                      t.millisecond);
    char b[23];
    const auto put = [&b](std::size_t at, int v, std::size_t width) {
        for (std::size_t i = width; i-- > 0; v /= 10) b[at + i] = static_cast<char>('0' + v % 10);
    };
    put(0, t.year, 4);
    b[4] = '-';
    put(5, t.month, 2);
    b[7] = '-';
    put(8, t.day, 2);
    b[10] = 'T';
    put(11, t.hour, 2);
    b[13] = ':';
    put(14, t.minute, 2);
    b[16] = ':';
    put(17, t.second, 2);
    b[19] = '.';
    put(20, t.millisecond, 3);
    return std::string(b, sizeof b);
}

std::string iso_date(const obs_time& t) {
    return format_text("%04d-%02d-%02d", t.year, t.month, t.day);
}

}  // namespace plot
