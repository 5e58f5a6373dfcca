// The network's option reader (Tarvel_network's, the page explorer's and the Python
// module's): the arguments read into one value, refusals naming the option they refuse,
// the typed entries the Python module calls refusing what the text reader refuses, and
// the command line of the page read back by a shell as the arguments it was made of.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tarvel/network/messages.h"
#include "tarvel/network/options.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

namespace net = tarvel::network;
using net::option_id;

TEST(NetworkOptions, ArgumentsReadIntoOneValue) {
    // Several values are awkward on purpose: blanks around numbers and names, an exponent in 1e3,
    // a comma with nothing after it, and --season given twice. The last argument has no option
    // before it, so it is read as the path of the result table.
    const std::vector<std::string> args = {
        "--max-days", "48", "--max-bperp", " 800 ", "--season", "1101-0331", "--season", "0401-0430",
        "--nearest", "3", "--bridges", "20", "--connect", "--sequential", "2", "--star", " ODLA 1 ",
        "--delaunay", "--spanning-tree", "--hierarchy", "48:100, 120:1e3", "--exclude-scenes", "A, B ,",
        "--include-pairs", "20200105_20200220", "--min-coherence", "0.25", "--max-ratio", "0.5",
        "--coherence-model", "0.9,0.3,100", "--detail", "d.csv", "--lists", "date12,intf", "--stem", "{date}",
        "--hide-unselected", "--out", "net", "table.txt"};
    net::network_options o;
    const net::options_reading r = net::read_network_options(args, o);
    // Stops here on a refusal, with the reader's message shown, because the checks below index
    // seasons and hierarchy and read through the optional model.
    ASSERT_EQ(r.status, net::options_status::run) << r.problem;
    const net::conditions& c = o.cond;
    EXPECT_EQ(c.max_days, 48.0);
    EXPECT_EQ(c.max_bperp_m, 800.0);
    EXPECT_EQ(c.max_ratio, 0.5);
    EXPECT_EQ(c.min_coherence, 0.25);
    // A second --season adds a window instead of replacing the first, and the windows keep the
    // order in which they were given.
    ASSERT_EQ(c.seasons.size(), 2u);
    EXPECT_EQ(c.seasons[0].start, 1101);
    // A window's bounds are plain integers of month * 100 + day, so the text 0430 becomes 430
    // without its leading zero.
    EXPECT_EQ(c.seasons[1].end, 430);
    EXPECT_EQ(c.nearest, 3u);
    EXPECT_EQ(c.bridge_tolerance, 20.0);
    EXPECT_TRUE(c.connect);
    EXPECT_EQ(c.design.sequential, 2u);
    // Blanks around the scene id are dropped, but the one inside it stays: " ODLA 1 " gives "ODLA
    // 1".
    EXPECT_EQ(c.design.star, "ODLA 1");
    EXPECT_TRUE(c.design.delaunay);
    EXPECT_TRUE(c.design.spanning_tree);
    // Each step is DAYS:METRES and the steps are split at commas, so "48:100, 120:1e3" gives two,
    // the second being 120 days and 1000 m despite the blank before it.
    ASSERT_EQ(c.design.hierarchy.size(), 2u);
    EXPECT_EQ(c.design.hierarchy[1].days, 120.0);
    EXPECT_EQ(c.design.hierarchy[1].metres, 1000.0);
    // "A, B ," gives two ids: blanks are trimmed and the empty item after the last comma is not
    // taken as a scene.
    EXPECT_EQ(c.choices.left_out_scenes, (std::set<std::string>{"A", "B"}));
    EXPECT_EQ(c.choices.taken_pairs.size(), 1u);
    ASSERT_TRUE(o.model.has_value());
    EXPECT_EQ(o.model->gamma0, 0.9);
    EXPECT_EQ(o.model->tau_days, 100.0);
    EXPECT_EQ(o.detail_path, "d.csv");
    EXPECT_EQ(o.lists.lists.size(), 2u);
    EXPECT_EQ(o.lists.stem_pattern, "{date}");
    EXPECT_TRUE(o.hide_unselected);
    EXPECT_EQ(o.out_dir, "net");
    EXPECT_EQ(o.result_path, "table.txt");

    // No arguments at all is a valid run: the paths fall back to their defaults, and no figure
    // condition, design or coherence model is set.
    net::network_options none;
    EXPECT_EQ(net::read_network_options(std::vector<std::string>{}, none).status, net::options_status::run);
    EXPECT_EQ(none.result_path, "./result.txt");
    EXPECT_EQ(none.out_dir, ".");
    EXPECT_FALSE(none.cond.needs_figures() || none.cond.design.any() || none.model.has_value());
}

