/*
 * Turns the command line and the run parameter file into the settings of one run and the name of
 * its result file. The checked arguments go to read_run_settings(), which opens the file and lets
 * read_params() feed it line by line to a line_reader; that splits each line into key and value
 * and stores the value by way of the table k_keys. Faults are reported and counted instead of
 * thrown at once, so one pass can show several before the file is refused. Only then does
 * complete_settings() fill what stayed open. Without a parameter file these steps are skipped and
 * the run is class AUTO.
 */
#include "driver/settings/params.h"

#include <array>
#include <climits>
#include <string_view>

#include "driver/messages.h"
#include "tarvel/run/messages.h"
#include "tarvel/run/paths.h"
#include "tarvel/run/text.h"

namespace tarvel::driver {

namespace {

// The most arguments the driver takes: the run parameter file and the result file.
constexpr std::size_t k_max_args = 2;

// Counts up to INT_MAX and stays there, so that no input can overflow a count.
void bump(int& n) {
    // The test comes before the increment because overflowing a signed int is undefined.
    if (n < INT_MAX) ++n;
}

// Names the earlier class in a replaced-value warning. The results are string literals, so the
// pointer stays valid.
const char* class_text(int com_class) {
    switch (com_class) {
        case CLASS_ALL: return "ALL";
        case CLASS_M: return "M";
        case CLASS_AUTO: return "AUTO";
        default: return "";
    }
}

// Selects how store() checks a value: text is taken as it stands, the other kinds accept only
// fixed words.
enum class key_kind { text, com_class, a_d, geometry };

// Only entries of kind text have a member pointer; for the others it is null and must not be used.
struct key_entry {
    const char* name;  // as written in messages
    key_kind kind;
    std::string run_settings::*text;  // the setting of a text key
};

// The keys in the order in which they are tried.
constexpr std::array<key_entry, 16> k_keys{{
    {"Inventry_Dir", key_kind::text, &run_settings::inventry_dir},
    {"Out_File", key_kind::text, &run_settings::out_file},
    {"Com_Class", key_kind::com_class, nullptr},
    {"Scene_ID", key_kind::text, &run_settings::scene_id},
    {"RSP", key_kind::text, &run_settings::rsp},
    {"Center_Fram", key_kind::text, &run_settings::center_fram},
    {"Opr_Mode", key_kind::text, &run_settings::opr_mode},
    {"TBL_No", key_kind::text, &run_settings::tbl_no},
    {"A/D", key_kind::a_d, nullptr},
    {"TermCont_ST", key_kind::text, &run_settings::termcont_st},
    {"TermCont_ED", key_kind::text, &run_settings::termcont_ed},
    {"TermSeasonY", key_kind::text, &run_settings::termseasony},
    {"TermSeasonD", key_kind::text, &run_settings::termseasond},
    {"Geometry", key_kind::geometry, nullptr},
    {"Out_Detail", key_kind::text, &run_settings::out_detail},
    {"Out_Footprints", key_kind::text, &run_settings::out_footprints},
}};

// Reads one line of the file; reports and counts its faults and replaced values.
class line_reader {
public:
    // Keeps references only, so the path, settings, sink and counts must outlive the reader.
    line_reader(const std::string& path, run_settings& s, message_sink& out, param_counts& counts)
        : path_(path), s_(s), out_(out), counts_(counts) {}

    void process(std::string_view line, int line_no) {
        // Set before any check, since the messages of extract_value() and store() take the line
        // number from here.
        line_no_ = line_no;
        // A line is text: anything after a NUL byte is not part of it.
        if (const auto nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);

        // Only a "#" in the first column starts a comment; after leading blanks it is read as part
        // of a key.
        if (!line.empty() && line.front() == '#') return;
        std::size_t pos = 0;
        while (pos < line.size() && is_space(line[pos])) ++pos;
        if (pos == line.size()) return;

        // The first "=" divides the line, so a value may itself contain "=".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            say(out_, msg::param_no_equal, line_no_, path_.c_str());
            bump(counts_.errors);
            return;
        }
        // The key: the first word before the "=".
        std::size_t key_end = pos;
        while (key_end < eq && !is_space(line[key_end])) ++key_end;
        // Nothing but blanks stands before the "=": for " = x" both pos and eq are 1. With "A B =
        // x" the key is "A" and the second word is ignored.
        if (pos >= eq) {
            say(out_, msg::param_no_key, line_no_, path_.c_str());
            bump(counts_.errors);
            return;
        }
        const std::string key(line.substr(pos, key_end - pos));

