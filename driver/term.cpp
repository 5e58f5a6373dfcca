#include "term.h"

#include <climits>
#include <string>

#include "settings.h"

namespace {

namespace msg {
inline constexpr char exclusive[] =
    "ERROR : TermCont_ST,TermCont_ED and TermSeasonY,TermSeasonD are exclusive KEYs\n";
inline constexpr char invalid_st[] = "ERROR : invalid TermCont_ST = '%s' is specified\n";
inline constexpr char invalid_ed[] = "ERROR : invalid TermCont_ED = '%s' is specified\n";
inline constexpr char st_newer_1[] = "ERROR : TermCont_ST is newer than TermCont_ED\n";
inline constexpr char st_newer_2[] = "TermCont_ST = '%s' and TermCont_ED = '%s'\n";
inline constexpr char invalid_year_st[] = "ERROR : invalid year of TermCont_ST = '%s' is specified\n";
inline constexpr char invalid_month_st[] = "ERROR : invalid month of TermCont_ST = '%s' is specified\n";
inline constexpr char invalid_day_st[] = "ERROR : invalid day of TermCont_ST = '%s' is specified\n";
inline constexpr char invalid_year_ed[] = "ERROR : invalid year of TermCont_ED = '%s' is specified\n";
inline constexpr char invalid_month_ed[] = "ERROR : invalid month of TermCont_ED = '%s' is specified\n";
inline constexpr char invalid_day_ed[] = "ERROR : invalid day of TermCont_ED = '%s' is specified\n";
inline constexpr char invalid_season_y[] = "ERROR : invalid TermSeasonY = '%s' is specified\n";
inline constexpr char year_newer_1[] = "ERROR : start year of TermSeasonY is newer than end year\n";
// The second piece of this fault ends without a line end.
inline constexpr char year_newer_2[] = "TermSeasonY = '%s' and ";
inline constexpr char invalid_season_d[] = "ERROR : invalid TermSeasonD = '%s' is specified\n";
inline constexpr char invalid_month_season_d[] =
    "ERROR : invalid month of TermSeasonD = '%s' is specified\n";
inline constexpr char invalid_day_season_d[] =
    "ERROR : invalid day of TermSeasonD = '%s' is specified\n";
inline constexpr char no_term[] = "MESSAGE : No Term Conditions are set\n";
}  // namespace msg

// Open bounds of a term: the last day of year 9999.
constexpr long k_last_date = 99991231;
constexpr int k_last_year = 9999;
constexpr long k_first_md = 101;
constexpr long k_last_md = 1231;

// The term of this run, fixed once by term_setup.
struct term_state {
    term_conditions term;
};
term_state state;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Reads the number with saturation at [lo, hi].
long long read_bounded(std::string_view text, long long lo, long long hi) {
    std::size_t pos = 0;
    while (pos < text.size() && is_space(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const int digit = text[pos] - '0';
        if (negative) value = (value < (lo + digit) / 10) ? lo : value * 10 - digit;
        else value = (value > (hi - digit) / 10) ? hi : value * 10 + digit;
    }
    return value;
}

// The text before the first "-" and the text after it, or the whole text and nothing.
struct dash_split {
    std::string_view first;
    std::string_view second;
    bool has_dash = false;
};
dash_split split_dash(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return {text, {}, false};
    return {text.substr(0, dash), text.substr(dash + 1), true};
}

bool month_ok(long month) { return month >= 1 && month <= 12; }
bool day_ok(long day) { return day >= 1 && day <= 31; }

bool make_contiguous(const run_settings& s, term_conditions& t, std::FILE* out) {
    const char* st_text = s.termcont_st.c_str();
    const char* ed_text = s.termcont_ed.c_str();
    if (!s.termseasony.empty() || !s.termseasond.empty()) {
        std::fprintf(out, msg::exclusive);
        return false;
    }
    const long start = read_term_long(s.termcont_st);
    long end = read_term_long(s.termcont_ed);
    if (start < 0) {
        std::fprintf(out, msg::invalid_st, st_text);
        return false;
    }
    if (end < 0) {
        std::fprintf(out, msg::invalid_ed, ed_text);
        return false;
    }
    if (end == 0) end = k_last_date;
    if (start > end) {
        std::fprintf(out, msg::st_newer_1);
        std::fprintf(out, msg::st_newer_2, st_text, ed_text);
        return false;
    }
    struct check {
        long date;
        const char* text;
        const char* bad_year;
        const char* bad_month;
        const char* bad_day;
    };
    const check checks[] = {
        {start, st_text, msg::invalid_year_st, msg::invalid_month_st, msg::invalid_day_st},
        {end, ed_text, msg::invalid_year_ed, msg::invalid_month_ed, msg::invalid_day_ed},
    };
    for (const check& c : checks) {
        const char* fault = nullptr;
        if (c.date / 10000 > k_last_year) fault = c.bad_year;
        else if (!month_ok(c.date % 10000 / 100)) fault = c.bad_month;
        else if (!day_ok(c.date % 100)) fault = c.bad_day;
        if (fault != nullptr) {
            std::fprintf(out, fault, c.text);
            return false;
        }
    }
    t = term_conditions{};
    t.mode = term_mode::contiguous;
    t.start_date = start;
    t.end_date = end;
    return true;
}

bool make_seasonal(const run_settings& s, term_conditions& t, std::FILE* out) {
    const char* y_text = s.termseasony.c_str();
    const char* d_text = s.termseasond.c_str();

    const dash_split years = split_dash(s.termseasony);
    const int start_year = read_term_int(years.first);
    int end_year = years.has_dash ? read_term_int(years.second) : k_last_year;
    if (start_year < 0 || end_year < 0) {
        std::fprintf(out, msg::invalid_season_y, y_text);
        return false;
    }
    if (end_year == 0) end_year = k_last_year;
    if (start_year > end_year) {
        std::fprintf(out, msg::year_newer_1);
        std::fprintf(out, msg::year_newer_2, y_text);
        return false;
    }

    const dash_split days = split_dash(s.termseasond);
    long start_md = read_term_long(days.first);
    long end_md = days.has_dash ? read_term_long(days.second) : k_last_md;
    if (start_md < 0 || end_md < 0) {
        std::fprintf(out, msg::invalid_season_d, d_text);
        return false;
    }
    if (start_md == 0) start_md = k_first_md;
    if (end_md == 0) end_md = k_last_md;
    for (const long md : {start_md, end_md}) {
        const char* fault = nullptr;
        if (!month_ok(md / 100)) fault = msg::invalid_month_season_d;
        else if (!day_ok(md % 100)) fault = msg::invalid_day_season_d;
        if (fault != nullptr) {
            std::fprintf(out, fault, d_text);
            return false;
        }
    }

    t = term_conditions{};
    t.mode = start_md > end_md ? term_mode::wrapping_seasonal : term_mode::seasonal;
    t.start_year = start_year;
    t.end_year = end_year;
    t.start_md = start_md;
    t.end_md = end_md;
    return true;
}

}  // namespace

long read_term_long(std::string_view text) {
    return static_cast<long>(read_bounded(text, LONG_MIN, LONG_MAX));
}

int read_term_int(std::string_view text) {
    return static_cast<int>(read_bounded(text, INT_MIN, INT_MAX));
}

bool make_term(const run_settings& s, term_conditions& t, std::FILE* out) {
    if (!s.termcont_st.empty() || !s.termcont_ed.empty()) return make_contiguous(s, t, out);
    if (!s.termseasony.empty() || !s.termseasond.empty()) return make_seasonal(s, t, out);
    std::fprintf(out, msg::no_term);
    t = term_conditions{};
    return true;
}

bool term_matches(const term_conditions& t, long date) {
    const long year = date / 10000;
    const long md = date - year * 10000;
    const bool year_in = t.start_year <= year && year <= t.end_year;
    switch (t.mode) {
        case term_mode::none: return true;
        case term_mode::contiguous: return t.start_date <= date && date <= t.end_date;
        case term_mode::seasonal: return year_in && t.start_md <= md && md <= t.end_md;
        case term_mode::wrapping_seasonal: return year_in && (md >= t.start_md || md <= t.end_md);
    }
    return false;
}

void term_setup(const run_settings& s) {
    term_conditions t;
    if (!make_term(s, t, stdout)) driver_exit(1);
    state.term = t;
}

bool is_term_matched(long date) { return term_matches(state.term, date); }
