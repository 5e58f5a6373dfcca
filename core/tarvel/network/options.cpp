/*
 * Turns the arguments of a command line into a network_options value. read_network_options walks
 * the arguments and looks each up in k_network_options; a flag goes to take_flag, and a valued
 * option goes with the next argument to read_option_value, which parses the text and passes it to
 * a typed entry or stores it. Refusals travel back as text, with null or an empty string meaning
 * that the value was taken, and the walk wraps them into one ERROR line. Rules that tie two
 * options together are checked after the last argument, so the order of options does not matter to
 * them. The options are filled in place, so after an error they hold what was read before it.
 */
#include "tarvel/network/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "tarvel/network/messages.h"
#include "tarvel/run/text.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/field_number.h"
#include "tarvel/text/format.h"
#include "tarvel/text/input_file.h"

namespace tarvel::network {

namespace {

// The most bytes of a list file given as @FILE.
constexpr std::size_t k_list_file_max = 16u << 20;

bool read_number(std::string_view text, double& v) { return read_option_number(trim(text), v); }

// What a number option expects when its text is no number.
const char* number_expected(option_id id) {
    // Only for text that does not read as a number; a number outside the allowed range gets its
    // reason from condition_problem in take_number.
    switch (id) {
        case option_id::min_coherence: return msg::expect_coherence;
        case option_id::bridges: return msg::expect_tolerance;
        default: return msg::expect_non_negative;
    }
}

// "G0,GINF,TAU" as a usable model; empty on success, otherwise what is wrong.
std::string parse_model(std::string_view text, coherence_model& m) {
    const std::vector<std::string_view> parts = split_trimmed(text);
    // The count is tested first because the reads after it index three parts. A failure can leave
    // m partly filled, so callers pass a model they can drop.
    if (parts.size() != 3 || !read_number(parts[0], m.gamma0) || !read_number(parts[1], m.gamma_inf) ||
        !read_number(parts[2], m.tau_days))
        return msg::expect_model;
    return check_coherence_model(m);
}

// Every id other than the two exclusions maps to the pairs always taken, so only the three list
// options may be passed.
choice_list list_of(option_id id) {
    return id == option_id::exclude_scenes  ? choice_list::left_out_scenes
           : id == option_id::exclude_pairs ? choice_list::left_out_pairs
                                            : choice_list::taken_pairs;
}

}  // namespace

// Names match whole: neither "--max" nor "--max-days=30" finds --max-days. The pointer is into the
// constant table and stays valid for the whole run.
const option_spec* find_option(std::string_view name) {
    for (const option_spec& o : k_network_options)
        if (name == o.name) return &o;
    return nullptr;
}

const option_spec& option_of(option_id id) {
    // The result is dereferenced without a test, so each option_id needs its row in
    // k_network_options. A new id must be added in both places.
    return *std::find_if(std::begin(k_network_options), std::end(k_network_options),
                         [id](const option_spec& o) { return o.id == id; });
}

// Each case checks before it assigns, so a refused value leaves the former one standing. An id
// that takes no number is refused by the default case.
const char* take_number(network_options& o, option_id id, double value) {
    conditions& c = o.cond;
    switch (id) {
        case option_id::max_days:
            if (const char* why = condition_problem(condition::max_days, value)) return why;
            c.max_days = value;
            return nullptr;
        case option_id::max_bperp:
            if (const char* why = condition_problem(condition::max_bperp, value)) return why;
            c.max_bperp_m = value;
            return nullptr;
        case option_id::max_ratio:
            if (const char* why = condition_problem(condition::max_ratio, value)) return why;
            c.max_ratio = value;
            return nullptr;
        case option_id::min_coherence:
            if (const char* why = condition_problem(condition::min_coherence, value)) return why;
            c.min_coherence = value;
            return nullptr;
        case option_id::bridges:
            if (const char* why = condition_problem(condition::bridges, value)) return why;
            c.bridge_tolerance = value;
            return nullptr;
        default:
            return msg::expect_non_negative;
    }
}

const char* take_count(network_options& o, option_id id, std::size_t value) {
    // Both counts are held to the rule of the nearest condition. Any id but nearest is stored as
    // sequential.
    if (const char* why = condition_problem(condition::nearest, static_cast<double>(value))) return why;
    (id == option_id::nearest ? o.cond.nearest : o.cond.design.sequential) = value;
    return nullptr;
}

void take_flag(network_options& o, option_id id, bool value) {
    switch (id) {
        case option_id::connect: o.cond.connect = value; break;
        case option_id::delaunay: o.cond.design.delaunay = value; break;
        case option_id::spanning_tree: o.cond.design.spanning_tree = value; break;
        case option_id::hide_unselected: o.hide_unselected = value; break;
        case option_id::geojson: o.map = value; break;
        default: break;
    }
}

const char* take_limit_step(network_options& o, double days, double metres) {
    std::vector<limit_step>& steps = o.cond.design.hierarchy;
    // The test is written as the negation of what is allowed, so NaN and infinity fail it too. The
    // size is compared before the step is added, so the list stops at k_max_limit_steps.
    if (!(std::isfinite(days) && days >= 0 && std::isfinite(metres) && metres >= 0) ||
        steps.size() == k_max_limit_steps)
        return msg::expect_limit_steps;
    steps.push_back({days, metres});
    return nullptr;
}

std::string take_list(network_options& o, option_id id, std::string_view text, list_form form) {
    return parse_choice_list(text, form, list_of(id), o.cond.choices);
}

std::string read_option_value(network_options& o, const option_spec& option, const std::string& v) {
    const option_id id = option.id;
    switch (id) {
        case option_id::out:
            o.out_dir = v;
            return {};
        case option_id::detail:
            o.detail_path = v;
            return {};
        case option_id::footprints:
            o.footprints_path = v;
            return {};
        case option_id::coherence_model: {
            // Read into a local value and stored only when the reason is empty, so a refused text
            // leaves the model as it was. The season below works the same way, but each window is
            // added to those before it.
            coherence_model m;
            std::string why = parse_model(v, m);
            if (why.empty()) o.model = m;
            return why;
        }
        case option_id::season: {
            season_window w;
            std::string why = parse_season(v, w);
            if (why.empty()) o.cond.seasons.push_back(w);
            return why;
        }
        case option_id::lists:
            return parse_pair_lists(v, o.lists.lists);
        case option_id::stem: {
            std::string why = parse_stem_pattern(v);
            if (why.empty()) o.lists.stem_pattern = v;
            return why;
        }
        case option_id::star:
            // Kept as text, since no table is at hand here; whether a track holds the scene or
            // date shows only once the table is read.
            o.cond.design.star = std::string(trim(v));
            return {};
        case option_id::hierarchy:
            // The steps of the last --hierarchy given.
            return parse_limit_steps(v, o.cond.design.hierarchy);
        case option_id::exclude_scenes:
        case option_id::exclude_pairs:
        case option_id::include_pairs: {
            // The text itself (entries separated by commas), or with '@' the text of that
            // file (one entry a line).
            if (v.empty() || v.front() != '@') return take_list(o, id, v, list_form::option);
            const std::string path = v.substr(1);
            std::string text;
            // At most 16 * 1048576 = 16777216 bytes are accepted. Any status but ok becomes the
            // reason, and the list is then left untouched.
            const input_status st = read_input_file(path, k_list_file_max, text);
            if (st != input_status::ok) return format_text(msg::cannot_read_list, path.c_str(), input_status_text(st));
            return take_list(o, id, text, list_form::file);
        }
        case option_id::nearest:
        case option_id::sequential: {
            std::size_t n = 0;
            // from_chars skips no blanks and takes no sign here, and the end test refuses
            // leftovers: "3" is taken, while "3x", " 3", "+3" and "-3" are not. A number too large
            // for std::size_t sets ec and is refused too.
            const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || p != v.data() + v.size()) return msg::expect_count;
            const char* why = take_count(o, id, n);
            // A std::string cannot be made from a null pointer, so "taken" is turned into the
            // empty text here.
            return why != nullptr ? why : "";
        }
        default: {
            double x = 0;
            if (!read_number(v, x)) return number_expected(id);
            const char* why = take_number(o, id, x);
            return why != nullptr ? why : "";
        }
    }
}

