/*
 * Turns the four term texts of the run settings into one checked term_conditions and tests scene
 * dates against it. make_term chooses the contiguous or the seasonal reading; either one reports a
 * fault on the sink it is given and leaves the caller's term as it was. set_up_term wraps this for
 * a run and turns a fault into a driver_error, after which term_matches needs only the finished
 * term.
 */
#include "tarvel/run/term.h"

#include <climits>
#include <string>

#include "tarvel/run/messages.h"
#include "tarvel/run/text.h"
#include "tarvel/time/seasons.h"

namespace tarvel {

namespace {

// Open bounds of a term: the last day of year 9999.
constexpr long k_last_date = 99991231;
constexpr int k_last_year = 9999;

// The text before the first "-" and the text after it, or the whole text and nothing.
struct dash_split {
    std::string_view first;
    std::string_view second;
    bool has_dash = false;
};
// Only the first dash splits: "2006-2010" gives "2006" and "2010". Both views point into the
// caller's text.
dash_split split_dash(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return {text, {}, false};
    return {text.substr(0, dash), text.substr(dash + 1), true};
}

bool month_ok(long month) { return month >= 1 && month <= 12; }
bool day_ok(long day) { return day >= 1 && day <= 31; }

enum class date_fault { none, year, month, day };

// Names the first fault in the order year, month, day: 20061305 has year 2006 and month 1305 / 100
// = 13, so the answer is month.
date_fault check_date(long date) {
    if (date / 10000 > k_last_year) return date_fault::year;
    if (!month_ok(date % 10000 / 100)) return date_fault::month;
    if (!day_ok(date % 100)) return date_fault::day;
    return date_fault::none;
}

bool make_contiguous(const run_settings& s, term_conditions& t, message_sink& out) {
    const char* st_text = s.termcont_st.c_str();
    const char* ed_text = s.termcont_ed.c_str();
    // Reached when at least one contiguous key is set, so one seasonal key is enough for a
    // conflict.
    if (!s.termseasony.empty() || !s.termseasond.empty()) {
        say(out, msg::term_exclusive);
        return false;
    }
    const long start = read_term_long(s.termcont_st);
    long end = read_term_long(s.termcont_ed);
    if (start < 0) {
        say(out, msg::term_invalid_st, st_text);
        return false;
    }
    if (end < 0) {
        say(out, msg::term_invalid_ed, ed_text);
        return false;
    }
    // A zero end leaves the term open. It must be replaced before the order test, or a positive
    // start would count as later than the end.
    if (end == 0) end = k_last_date;
    if (start > end) {
        say(out, msg::term_st_newer, st_text, ed_text);
        return false;
    }
    switch (check_date(start)) {
        case date_fault::year: say(out, msg::term_invalid_year_st, st_text); return false;
        case date_fault::month: say(out, msg::term_invalid_month_st, st_text); return false;
        case date_fault::day: say(out, msg::term_invalid_day_st, st_text); return false;
        case date_fault::none: break;
    }
    switch (check_date(end)) {
        case date_fault::year: say(out, msg::term_invalid_year_ed, ed_text); return false;
        case date_fault::month: say(out, msg::term_invalid_month_ed, ed_text); return false;
        case date_fault::day: say(out, msg::term_invalid_day_ed, ed_text); return false;
        case date_fault::none: break;
    }
    // Assigned only after every check has passed; starting from a fresh value clears the seasonal
    // fields.
    t = term_conditions{};
    t.mode = term_mode::contiguous;
    t.start_date = start;
    t.end_date = end;
    return true;
}

bool make_seasonal(const run_settings& s, term_conditions& t, message_sink& out) {
    const char* y_text = s.termseasony.c_str();
    const char* d_text = s.termseasond.c_str();

    const dash_split years = split_dash(s.termseasony);
    const int start_year = read_term_int(years.first);
    // A single year such as "2006" runs from 2006 to 9999.
    int end_year = years.has_dash ? read_term_int(years.second) : k_last_year;
    if (start_year < 0 || end_year < 0) {
        say(out, msg::term_invalid_season_y, y_text);
        return false;
    }
    // An end year of zero is open too, so "2006-0" means the same as "2006".
    if (end_year == 0) end_year = k_last_year;
    if (start_year > end_year) {
        say(out, msg::term_year_newer, y_text);
        return false;
    }

    const tarvel::season_reading days = tarvel::parse_season(s.termseasond, tarvel::season_syntax::term_key);
    switch (days.fault) {
        case tarvel::season_fault::syntax: say(out, msg::term_invalid_season_d, d_text); return false;
        case tarvel::season_fault::month: say(out, msg::term_invalid_month_season_d, d_text); return false;
        case tarvel::season_fault::day: say(out, msg::term_invalid_day_season_d, d_text); return false;
        case tarvel::season_fault::none: break;
    }

    t = term_conditions{};
    t.mode = days.window.wraps() ? term_mode::wrapping_seasonal : term_mode::seasonal;
    t.start_year = start_year;
    t.end_year = end_year;
    t.start_md = days.window.start;
    t.end_md = days.window.end;
    return true;
}

}  // namespace

long read_term_long(std::string_view text) { return leading_long(text); }

int read_term_int(std::string_view text) { return leading_int(text); }

bool make_term(const run_settings& s, term_conditions& t, message_sink& out) {
    // The contiguous keys are looked at first, so a mix of both kinds reaches make_contiguous,
    // which refuses it.
    if (!s.termcont_st.empty() || !s.termcont_ed.empty()) return make_contiguous(s, t, out);
    if (!s.termseasony.empty() || !s.termseasond.empty()) return make_seasonal(s, t, out);
    say(out, msg::term_none);
    t = term_conditions{};
    return true;
}

term_conditions set_up_term(const run_settings& s, message_sink& out) {
    term_conditions t;
    // Messages are held back here until the outcome is known: a fault carries them in the
    // exception, and only a good term writes them to the run's sink.
    string_sink said;
    const bool ok = make_term(s, t, said);
    if (!ok) throw driver_error(said.text(), 1);
    out.write(said.text());
    return t;
}

bool term_matches(const term_conditions& t, long date) {
    // 20061215 splits into year 2006 and month-day 1215.
    const long year = date / 10000;
    const long md = date - year * 10000;
    const bool year_in = t.start_year <= year && year <= t.end_year;
    switch (t.mode) {
        case term_mode::none: return true;
        case term_mode::contiguous: return t.start_date <= date && date <= t.end_date;
        case term_mode::seasonal: return year_in && t.start_md <= md && md <= t.end_md;
        // With a window from 1101 to 228, 1215 passes the first test, 115 the second and 601
        // neither. The year is the date's own, so for 2006 to 2007 January 2006 matches and
        // January 2008 does not.
        case term_mode::wrapping_seasonal: return year_in && (md >= t.start_md || md <= t.end_md);
    }
    return false;
}

}  // namespace tarvel
