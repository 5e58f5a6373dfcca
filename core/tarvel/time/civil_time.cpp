/*
 * Converts between calendar fields, day numbers, millisecond counts and the text forms used for
 * dates and times. Day numbers from 1970-01-01 are the common ground: days_from_civil() and
 * civil_from_days() do the calendar work, and the time functions add the time of day on top.
 * Parsers report bad text through an empty optional or false, whereas the arithmetic and
 * formatting functions take fields as given. The functions share no mutable state, so they can be
 * called in any order.
 */
#include "tarvel/time/civil_time.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace tarvel {

namespace {

namespace chr = std::chrono;

constexpr double k_day_seconds = 86400.0;

// The number in text[pos, pos+n) when all n characters are digits, else -1.
int digits_at(std::string_view text, std::size_t pos, std::size_t n) {
    // Text that is too short also gives -1, so parse_iso_time() can call this before it has
    // checked the length.
    if (pos + n > text.size()) return -1;
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// One part of the time text: leading blanks, then digits only, `min_digits` to
// `width` of them.
bool read_part(std::string_view part, std::size_t min_digits, std::size_t width, int& value) {
    // The width is measured with the blanks still in place: " 7" passes for two columns, "  7"
    // does not. The minimum is tested after the blanks are gone, so a four-digit year cannot be
    // padded.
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

// "%0*d" of a value known to fit `width` digits, written into b at `at`.
void put_digits(char* b, std::size_t at, int v, std::size_t width) {
    // Fills from the right, so the value 7 in width 3 becomes "007". A value with more digits than
    // the width would lose its leading ones, hence the range test in iso_8601().
    for (std::size_t i = width; i-- > 0; v /= 10) b[at + i] = static_cast<char>('0' + v % 10);
}

}  // namespace

// ---- day numbers ------------------------------------------------------------------

long days_from_civil(int y, int m, int d) {
    // Months outside 1..12 are carried into the year by year_month arithmetic, days
    // past the month's end by day arithmetic.
    const chr::year_month first = chr::year{y} / chr::January + chr::months{m - 1};
    // Counting starts at the first of the month, which exists in every month, and the remaining
    // days are added as plain days. For 2023-02-31 that is 1 February plus 30 days, 3 March 2023.
    const chr::sys_days day1{first / chr::day{1}};
    return static_cast<long>((day1 + chr::days{d - 1}).time_since_epoch().count());
}

civil_date civil_from_days(long days) {
    const chr::year_month_day ymd{chr::sys_days{chr::days{days}}};
    // A chrono month or day converts to unsigned but not directly to int, hence the two casts.
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

void civil_from_days(long days, int& y, int& m, int& d) {
    const civil_date c = civil_from_days(days);
    y = c.year;
    m = c.month;
    d = c.day;
}

bool is_civil_date(int y, int m, int d) {
    // The range test comes before the casts: a negative int would become a huge unsigned, and
    // chrono's month and day are specified only for values up to 255. What is left for ok() is the
    // length of the month, so 2023-02-29 is refused and 2024-02-29 accepted.
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    return chr::year_month_day{chr::year{y}, chr::month{static_cast<unsigned>(m)}, chr::day{static_cast<unsigned>(d)}}
        .ok();
}

std::optional<civil_date> parse_iso_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const int y = digits_at(text, 0, 4), m = digits_at(text, 5, 2), d = digits_at(text, 8, 2);
    // The lower bound on the year also catches the -1 that digits_at() returns for non-digits; a
    // -1 in the month or day fails in is_civil_date().
    if (y < 1000 || !is_civil_date(y, m, d)) return std::nullopt;
    return civil_date{y, m, d};
}

// ---- the catalogue's scene centre date and time ----------------------------------------

namespace {

// Positions (0-based) in the catalogue's date and time texts.
constexpr std::size_t k_cdate_length = 10;  // YYYY?MM?DD
constexpr std::size_t k_clock_width = 2;    // hh, mm, ss
constexpr std::size_t k_minutes_at = 3, k_seconds_at = 6, k_fraction_at = 9;  // hh?mm?ss?fff...
constexpr std::size_t k_fraction_min = 3;

bool all_digits(std::string_view text) {
    // Empty text is refused explicitly, since all_of() is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Neither digits nor overflow are checked here; the caller passes fields of two or four characters
// that all_digits() has accepted.
long number_of(std::string_view digits) {
    long value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

std::optional<long> catalogue_date_number(std::string_view cdate) {
    if (cdate.size() != k_cdate_length) return std::nullopt;
    const std::string_view year = cdate.substr(0, 4), month = cdate.substr(5, 2), day = cdate.substr(8, 2);
    if (!all_digits(year) || !all_digits(month) || !all_digits(day)) return std::nullopt;
    // The parts sit in separate decimal places, so "2019-03-07" gives 20190307 and, for dates of
    // the calendar, numeric order is date order.
    return number_of(year) * 10000 + number_of(month) * 100 + number_of(day);
}

std::optional<catalogue_clock> parse_catalogue_clock(std::string_view ctime) {
    if (ctime.size() < k_fraction_at + k_fraction_min) return std::nullopt;
    // The four parts are views into ctime, not copies, so the caller must keep that text alive
    // while it uses the result. Only digits are required: hours of "99" would be accepted.
    const catalogue_clock t{ctime.substr(0, k_clock_width), ctime.substr(k_minutes_at, k_clock_width),
                            ctime.substr(k_seconds_at, k_clock_width), ctime.substr(k_fraction_at)};
    if (!all_digits(t.hours) || !all_digits(t.minutes) || !all_digits(t.seconds) || !all_digits(t.fraction))
        return std::nullopt;
    return t;
}

// ---- acquisition times of the result table ------------------------------------------

bool parse_obs_time(std::string_view text, obs_time& t) {
    // Parts and the separator that follows each one.
    struct part {
        std::size_t min_digits, width;
        char sep;
        int* value;
    };
    // The order of the entries is the order of the text, and each separator ends its own part. The
    // last part has none and takes the rest, so anything after the milliseconds makes it too wide
    // and fails the parse.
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
        // Values go straight into t as they are read, so after a false return t may hold a mix of
        // new and old fields.
        if (!read_part(text.substr(0, end), p.min_digits, p.width, *p.value)) return false;
        text.remove_prefix(p.sep == '\0' ? end : end + 1);
    }
    // read_part() cannot produce a negative number, so upper bounds are enough for the time of
    // day.
    return is_civil_date(t.year, t.month, t.day) && t.hour <= 23 && t.minute <= 59 && t.second <= 60;
}

long day_number(const obs_time& t) { return days_from_civil(t.year, t.month, t.day); }

double days_since_epoch(const obs_time& t) {
    // The literals are doubles, so nothing is cut to whole numbers: 1970-01-02 12:00 gives 1 +
    // 43200 / 86400 = 1.5.
    const double seconds_of_day = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
    return static_cast<double>(day_number(t)) + seconds_of_day / k_day_seconds;
}

std::int64_t epoch_ms(const obs_time& t) {
    // Holding the day as 64 bits makes the products below 64-bit too; milliseconds since 1970
    // outgrow 32 bits within a month. A second of 60 runs into the next minute, so 23:59:60.000
    // equals 00:00:00.000 of the following day.
    const std::int64_t day = day_number(t);
    return ((day * 24 + t.hour) * 60 + t.minute) * 60000 + static_cast<std::int64_t>(t.second) * 1000 + t.millisecond;
}

std::optional<std::int64_t> checked_epoch_ms(const obs_time& t) {
    // Stricter than parse_obs_time(): a time read with second 60 gives no value here.
    if (!is_civil_date(t.year, t.month, t.day) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
        t.second < 0 || t.second > 59 || t.millisecond < 0 || t.millisecond > 999)
        return std::nullopt;
    return epoch_ms(t);
}

obs_time obs_time_of_ms(std::int64_t ms) {
    constexpr std::int64_t k_day_ms = 86400000;
    std::int64_t day = ms / k_day_ms, rest = ms % k_day_ms;
    // Division truncates towards zero, so a time before 1970 leaves a negative remainder. For ms =
    // -1, day 0 and rest -1 become day -1 and rest 86399999, which is 1969-12-31 23:59:59.999.
    if (rest < 0) {
        rest += k_day_ms;
        --day;
    }
    obs_time t;
    civil_from_days(static_cast<long>(day), t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600000);
    t.minute = static_cast<int>(rest / 60000 % 60);
    t.second = static_cast<int>(rest / 1000 % 60);
    t.millisecond = static_cast<int>(rest % 1000);
    return t;
}

bool earlier(const obs_time& a, const obs_time& b) {
    // Fields are compared as they stand, from year down to millisecond, without carrying. A time
    // at 23:59:60 therefore sorts before 00:00:00 of the next day, although epoch_ms() gives both
    // the same count.
    return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second, a.millisecond) <
           std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second, b.millisecond);
}

std::string iso_8601(const obs_time& t) {
    // "%04d-%02d-%02dT%02d:%02d:%02d.%03d" written digit by digit (this runs for every
    // row of an export); parsed times always fit these widths.
    const bool fits = t.year >= 0 && t.year <= 9999 && t.month >= 0 && t.month <= 99 && t.day >= 0 &&
                      t.day <= 99 && t.hour >= 0 && t.hour <= 99 && t.minute >= 0 && t.minute <= 99 &&
                      t.second >= 0 && t.second <= 99 && t.millisecond >= 0 && t.millisecond <= 999;
    if (!fits) {
        // Seven ints of at most 11 characters, six separators and the terminator need 84 bytes, so
        // n stays below the buffer size.
        char wide[96];
        const int n = std::snprintf(wide, sizeof wide, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month,
                                    t.day, t.hour, t.minute, t.second, t.millisecond);
        return std::string(wide, static_cast<std::size_t>(n));
    }
    // Exactly the 23 characters of the fixed form, with no terminator; the string is built from
    // the explicit length.
    char b[23];
    put_digits(b, 0, t.year, 4);
    b[4] = '-';
    put_digits(b, 5, t.month, 2);
    b[7] = '-';
    put_digits(b, 8, t.day, 2);
    b[10] = 'T';
    put_digits(b, 11, t.hour, 2);
    b[13] = ':';
    put_digits(b, 14, t.minute, 2);
    b[16] = ':';
    put_digits(b, 17, t.second, 2);
    b[19] = '.';
    put_digits(b, 20, t.millisecond, 3);
    return std::string(b, sizeof b);
}

std::string iso_date(const obs_time& t) {
    char b[48];
    const int n = std::snprintf(b, sizeof b, "%04d-%02d-%02d", t.year, t.month, t.day);
    return std::string(b, static_cast<std::size_t>(n));
}

std::string compact_date(const obs_time& t) {
    char b[48];
    const int n = std::snprintf(b, sizeof b, "%04d%02d%02d", t.year, t.month, t.day);
    return std::string(b, static_cast<std::size_t>(n));
}

// ---- UTC times of the archive records -----------------------------------------------

std::optional<utc_time> parse_iso_time(std::string_view text) {
    const int hour = digits_at(text, 11, 2);
    const int minute = digits_at(text, 14, 2);
    const int second = digits_at(text, 17, 2);
    // The length test has to come first: the indexing of text[10], text[13] and text[16] below
    // relies on at least 19 characters. Unlike parse_obs_time(), this refuses second 60.
    if (text.size() < 19 || !parse_iso_date(text.substr(0, 10)) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    if ((text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':') return std::nullopt;
    const civil_date date = *parse_iso_date(text.substr(0, 10));
    std::size_t pos = 19;
    double fraction = 0.0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        double scale = 0.1;
        const std::size_t first = pos;
        for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
            // Each digit is worth a tenth of the one before, so ".25" adds 0.2 and then 0.05. The
            // number of digits is not limited.
            fraction += scale * (text[pos] - '0');
            scale /= 10.0;
        }
        // A point must be followed by at least one digit.
        if (pos == first) return std::nullopt;
    }
    const std::string_view zone = text.substr(pos);
    // Only spellings of a zero offset pass, because the fields are stored as UTC without any
    // shift.
    if (!zone.empty() && zone != "Z" && zone != "z" && zone != "+00:00") return std::nullopt;
    utc_time t;
    t.day = days_from_civil(date.year, date.month, date.day);
    t.second = hour * 3600.0 + minute * 60.0 + second + fraction;
    return t;
}

double seconds_between(const utc_time& from, const utc_time& to) {
    // Whole days are subtracted as integers first, so the large day numbers cost the seconds no
    // precision.
    return static_cast<double>(to.day - from.day) * k_day_seconds + (to.second - from.second);
}

utc_time add_seconds(const utc_time& t, double s) {
    utc_time r = t;
    r.second += s;
    // floor() rounds down for negative sums too: second 10 moved by -20 gives -10, one day is
    // taken off, and the second becomes 86390.
    const double whole_days = std::floor(r.second / k_day_seconds);
    r.day += static_cast<std::int64_t>(whole_days);
    r.second -= whole_days * k_day_seconds;
    return r;
}

catalogue_time to_catalogue(const utc_time& t) {
    // Rounding is done on the full millisecond count, so it can carry into the date: second
    // 86399.9996 comes out as 00:00:00.000 of the next day.
    return catalogue_time_of_ms(t.day * 86400000 + std::llround(t.second * 1000.0));
}

catalogue_time catalogue_time_of_ms(std::int64_t ms) {
    const obs_time t = obs_time_of_ms(ms);
    char date[32];
    char time[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year, t.month, t.day);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second, t.millisecond);
    return {date, time};
}

}  // namespace tarvel