options_reading read_network_options(std::span<const std::string> args, network_options& o) {
    options_reading r;
    // Fills r and returns a copy of it, so that each refusal below is a single return statement.
    const auto refuse = [&r](std::string line, const char* option) {
        r.status = options_status::error;
        r.problem = std::move(line);
        r.option = option;
        return r;
    };
    bool have_file = false;
    // The model's option is noted only while nothing else is, whereas --max-ratio and
    // --min-coherence overwrite it. With --coherence-model and --max-ratio both given, --max-ratio
    // is named in either order.
    const char* figure_option = nullptr;  // the figure condition the detail table is needed for
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help and version end the reading at once: later arguments are not looked at and the
        // checks after the loop are skipped. A bad value before them is still refused first.
        if (a == "-h" || a == "--help") {
            r.status = options_status::help;
            return r;
        }
        if (a == "--version") {
            r.status = options_status::version;
            return r;
        }
        const option_spec* option = find_option(a);
        if (option != nullptr && !option->valued) {
            take_flag(o, option->id, true);
            continue;
        }
        if (option != nullptr) {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return refuse(format_text(msg::missing_value, a.c_str()), option->name);
            // The next argument is the value whatever it looks like, so "--out --geojson" names a
            // directory "--geojson" and sets no flag. Advancing i keeps it from being read again
            // as an option.
            const std::string& v = args[++i];
            const std::string why = read_option_value(o, *option, v);
            if (!why.empty()) return refuse(format_text(msg::bad_value, v.c_str(), a.c_str(), why.c_str()), option->name);
            // The last of --max-ratio and --min-coherence, else --coherence-model, is the
            // one said to need the detail table.
            if (option->id == option_id::coherence_model)
                figure_option = figure_option != nullptr ? figure_option : option->name;
            else if (option->needs_figures)
                figure_option = option->name;
        } else if (a.size() > 1 && a[0] == '-') {
            return refuse(format_text(msg::unknown_option, a.c_str()), "");
        } else if (have_file) {
            return refuse(format_text(msg::extra_argument, a.c_str()), "");
        } else {
            // A lone "-" also arrives here, because the test for unknown options asks for more
            // than one character.
            o.result_path = a;
            have_file = true;
        }
    }
    // Checked after the loop because --detail may follow the option that needs it.
    if (figure_option != nullptr && !o.detail_path)
        return refuse(format_text(msg::needs_detail, figure_option), figure_option);
    if (o.footprints_path && !o.map) return refuse(format_text(msg::needs_geojson, "--footprints"), "--footprints");
    return r;
}

std::string network_command(std::span<const std::string> args) {
    std::string line = k_network_program;
    // Each argument is quoted on its own, so that a directory name with a blank in it remains one
    // word when the line is pasted into a shell.
    for (const std::string& a : args) (line += ' ') += shell_word(a);
    return line;
}

}  // namespace tarvel::network