// Each refusal names the option it refuses (the page outlines that control), or none.
TEST(NetworkOptions, RefusalsNameTheirOption) {
    // The option field holds the name expected in the reading's option; an empty string there
    // marks a refusal that belongs to no known option.
    struct case_ {
        std::vector<std::string> args;
        const char* option;
        const char* line;
    };
    // The messages are compared whole, including the line end, so a change of wording in the
    // reader has to be made here too. In the --season case a valid --max-days comes first, which
    // shows that the option named is the one at fault and not simply the first given. An empty
    // value for --star is refused like a missing one.
    const case_ cases[] = {
        {{"--nearest", "0"}, "--nearest",
         "ERROR : invalid value '0' for --nearest (a whole number of at least 1 expected)\n"},
        {{"--max-days", "48", "--season", "1301-0101"}, "--season",
         "ERROR : invalid value '1301-0101' for --season (a window MMDD-MMDD is expected (months 01 to 12, days 01 "
         "to 31))\n"},
        {{"--star"}, "--star", "ERROR : option '--star' needs a value\n"},
        {{"--star", ""}, "--star", "ERROR : option '--star' needs a value\n"},
        {{"--exclude-pairs", "A"}, "--exclude-pairs",
         "ERROR : invalid value 'A' for --exclude-pairs ('A' is no pair (FIRST:SECOND of scene ids or dates, or "
         "YYYYMMDD_YYYYMMDD expected))\n"},
        // The figure condition given last (else the model) needs the detail table.
        {{"--coherence-model", "1,0.2,30", "--min-coherence", "0.5", "--max-ratio", "0.5"}, "--max-ratio",
         "ERROR : --max-ratio needs the figures of a detail table (--detail FILE)\n"},
        {{"--min-coherence", "0.5", "--coherence-model", "1,0.2,30"}, "--min-coherence",
         "ERROR : --min-coherence needs the figures of a detail table (--detail FILE)\n"},
        {{"--coherence-model", "1,0.2,30"}, "--coherence-model",
         "ERROR : --coherence-model needs the figures of a detail table (--detail FILE)\n"},
        {{"--width", "3"}, "", "ERROR : unknown option '--width' (Tarvel_network --help lists them)\n"},
        {{"a.txt", "b.txt"}, "", "ERROR : unexpected argument 'b.txt'\n"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.line);
        net::network_options o;
        const net::options_reading r = net::read_network_options(c.args, o);
        EXPECT_EQ(r.status, net::options_status::error);
        EXPECT_EQ(r.option, c.option);
        EXPECT_EQ(r.problem, c.line);
    }
    net::network_options o;
    // The bad value comes before --help and the reading is an error, so a later request for help
    // does not hide an earlier refusal.
    EXPECT_EQ(net::read_network_options(std::vector<std::string>{"--max-days", "-1", "--help"}, o).status,
              net::options_status::error);
    EXPECT_EQ(net::read_network_options(std::vector<std::string>{"--max-days", "1", "--version"}, o).status,
              net::options_status::version);
}

