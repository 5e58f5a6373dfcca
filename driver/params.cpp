/*
 * Reads a run parameter file of KEY = VALUE lines into a run_settings and prints the driver's
 * texts about it. read_param_file opens the file and read_params pulls lines through read_line;
 * line_reader splits each into key and value, then looks the key up in k_keys to find where the
 * value goes. A bad line is reported and counted, and reading goes on. complete_settings has to
 * run after reading, since it treats whatever is still unset as open and fills in defaults;
 * settings_report then shows the final values.
 */
#include "params.h"

#include <array>
#include <climits>
#include <memory>
#include <string_view>

namespace {

namespace msg {
// These are printf formats, so the number, type and order of the conversions must match the
// arguments at each place of use.
inline constexpr char usage_1[] = "Usage : Tarvel [param-file [ result-file ]]\n";
inline constexpr char usage_2[] = "        if result-file is not specified,\n";
inline constexpr char usage_3[] = "        save the result to file %s\n";
inline constexpr char usage_4[] = "        if no argument is specified,\n";
inline constexpr char usage_5[] = "        compute for all scene-IDs in inventry files\n";
inline constexpr char usage_6[] = "        of folder '%s'\n";
inline constexpr char start_1[] = "MESSAGE : start with argument(s) %s\n";
inline constexpr char start_2[] = "MESSAGE : start with argument(s) %s %s\n";

inline constexpr char cannot_open[] = "ERROR : cannot open file '%s'\n";
inline constexpr char cannot_read[] = "ERROR : cannot read file '%s'\n";
// error_line prints both this and no_key with the line number first and the path second, so the
// two formats must keep that order.
inline constexpr char no_equal[] = "ERROR : no '=' at line %d in file '%s'\n";
inline constexpr char no_key[] = "ERROR : no KEY at line %d in file '%s'\n";
inline constexpr char unbalanced[] = "ERROR : unbalanced quotation <%c> at line %d in file '%s'\n";
inline constexpr char unknown_key[] = "ERROR : unknown KEY '%s' is specified at line %d in file '%s'\n";
inline constexpr char unknown_class[] =
    "ERROR : unknown Com_Class = '%s' is specified at line %d in file '%s'\n";
inline constexpr char unknown_ad[] = "ERROR : unknown A/D = '%s' is specified at line %d in file '%s'\n";
inline constexpr char replaced[] = "WARNING : %s = '%s' is replaced by  '%s' at line %d\n";

inline constexpr char default_inventry[] = "MESSAGE : Inventry_Dir is set to directory '%s'\n";
inline constexpr char out_file_arg[] = "MESSAGE : Out_File is set to %s\n";
inline constexpr char out_file_default[] = "MESSAGE : Out_File is set to '%s'\n";
inline constexpr char default_class[] = "MESSAGE : Com_Class is set to ALL\n";
inline constexpr char default_ad[] = "MESSAGE : A/D is set to A and D\n";

inline constexpr char report_rsp[] = "MESSAGE : RSP         = %s\n";
inline constexpr char report_center_fram[] = "MESSAGE : Center_Fram = %s\n";
inline constexpr char report_opr_mode[] = "MESSAGE : Opr_Mode    = %s\n";
inline constexpr char report_tbl_no[] = "MESSAGE : TBL_No      = %s\n";
inline constexpr char report_ad[] = "MESSAGE : A/D         = %s\n";
}  // namespace msg

// White space that separates words of a line.
bool is_space(char c) {
    // Compares against fixed characters, so the result depends neither on the locale nor on the
    // sign of char.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Folds only the ASCII letters A to Z; other bytes must match exactly. Keys and the words ALL, M,
// A and D are compared this way, so "scene_id" finds Scene_ID.
bool equals_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Counts up to INT_MAX and stays there, so that no input can overflow a count.
void bump(int& n) {
    if (n < INT_MAX) ++n;
}

// Turns a stored class back into its word, for the old value in the replacement warning. An unset
// or unknown number gives an empty text, never null, so the result can go straight to %s.
const char* class_text(int com_class) {
    switch (com_class) {
        case CLASS_ALL: return "ALL";
        case CLASS_M: return "M";
        case CLASS_AUTO: return "AUTO";
        default: return "";
    }
}

// Selects the branch in line_reader::store: text is stored as it stands, while the other two
// accept only certain words and store a number.
enum class key_kind { text, com_class, a_d };

struct key_entry {
    const char* name;  // as written in messages
    key_kind kind;
    // Null for the entries that are not of kind text, so it may be used only after the kind has
    // been checked.
    std::string run_settings::*text;  // the setting of a text key
};

// The keys in the order in which they are tried.
constexpr std::array<key_entry, 13> k_keys{{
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
}};

// Reads one line of the file; prints and counts its faults and replaced values.
class line_reader {
public:
    // Path, settings and counts are kept as references, so they must outlive the reader.
    line_reader(const std::string& path, run_settings& s, std::FILE* out, param_counts& counts)
        : path_(path), s_(s), out_(out), counts_(counts) {}

    void process(std::string_view line, int line_no) {
        // Kept in a member because the reporting methods below print it without receiving it as an
        // argument.
        line_no_ = line_no;
        // A line is text: anything after a NUL byte is not part of it.
        if (const auto nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);

        // Only a "#" in the very first column makes a comment line; after leading blanks it is
        // read as ordinary text.
        if (!line.empty() && line.front() == '#') return;
        std::size_t pos = 0;
        while (pos < line.size() && is_space(line[pos])) ++pos;
        // A line of nothing but white space is skipped and is not a fault.
        if (pos == line.size()) return;

        // The first "=" divides the line, so a value may hold more of them: RSP = a=b stores
        // "a=b".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return error_line(msg::no_equal);

        // The key: the first word before the "=".
        std::size_t key_end = pos;
        while (key_end < eq && !is_space(line[key_end])) ++key_end;
        // The first word starts at the "=" itself, as in "= 5", where pos and eq are both 0 and
        // the key would be empty.
        if (pos >= eq) return error_line(msg::no_key);
        const std::string key(line.substr(pos, key_end - pos));

        std::string value;
        // The fault has already been printed and counted, and an earlier value of the key stays in
        // place.
        if (!extract_value(line.substr(eq + 1), value)) return;
        store(key, value);
    }

private:
    void error_line(const char* fmt) {
        std::fprintf(out_, fmt, line_no_, path_.c_str());
        bump(counts_.errors);
    }

    // The value after the "=": quoted (either quote, up to the same quote) or up to
    // the first blank, CR or LF. Returns false after reporting an unbalanced quote.
    bool extract_value(std::string_view rest, std::string& value) {
        std::size_t pos = 0;
        while (pos < rest.size() && (rest[pos] == ' ' || rest[pos] == '\t')) ++pos;
        if (pos < rest.size() && (rest[pos] == '"' || rest[pos] == '\'')) {
            const char quote = rest[pos];
            // Only the same quote closes the value, so "it's" in double quotes keeps its
            // apostrophe. Whatever follows the closing quote is ignored.
            const std::size_t close = rest.find(quote, pos + 1);
            if (close == std::string_view::npos) {
                std::fprintf(out_, msg::unbalanced, quote, line_no_, path_.c_str());
                bump(counts_.errors);
                return false;
            }
            // Leaves out both quotes: for "ab" with pos 0 and close 3, two characters are taken
            // from position 1. Blanks inside are kept, and a pair of quotes with nothing between
            // gives an empty value.
            value.assign(rest.substr(pos + 1, close - pos - 1));
            return true;
        }
        // Without quotes the value is a single word: abc def stores "abc". Nothing after the "="
        // leaves end equal to pos and gives an empty value, which is accepted.
        std::size_t end = pos;
        while (end < rest.size() && rest[end] != ' ' && rest[end] != '\r' && rest[end] != '\n') ++end;
        value.assign(rest.substr(pos, end - pos));
        return true;
    }

    void warn_replaced(const char* key, const char* old_value, const std::string& value) {
        std::fprintf(out_, msg::replaced, key, old_value, value.c_str(), line_no_);
        bump(counts_.warnings);
    }

    // Finds the key in k_keys and stores the value according to its kind. A rejected value leaves
    // the setting as it was; an accepted one overwrites it, so the last accepted line for a key
    // wins. The warning uses the table's spelling of the key, not the one in the file.
    void store(const std::string& key, const std::string& value) {
        for (const key_entry& k : k_keys) {
            if (!equals_nocase(key, k.name)) continue;
            switch (k.kind) {
                case key_kind::text: {
                    std::string& setting = s_.*(k.text);
                    // Empty means unset here, so replacing an empty value gives no warning, while
                    // repeating the same non-empty value does. The warning must come before the
                    // assignment, which destroys the old text.
                    if (!setting.empty()) warn_replaced(k.name, setting.c_str(), value);
                    setting = value;
                    return;
                }
                case key_kind::com_class: {
                    // CLASS_UNSET doubles as the mark for "no word matched". Only ALL and M are
                    // accepted from the file.
                    int com_class = CLASS_UNSET;
                    if (equals_nocase(value, "ALL")) com_class = CLASS_ALL;
                    else if (equals_nocase(value, "M")) com_class = CLASS_M;
                    if (com_class == CLASS_UNSET) {
                        std::fprintf(out_, msg::unknown_class, value.c_str(), line_no_, path_.c_str());
                        bump(counts_.errors);
                        return;
                    }
                    if (s_.com_class != CLASS_UNSET) warn_replaced(k.name, class_text(s_.com_class), value);
                    s_.com_class = com_class;
                    return;
                }
                case key_kind::a_d: {
                    // Works like the class above: AD_UNSET marks an unmatched word. A file can
                    // select only one direction; both are selected by leaving the key out, through
                    // complete_settings.
                    int a_d = AD_UNSET;
                    if (equals_nocase(value, "A")) a_d = AD_ASCENDING;
                    else if (equals_nocase(value, "D")) a_d = AD_DESCENDING;
                    if (a_d == AD_UNSET) {
                        std::fprintf(out_, msg::unknown_ad, value.c_str(), line_no_, path_.c_str());
                        bump(counts_.errors);
                        return;
                    }
                    if (s_.a_d != AD_UNSET) warn_replaced(k.name, direction_text(s_.a_d), value);
                    s_.a_d = a_d;
                    return;
                }
            }
        }
        // Reached only when no table entry matched, because each kind returns from inside the
        // loop.
        std::fprintf(out_, msg::unknown_key, key.c_str(), line_no_, path_.c_str());
        bump(counts_.errors);
    }

    const std::string& path_;
    run_settings& s_;
    std::FILE* out_;
    param_counts& counts_;
    int line_no_ = 0;
};

}  // namespace

// Stops at the limit, after a "\n" or at the end of input, whichever comes first. A last line
// without "\n" is still returned, and a limit of 0 reads nothing and returns false.
bool read_line(std::FILE* in, std::string& line, std::size_t limit) {
    line.clear();
    while (line.size() < limit) {
        // Held as int so that EOF stays distinct from a byte of value 0xFF.
        const int c = std::getc(in);
        if (c == EOF) break;
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    return !line.empty();
}

param_counts read_params(std::FILE* in, const std::string& path, run_settings& s, std::FILE* out) {
    param_counts counts;
    line_reader reader(path, s, out, counts);
    std::string line;
    line.reserve(k_text_max);
    int line_no = 0;
    while (read_line(in, line, k_text_max)) {
        bump(line_no);
        reader.process(line, line_no);
    }
    // read_line returns false both at the end of the file and on a read fault; only the stream's
    // error flag tells them apart. Values stored before the fault remain in the settings.
    if (std::ferror(in)) {
        std::fprintf(out, msg::cannot_read, path.c_str());
        bump(counts.errors);
    }
    return counts;
}

std::optional<param_counts> read_param_file(const std::string& path, run_settings& s,
                                            std::FILE* out) {
    // The stream is closed on every way out, and unique_ptr does not call fclose when fopen
    // returned null.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "r"),
                                                             &std::fclose);
    if (!in) {
        std::fprintf(out, msg::cannot_open, path.c_str());
        return std::nullopt;
    }
    return read_params(in.get(), path, s, out);
}

// Adds defaults only where a setting is still empty or unset, so values from the file are kept.
// The chosen result file is returned and not written back to s.out_file.
std::string complete_settings(run_settings& s, const std::string* result_arg, std::FILE* out) {
    if (s.inventry_dir.empty()) {
        s.inventry_dir = INVENTRY_DEFAULT_DIR;
        std::fprintf(out, msg::default_inventry, s.inventry_dir.c_str());
    }
    std::string result_file;
    // The argument wins over Out_File and is taken as given, even when empty. A name that comes
    // from Out_File is used without a message.
    if (result_arg != nullptr) {
        result_file = *result_arg;
        std::fprintf(out, msg::out_file_arg, result_file.c_str());
    } else if (!s.out_file.empty()) {
        result_file = s.out_file;
    } else {
        result_file = RESULT_DEFAULT_FILE;
        std::fprintf(out, msg::out_file_default, result_file.c_str());
    }
    if (s.com_class == CLASS_UNSET) {
        std::fprintf(out, msg::default_class);
        s.com_class = CLASS_ALL;
    }
    if (s.a_d == AD_UNSET) {
        std::fprintf(out, msg::default_ad);
        s.a_d = AD_BOTH;
    }
    return result_file;
}

// Serves both the replacement warning and the settings report, so a changed word shows up in both.
const char* direction_text(int a_d) {
    switch (a_d) {
        case AD_ASCENDING: return "A";
        case AD_DESCENDING: return "D";
        case AD_BOTH: return "A and D";
        default: return "";
    }
}

std::string settings_report(const run_settings& s) {
    std::string text;
    const auto line = [&text](const char* fmt, const std::string& value) {
        // Each value holds at most k_text_max characters; the format adds a few more.
        std::string buf(std::char_traits<char>::length(fmt) + value.size() + 1, '\0');
        const int n = std::snprintf(buf.data(), buf.size(), fmt, value.c_str());
        // A negative result means formatting failed, and the line is left out. Appending exactly n
        // characters keeps the NUL out of the report.
        if (n > 0) text.append(buf.data(), static_cast<std::size_t>(n));
    };
    line(msg::report_rsp, s.rsp);
    line(msg::report_center_fram, s.center_fram);
    line(msg::report_opr_mode, s.opr_mode);
    line(msg::report_tbl_no, s.tbl_no);
    line(msg::report_ad, direction_text(s.a_d));
    return text;
}

void print_settings_report(const run_settings& s) {
    std::fputs(settings_report(s).c_str(), stdout);
}

void print_usage(std::FILE* out) {
    std::fprintf(out, msg::usage_1);
    std::fprintf(out, msg::usage_2);
    std::fprintf(out, msg::usage_3, RESULT_DEFAULT_FILE);
    std::fprintf(out, msg::usage_4);
    std::fprintf(out, msg::usage_5);
    std::fprintf(out, msg::usage_6, INVENTRY_DEFAULT_DIR);
}

// A null result_arg means that only the parameter file was given, which selects the format with
// one argument.
void print_start(std::FILE* out, const std::string& param_file, const std::string* result_arg) {
    if (result_arg == nullptr) std::fprintf(out, msg::start_1, param_file.c_str());
    else std::fprintf(out, msg::start_2, param_file.c_str(), result_arg->c_str());
}
