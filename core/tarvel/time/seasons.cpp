/*
 * Splits a season text at its first dash, reads both sides by the rules of the chosen syntax, then
 * puts both bounds through the same month and day checks. The first fault found ends the reading
 * and leaves the window at its default.
 */
#include "tarvel/time/seasons.h"

#include <climits>
#include <optional>

#include "tarvel/text/leading_integer.h"

namespace tarvel {

namespace {

constexpr long k_first_md = 101;
constexpr long k_last_md = 1231;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Exactly four digits.
std::optional<long> four_digits(std::string_view text) {
    if (text.size() != 4) return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (!is_digit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

season_reading parse_season(std::string_view text, season_syntax syntax) {
    season_reading r;
    const std::size_t dash = text.find('-');
    const bool has_dash = dash != std::string_view::npos;
    const std::string_view first = text.substr(0, has_dash ? dash : text.size());
    const std::string_view second = has_dash ? text.substr(dash + 1) : std::string_view{};
    long start_md = 0, end_md = 0;
    if (syntax == season_syntax::term_key) {
        start_md = leading_long(first);
        end_md = has_dash ? leading_long(second) : k_last_md;
        // A minus before the start is taken as the dash itself, so "-930" means an end of 0930. A
        // negative end needs a second dash, as in "401--930".
        if (start_md < 0 || end_md < 0) {
            r.fault = season_fault::syntax;
            return r;
        }
        if (start_md == 0) start_md = k_first_md;
        if (end_md == 0) end_md = k_last_md;
    } else {
        const std::optional<long> s = four_digits(first), e = four_digits(second);
        if (!has_dash || !s || !e) {
            r.fault = season_fault::syntax;
            return r;
        }
        start_md = *s;
        end_md = *e;
    }
    for (const long md : {start_md, end_md}) {
        // 1231 splits into month 12 and day 31. An overlong number such as 12345 gives month 123
        // and is refused, so the casts to int below cannot overflow.
        const long month = md / 100, day = md % 100;
        if (!(month >= 1 && month <= 12)) {
            r.fault = season_fault::month;
            return r;
        }
        if (!(day >= 1 && day <= 31)) {
            r.fault = season_fault::day;
            return r;
        }
    }
    r.window = {static_cast<int>(start_md), static_cast<int>(end_md)};
    return r;
}

}  // namespace tarvel