// What the module's keyword arguments give as values is refused as the option refuses
// its text, with the same words.
TEST(NetworkOptions, TypedEntriesRefuseAsTheOptions) {
    // The text is the same number as value, spelled as a user would type it, so that both ways in
    // can be given the same input.
    struct case_ {
        option_id id;
        double value;
        const char* text;
    };
    // Besides plain range errors the table has an infinity and a NaN, which Python can pass as
    // ordinary floats. The bridge tolerance is tried on both sides of its range, 183 days and
    // -0.5.
    const case_ cases[] = {
        {option_id::max_days, -1, "-1"},           {option_id::max_bperp, INFINITY, "inf"},
        {option_id::max_ratio, NAN, "nan"},        {option_id::min_coherence, 1.5, "1.5"},
        {option_id::bridges, 183, "183"},          {option_id::bridges, -0.5, "-0.5"},
    };
    for (const case_& c : cases) {
        const net::option_spec& spec = net::option_of(c.id);
        SCOPED_TRACE(spec.name);
        net::network_options typed, text;
        // The typed entry returns null when it takes the value, else the words of its refusal. The
        // text reader must then answer with those same words for the same option.
        const char* why = net::take_number(typed, c.id, c.value);
        ASSERT_NE(why, nullptr);
        EXPECT_EQ(net::read_option_value(text, spec, c.text), why);
        // A refusal must leave the conditions as they were; otherwise a caller that reports the
        // problem would still hold a half-applied value.
        EXPECT_FALSE(typed.cond.max_days || typed.cond.max_bperp_m || typed.cond.max_ratio ||
                     typed.cond.min_coherence || typed.cond.bridge_tolerance);
    }
    net::network_options o;
    // 182 is the largest tolerance taken; the table above has 183 refused.
    EXPECT_EQ(net::take_number(o, option_id::bridges, 182), nullptr);
    EXPECT_EQ(o.cond.bridge_tolerance, 182.0);
    EXPECT_STREQ(net::take_count(o, option_id::sequential, 0), net::msg::expect_count);
    EXPECT_EQ(net::take_count(o, option_id::sequential, 4), nullptr);
    EXPECT_EQ(o.cond.design.sequential, 4u);
    // One entry serves the options that are counts and picks the field by id; nearest still being
    // unset shows that the 4 went to sequential alone.
    EXPECT_FALSE(o.cond.nearest.has_value());
    EXPECT_STREQ(net::take_limit_step(o, -1, 10), net::msg::expect_limit_steps);
    EXPECT_STREQ(net::take_limit_step(o, 10, NAN), net::msg::expect_limit_steps);
    // The two refused steps above must not have been stored: had they been, the list would fill up
    // two steps early and this loop would stop the test.
    for (std::size_t i = 0; i < net::k_max_limit_steps; ++i) ASSERT_EQ(net::take_limit_step(o, 1, 1), nullptr);
    // The list is now full, so a step that was valid a moment ago is refused, and the size checked
    // next stays at the maximum.
    EXPECT_STREQ(net::take_limit_step(o, 1, 1), net::msg::expect_limit_steps);
    EXPECT_EQ(o.cond.design.hierarchy.size(), net::k_max_limit_steps);
}

// Every option is named once; the ones that choose a network are the page's controls.
TEST(NetworkOptions, EachOptionNamedOnce) {
    std::set<std::string> names;
    std::set<option_id> ids;
    for (const net::option_spec& o : net::k_network_options) {
        // insert returns false in second when the value is already in the set, so this fails at
        // the second use of a name.
        EXPECT_TRUE(names.insert(o.name).second) << o.name;
        EXPECT_TRUE(ids.insert(o.id).second) << o.name;
        // Addresses are compared, not contents: both lookups must lead to the table's own entry
        // and not to a copy of it.
        EXPECT_EQ(net::find_option(o.name), &o);
        EXPECT_EQ(&net::option_of(o.id), &o);
        // rfind with position 0 can match only at the very start, which makes this a test for the
        // prefix.
        EXPECT_EQ(std::string(o.name).rfind("--", 0), 0u);
        // An option that needs the figures of a detail table must also be one that chooses the
        // network.
        EXPECT_FALSE(o.needs_figures && !o.chooses) << o.name;
    }
    // --help is not an entry of the table, and a name is looked up with its dashes.
    EXPECT_EQ(net::find_option("--help"), nullptr);
    EXPECT_EQ(net::find_option("max-days"), nullptr);
}

// The page's command line, read by a POSIX shell, gives back the arguments it was made of.
TEST(NetworkOptions, CommandLineReadsBackInAShell) {
    // The values hold what a shell would act on if left unquoted: a single quote, blanks, a
    // semicolon, an ampersand, a pipe, a variable and backquotes, as well as bytes outside ASCII.
    const std::vector<std::string> args = {"--max-days", "48", "--star", "it's ODLA 1", "--hierarchy",
                                           "48:100,120:800", "--exclude-scenes", "a;b&c|d, $HOME, `x`",
                                           "--season", "R\xc3\xa9", "--delaunay", "--detail", "DETAIL"};
    const std::string line = net::network_command(args);
    // Plain words stay unquoted. Inside single quotes a shell has no escape, so the quote in
    // "it's" is written as '\'': close the quotes, an escaped quote, open them again.
    EXPECT_EQ(line.rfind("Tarvel_network --max-days 48 --star 'it'\\''s ODLA 1' ", 0), 0u) << line;
    testsupport::scratch_dir dir;
    // The program's name replaced by a function that prints each argument on a line.
    const auto r = testsupport::run_program(dir.path(), "/bin/sh",
                                            {"-c", "Tarvel_network() { printf '%s\\n' \"$@\"; }; " + line});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string expected;
    // One line for each argument, which works because no argument here contains a line end. An
    // argument split at a blank, or an expanded $HOME, would change the output.
    for (const std::string& a : args) expected += a + "\n";
    EXPECT_EQ(r.out, expected);
}

}  // namespace
