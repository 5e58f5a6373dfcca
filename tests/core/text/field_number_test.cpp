// Whole-field numbers: the tables' plain decimals and the options' numbers, which may
// also be written with an exponent ("--max-days 1e3").
#include <gtest/gtest.h>

#include <string>

#include "tarvel/text/field_number.h"

namespace {

// A row has one value for both readers. It is compared only for a reader that accepts the text, so
// the 0 in rows refused by both is filler.
struct number_case {
    const char* text;
    bool table_ok, option_ok;
    double value;
};

TEST(FieldNumber, DecimalsOfTablesAndOptions) {
    const number_case cases[] = {
        {"10.5", true, true, 10.5},      {"0", true, true, 0},          {"-3", true, true, -3},
        {"1e3", false, true, 1000},      {"2.5E-1", false, true, 0.25}, {"1E+2", false, true, 100},
        {".5", true, true, 0.5},         {"1e400", false, false, 0},    {"inf", false, false, 0},
        {"nan", false, false, 0},        {"-inf", false, false, 0},     {"", false, false, 0},
        {"1e", false, false, 0},         {"10 ", false, false, 0},      {"+1", false, false, 0},
        {"0x10", false, false, 0},       {"e3", false, false, 0},       {"-", false, false, 0},
    };
    for (const number_case& c : cases) {
        // No row expects -1, so an accepted text passes only if the reader really stores its
        // number.
        double table = -1, option = -1;
        EXPECT_EQ(tarvel::read_field_decimal(c.text, table), c.table_ok) << c.text;
        EXPECT_EQ(tarvel::read_option_number(c.text, option), c.option_ok) << c.text;
        // Exact comparison holds here because each expected value, such as 0.25 or 10.5, is
        // exactly representable in binary.
        if (c.table_ok) EXPECT_EQ(table, c.value) << c.text;
        if (c.option_ok) EXPECT_EQ(option, c.value) << c.text;
    }
}

}  // namespace