        std::string value;
        // On false the fault is already reported and counted, and the setting keeps its earlier
        // value.
        if (!extract_value(line.substr(eq + 1), value)) return;
        store(key, value);
    }

private:
    // The value after the "=": quoted (either quote, up to the same quote) or up to
    // the first blank, CR or LF. Returns false after reporting an unbalanced quote.
    bool extract_value(std::string_view rest, std::string& value) {
        std::size_t pos = 0;
        while (pos < rest.size() && (rest[pos] == ' ' || rest[pos] == '\t')) ++pos;
        if (pos < rest.size() && (rest[pos] == '"' || rest[pos] == '\'')) {
            // Quotes let a value hold blanks or the other kind of quote. What follows the closing
            // quote is ignored: from "a b" x, with the quotes at 0 and 4, three characters are
            // taken, giving a b.
            const char quote = rest[pos];
            const std::size_t close = rest.find(quote, pos + 1);
            if (close == std::string_view::npos) {
                say(out_, msg::param_unbalanced, quote, line_no_, path_.c_str());
                bump(counts_.errors);
                return false;
            }
            value.assign(rest.substr(pos + 1, close - pos - 1));
            return true;
        }
        // Unquoted, abc def gives abc. A tab does not end the value, though leading tabs are
        // skipped. With nothing after the "=" the value is empty and is still passed on to
        // store().
        std::size_t end = pos;
        while (end < rest.size() && rest[end] != ' ' && rest[end] != '\r' && rest[end] != '\n') ++end;
        value.assign(rest.substr(pos, end - pos));
        return true;
    }

    void warn_replaced(const char* key, const char* old_value, const std::string& value) {
        say(out_, msg::param_replaced, key, old_value, value.c_str(), line_no_);
        bump(counts_.warnings);
    }

    // Tries the names without regard to case. Each case of the switch returns, so a key is handled
    // by one entry at most.
    void store(const std::string& key, const std::string& value) {
        for (const key_entry& k : k_keys) {
            if (!equals_ignore_case(key, k.name)) continue;
            switch (k.kind) {
                case key_kind::text: {
                    std::string& setting = s_.*(k.text);
                    // An empty text counts as not set, so a value after "RSP =" draws no warning,
                    // while an empty value after a filled one warns and clears it. The warning
                    // must precede the assignment, because it prints the old text.
                    if (!setting.empty()) warn_replaced(k.name, setting.c_str(), value);
                    setting = value;
                    return;
                }
                case key_kind::com_class: {
                    // AUTO is not accepted here and is counted as an error: that class comes only
                    // from a run without a parameter file.
                    int com_class = CLASS_UNSET;
                    if (equals_ignore_case(value, "ALL")) com_class = CLASS_ALL;
                    else if (equals_ignore_case(value, "M")) com_class = CLASS_M;
                    if (com_class == CLASS_UNSET) {
                        say(out_, msg::param_unknown_class, value.c_str(), line_no_, path_.c_str());
                        bump(counts_.errors);
                        return;
                    }
                    // Checked after the value is accepted, so a bad class neither warns of a
                    // replacement nor changes the stored one.
                    if (s_.com_class != CLASS_UNSET) warn_replaced(k.name, class_text(s_.com_class), value);
                    s_.com_class = com_class;
                    return;
                }
                case key_kind::a_d: {
                    // There is no word for both directions; leaving the key out gives AD_BOTH in
                    // complete_settings().
                    int a_d = AD_UNSET;
                    if (equals_ignore_case(value, "A")) a_d = AD_ASCENDING;
                    else if (equals_ignore_case(value, "D")) a_d = AD_DESCENDING;
                    if (a_d == AD_UNSET) {
                        say(out_, msg::param_unknown_ad, value.c_str(), line_no_, path_.c_str());
                        bump(counts_.errors);
                        return;
                    }
                    if (s_.a_d != AD_UNSET) warn_replaced(k.name, direction_text(s_.a_d), value);
                    s_.a_d = a_d;
                    return;
                }
                case key_kind::geometry: {
                    std::optional<tarvel::look_geometry> g;
                    // Compares with the texts that geometry_text() returns, so reading and
                    // reporting use the same spelling.
                    if (equals_ignore_case(value, geometry_text(tarvel::look_geometry::fixed_look))) g = tarvel::look_geometry::fixed_look;
                    else if (equals_ignore_case(value, geometry_text(tarvel::look_geometry::zero_doppler)))
                        g = tarvel::look_geometry::zero_doppler;
                    if (!g) {
                        say(out_, msg::param_unknown_geometry, value.c_str(), line_no_, path_.c_str());
                        bump(counts_.errors);
                        return;
                    }
                    // A separate flag records that the key was given, so repeating the key warns
                    // even when the value is the same.
                    if (s_.geometry_given) warn_replaced(k.name, geometry_text(s_.geometry), value);
                    s_.geometry = *g;
                    s_.geometry_given = true;
                    return;
                }
            }
        }
        // Reached only when no table name matched.
        say(out_, msg::param_unknown_key, key.c_str(), line_no_, path_.c_str());
        bump(counts_.errors);
    }

    const std::string& path_;
    run_settings& s_;
    message_sink& out_;
    param_counts& counts_;
    int line_no_ = 0;
};

}  // namespace

