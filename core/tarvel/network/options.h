// Tarvel_network's options as one value: the conditions of a network, the coherence
// model, the pair lists, and the files the program reads and writes
// (network_options), read by one reader that Tarvel_network, the page explorer's
// module and the Python module call.
//
// Every option is named once, in k_network_options: the program's reader, the page's
// controls and URL (which take the names from the module) and the module's keyword
// arguments (the names without "--", '-' written '_'). The reader is made of typed
// entries (take_number, take_count, take_flag, take_text, take_list, take_limit_step),
// each checking one value as the option does; the text reader (read_option_value,
// read_network_options) turns an argument's text into the value and calls them, and
// the Python module calls them with the values of its keyword arguments.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/figures/pair_figures.h"
#include "tarvel/network/pair_lists.h"
#include "tarvel/network/selection.h"

namespace tarvel::network {

inline constexpr char k_network_program[] = "Tarvel_network";

struct network_options {
    conditions cond;
    // Coherence parameters to model every pair's coherence anew from its figures.
    std::optional<coherence_model> model;
    // The pair lists of processing tools to write (--lists, --stem).
    list_request lists;
    // The program's files: the detail table read with the result table, the output
    // directory, whether the plots leave out the pairs not chosen.
    std::optional<std::string> detail_path;
    std::string out_dir = ".";
    std::string result_path = "./result.txt";
    bool hide_unselected = false;
    // --geojson: the map of the network's scenes, OUT/network.geojson, with the
    // footprints of --footprints FILE (the run's footprint table).
    bool map = false;
    std::optional<std::string> footprints_path;
};

enum class option_id {
    max_days, max_bperp, max_ratio, min_coherence, season, nearest, bridges, connect, coherence_model, sequential,
    star, delaunay, spanning_tree, hierarchy, exclude_scenes, exclude_pairs, include_pairs,
    detail, out, lists, stem, hide_unselected, geojson, footprints
};

struct option_spec {
    option_id id;
    const char* name;          // as given on the command line, "--max-days"
    bool valued;               // takes a value (the next argument)
    bool needs_figures;        // refused without --detail
    // Chooses the network (a condition, the model, a design, a list): the page's
    // controls and URL. The others name the program's files and outputs.
    bool chooses;
    // Given once for each value (--season: one window each; the page's field holds
    // them separated by commas).
    bool repeated;
};

// Every option of Tarvel_network but --help and --version. The page writes the
// conditions in this order (valued ones, then repeated ones, then flags).
inline constexpr option_spec k_network_options[] = {
    {option_id::max_days, "--max-days", true, false, true, false},
    {option_id::max_bperp, "--max-bperp", true, false, true, false},
    {option_id::max_ratio, "--max-ratio", true, true, true, false},
    {option_id::min_coherence, "--min-coherence", true, true, true, false},
    {option_id::season, "--season", true, false, true, true},
    {option_id::nearest, "--nearest", true, false, true, false},
    {option_id::bridges, "--bridges", true, false, true, false},
    {option_id::connect, "--connect", false, false, true, false},
    {option_id::coherence_model, "--coherence-model", true, true, true, false},
    {option_id::sequential, "--sequential", true, false, true, false},
    {option_id::star, "--star", true, false, true, false},
    {option_id::delaunay, "--delaunay", false, false, true, false},
    {option_id::spanning_tree, "--spanning-tree", false, false, true, false},
    {option_id::hierarchy, "--hierarchy", true, false, true, false},
    {option_id::exclude_scenes, "--exclude-scenes", true, false, true, false},
    {option_id::exclude_pairs, "--exclude-pairs", true, false, true, false},
    {option_id::include_pairs, "--include-pairs", true, false, true, false},
    {option_id::lists, "--lists", true, false, false, false},
    {option_id::stem, "--stem", true, false, false, false},
    {option_id::detail, "--detail", true, false, false, false},
    {option_id::hide_unselected, "--hide-unselected", false, false, false, false},
    {option_id::out, "--out", true, false, false, false},
    {option_id::geojson, "--geojson", false, false, false, false},
    {option_id::footprints, "--footprints", true, false, false, false},
};

// The option of that name ("--max-days"), or null.
const option_spec* find_option(std::string_view name);
// The option of that id.
const option_spec& option_of(option_id id);

// ---- The typed entries: each checks a value as the option does and takes it. Each
// answers null when the value is taken, otherwise what is expected (a text of msg). ----

// --max-days, --max-bperp, --max-ratio, --min-coherence, --bridges: a number
// (condition_problem's rules).
const char* take_number(network_options& o, option_id id, double value);
// --nearest, --sequential: a whole number of at least 1.
const char* take_count(network_options& o, option_id id, std::size_t value);
// --connect, --delaunay, --spanning-tree, --hide-unselected, --geojson.
void take_flag(network_options& o, option_id id, bool value);
// --hierarchy, one step: DAYS and METRES, numbers of at least 0, at most
// k_max_limit_steps of them.
const char* take_limit_step(network_options& o, double days, double metres);
// --exclude-scenes, --exclude-pairs, --include-pairs: a list's text, split as `form`
// says (parse_choice_list). Empty when taken, otherwise what is wrong.
std::string take_list(network_options& o, option_id id, std::string_view text, list_form form);

// ---- The text reader. ----

// The value of a valued option as given on the command line (a list's "@FILE" read as
// that file). Empty when taken, otherwise what is wrong (without the option's name).
std::string read_option_value(network_options& o, const option_spec& option, const std::string& value);

enum class options_status { run, help, version, error };

struct options_reading {
    options_status status = options_status::run;
    // With status error: the ERROR line (its line end included) and the option it
    // refuses ("--nearest"; empty for an unknown option or an extra argument).
    std::string problem;
    std::string option;
};

// Reads the arguments after the program's name, as Tarvel_network takes them
// (conditions, --detail FILE, --out DIR, --lists, --stem, --hide-unselected, the
// result table, --geojson, --footprints FILE). A figure condition without --detail
// is refused, as is --footprints without --geojson.
options_reading read_network_options(std::span<const std::string> args, network_options& o);

// The command line "Tarvel_network ARG ..." of these arguments as a POSIX shell reads
// it, each argument one shell word (shell_word).
std::string network_command(std::span<const std::string> args);

}  // namespace tarvel::network
