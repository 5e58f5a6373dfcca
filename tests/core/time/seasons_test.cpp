// Season texts as each program reads them: the driver's TermSeasonD (term_key) and
// Tarvel_network's --season (strict_mmdd), the same text through both, and the windows.
#include <gtest/gtest.h>

#include "tarvel/time/seasons.h"

namespace {

using tarvel::season_fault;
using tarvel::season_syntax;
using tarvel::season_window;

struct case_ {
    const char* text;
    season_fault term_fault;    // TermSeasonD
    season_window term_window;  // when read
    season_fault strict_fault;  // --season
};

// What each program's documentation and messages say it accepts.
const case_ k_cases[] = {
    {"0301-0531", season_fault::none, {301, 531}, season_fault::none},
    {"1101-0228", season_fault::none, {1101, 228}, season_fault::none},  // wraps over the new year
    {"0231-0101", season_fault::none, {231, 101}, season_fault::none},   // a day past the month's end
    {"301-531", season_fault::none, {301, 531}, season_fault::syntax},   // not four digits
    {" 0301-0531x", season_fault::none, {301, 531}, season_fault::syntax},
    {"0601", season_fault::none, {601, 1231}, season_fault::syntax},      // no end: to the year's end
    {"-0531", season_fault::none, {101, 531}, season_fault::syntax},      // no start: from its beginning
    {"0-0", season_fault::none, {101, 1231}, season_fault::syntax},
    {"", season_fault::none, {101, 1231}, season_fault::syntax},
    {"0301--0531", season_fault::syntax, {}, season_fault::syntax},       // a negative end
    {"1301-0531", season_fault::month, {}, season_fault::month},
    {"0301-0532", season_fault::day, {}, season_fault::day},
    {"0300-1331", season_fault::day, {}, season_fault::day},              // the start is checked first
    {"0301-1300", season_fault::month, {}, season_fault::month},          // the end's month before its day
    {"abcd-efgh", season_fault::none, {101, 1231}, season_fault::syntax},  // no digits: read as 0, the defaults
};

TEST(Seasons, EachProgramsRules) {
    for (const case_& c : k_cases) {
        SCOPED_TRACE(c.text);
        const tarvel::season_reading term = tarvel::parse_season(c.text, season_syntax::term_key);
        EXPECT_EQ(term.fault, c.term_fault);
        if (c.term_fault == season_fault::none) {
            EXPECT_EQ(term.window, c.term_window);
        }
        const tarvel::season_reading strict = tarvel::parse_season(c.text, season_syntax::strict_mmdd);
        EXPECT_EQ(strict.fault, c.strict_fault);
        if (c.strict_fault == season_fault::none) {
            EXPECT_EQ(strict.window, c.term_window);
        }
    }
}

TEST(Seasons, WindowsIncludeTheirBoundsAndMayWrap) {
    const season_window spring{301, 531}, winter{1101, 228};
    EXPECT_FALSE(spring.wraps());
    EXPECT_TRUE(winter.wraps());
    struct at { int md; bool spring, winter; };
    const at days[] = {{228, false, true}, {301, true, false}, {415, true, false}, {531, true, false},
                       {601, false, false}, {1101, false, true}, {1231, false, true}, {101, false, true}};
    for (const at& d : days) {
        SCOPED_TRACE(d.md);
        EXPECT_EQ(spring.contains(d.md), d.spring);
        EXPECT_EQ(winter.contains(d.md), d.winter);
    }
}

}  // namespace