// The settings may be partly filled when errors are counted, so the caller must check the counts
// before using them.
param_counts read_params(std::FILE* in, const std::string& path, run_settings& s, message_sink& out) {
    param_counts counts;
    line_reader reader(path, s, out, counts);
    std::string line;
    line.reserve(k_text_max);
    int line_no = 0;
    while (read_line(in, line, k_text_max, long_line::split)) {
        bump(line_no);
        if (line_no == 1 && line.starts_with("\xEF\xBB\xBF")) {
            // A UTF-8 byte-order mark at the start of the file is not part of
            // its first line, which is read as if the mark were not there.
            line.erase(0, 3);
            // Removing the mark shortens a line that was cut at the limit by three characters.
            // They are read here, so that the line is split at the same place as without the mark.
            // A line that already ends in a newline is complete and must not take in the next one.
            std::string rest;
            if (!line.ends_with('\n') && read_line(in, rest, k_text_max - line.size(), long_line::split))
                line += rest;
        }
        reader.process(line, line_no);
    }
    // The loop ends alike at the end of the file and on a read fault; only ferror() tells them
    // apart.
    if (std::ferror(in)) {
        say(out, msg::cannot_read_quoted, path.c_str());
        bump(counts.errors);
    }
    return counts;
}

std::string complete_settings(run_settings& s, const std::string* result_arg, message_sink& out) {
    if (s.inventry_dir.empty()) {
        s.inventry_dir = INVENTRY_DEFAULT_DIR;
        say(out, msg::default_inventry, s.inventry_dir.c_str());
    }
    // The chosen name is returned and not written back to s.out_file, so callers must use the
    // result.
    std::string result_file;
    if (result_arg != nullptr) {
        result_file = *result_arg;
        say(out, msg::out_file_arg, result_file.c_str());
    } else if (!s.out_file.empty()) {
        result_file = s.out_file;
    } else {
        result_file = RESULT_DEFAULT_FILE;
        say(out, msg::out_file_default, result_file.c_str());
    }
    if (s.com_class == CLASS_UNSET) {
        say(out, msg::default_class);
        s.com_class = CLASS_ALL;
    }
    if (s.a_d == AD_UNSET) {
        say(out, msg::default_ad);
        s.a_d = AD_BOTH;
    }
    return result_file;
}

const char* geometry_text(tarvel::look_geometry g) {
    return g == tarvel::look_geometry::zero_doppler ? "ZERO_DOPPLER" : "FIXED_LOOK";
}

std::string options_report(const run_settings& s) {
    std::string text;
    // Depends on the key having been given, not on its value, so an explicitly set default is
    // reported too.
    if (s.geometry_given) append_format(text, msg::report_geometry, geometry_text(s.geometry));
    if (!s.out_detail.empty()) append_format(text, msg::report_out_detail, s.out_detail.c_str());
    if (!s.out_footprints.empty()) append_format(text, msg::report_out_footprints, s.out_footprints.c_str());
    return text;
}

std::string usage_text() { return format_text(msg::usage, RESULT_DEFAULT_FILE, INVENTRY_DEFAULT_DIR); }

// An argument of exactly k_text_max characters is still accepted. No arguments leaves both members
// unset, which read_run_settings() takes as class AUTO.
command_line parse_command_line(const std::vector<std::string>& args) {
    if (args.size() > k_max_args) throw driver_error(usage_text(), 1);
    // A path cut to the buffer size would read or overwrite the wrong file.
    for (const std::string& arg : args) {
        if (arg.size() > k_text_max) fail_run(msg::too_long_argument, k_text_max, arg.c_str());
    }
    command_line cl;
    if (!args.empty()) cl.param_file = args[0];
    if (args.size() > 1) cl.result_arg = args[1];
    return cl;
}

void report_start(const command_line& cl, message_sink& out) {
    if (!cl.param_file) return;
    if (cl.result_arg) say(out, msg::start_2, cl.param_file->c_str(), cl.result_arg->c_str());
    else say(out, msg::start_1, cl.param_file->c_str());
}

// Reads and checks the whole file before any default is filled in, so a refused file produces no
// messages about defaults.
settings_and_result read_run_settings(const command_line& cl, message_sink& out) {
    settings_and_result r;
    if (!cl.param_file) {
        // Class AUTO: no run parameter file, no term conditions, no row conditions.
        r.settings.inventry_dir = INVENTRY_DEFAULT_DIR;
        // Returns without complete_settings(), so no defaults are reported and the other settings
        // keep their initial values.
        r.settings.com_class = CLASS_AUTO;
        r.result_file = RESULT_DEFAULT_FILE;
        return r;
    }
    const std::string& path = *cl.param_file;
    const file_ptr in(std::fopen(path.c_str(), "r"));
    if (!in) fail_run(msg::cannot_open_quoted, path.c_str());
    const param_counts counts = read_params(in.get(), path, r.settings, out);
    // Any error ends the run here, after every line has been read; replaced values alone only add
    // a summary message.
    if (counts.errors != 0) fail_run(msg::param_errors, counts.errors, path.c_str());
    if (counts.warnings != 0) say(out, msg::param_warnings, counts.warnings, path.c_str());
    r.result_file = complete_settings(r.settings, cl.result_arg ? &*cl.result_arg : nullptr, out);
    return r;
}

}  // namespace tarvel::driver
