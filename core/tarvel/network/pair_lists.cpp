/*
 * Turns the chosen pairs of one track into the texts of files for several processing tools.
 * make_pair_lists first flattens the network into rows with the earlier scene in front, then
 * collapses those into distinct date pairs; formats that know only dates are written from the
 * second list, formats that name scenes from the first. Nothing goes to disk here: texts and
 * counts of what was left out come back together in track_lists. The two parse functions check the
 * user's text and return an empty string on success, otherwise a message.
 */
#include "tarvel/network/pair_lists.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "tarvel/network/designs.h"
#include "tarvel/network/messages.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/format.h"

namespace tarvel::network {

namespace {

// A chosen pair, the earlier scene (the reference) first.
struct listed_pair {
    // Indices into the track's scenes. As these are in time order, the smaller index is the
    // earlier scene.
    std::size_t reference = 0, secondary = 0;
    long btemp_days = 0;
    double bperp_m = 0;     // secondary relative to reference, the table's sign convention
    double coherence = 0;
    bool has_coherence = false;
};

// Reads net.reasons in step with t.pairs, so both must have the same length. Each chosen pair
// needs at least one table row, because its signed baseline is taken from the first.
std::vector<listed_pair> chosen_pairs(const tracks::track_model& t, const track_network& net) {
    std::vector<listed_pair> out;
    for (std::size_t k = 0; k < t.pairs.size(); ++k) {
        if (net.reasons[k] == 0) continue;
        const tracks::track_pair& p = t.pairs[k];
        const tracks::pair_row& r = *p.rows.front();
        listed_pair l;
        // The table may name either scene as master, so order and sign are settled together. With
        // master 5, slave 2 and a row Bperp of 40, the result is reference 2, secondary 5,
        // baseline 40; with master 2 and slave 5 the same figure becomes -40.
        l.reference = std::min(p.master, p.slave);  // scenes are in time order
        l.secondary = std::max(p.master, p.slave);
        l.btemp_days = p.days;
        // The row: pos(master) - pos(slave) = Bperp; the secondary relative to the
        // reference is that, or its negative when the reference is the master.
        l.bperp_m = p.master == l.secondary ? r.bperp_m : -r.bperp_m;
        // Without sensor figures has_coherence stays false, and the writers put "nan" or an empty
        // field instead of a misleading 0.
        if (r.detail && r.detail->sensor_figures) {
            l.coherence = r.detail->coherence;
            l.has_coherence = true;
        }
        out.push_back(l);
    }
    // Sorting by scene index makes the output independent of the table's row order. It also
    // settles which scene pair stands for a date pair in date_pairs, where the first one met wins.
    std::sort(out.begin(), out.end(), [](const listed_pair& a, const listed_pair& b) {
        return std::pair(a.reference, a.secondary) < std::pair(b.reference, b.secondary);
    });
    return out;
}

// A comment's text that cannot end an XML comment early.
std::string xml_comment_text(std::string text) {
    // The search resumes at the replaced spot, not behind it, because the new text ends in a dash
    // that can pair up with the next one. "---" first becomes "- --", is found again at index 2,
    // and ends as "- - -".
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at)) text.replace(at, 2, "- -");
    return text;
}

// Negative zero compares equal to 0, so a zero baseline whose sign was flipped prints as 0.00 and
// not as -0.00.
std::string shown_number(double v) { return format_text("%.2f", v == 0 ? 0.0 : v); }

// The date pairs of the chosen pairs (one per date pair; pairs of one date left out),
// counted in `one_date`.
std::vector<std::pair<std::string, std::string>> date_pairs(const tracks::track_model& t,
                                                            const std::vector<listed_pair>& pairs,
                                                            std::vector<const listed_pair*>& first_of,
                                                            std::size_t& one_date) {
    std::vector<std::pair<std::string, std::string>> out;
    std::set<std::pair<std::string, std::string>> seen;
    one_date = 0;
    for (const listed_pair& p : pairs) {
        const std::string a = scene_date(t.scenes[p.reference]), b = scene_date(t.scenes[p.secondary]);
        // Two scenes of one date would give a pair of a date with itself, which a list of dates
        // cannot express; such pairs are only counted.
        if (a == b) {
            ++one_date;
            continue;
        }
        if (!seen.insert({a, b}).second) continue;
        out.emplace_back(a, b);
        // first_of runs in step with the returned list: entry i points at the first scene pair
        // that gave date pair i. The pointers lead into `pairs`, so that vector must outlive them
        // and must not grow or be sorted meanwhile.
        first_of.push_back(&p);
    }
    return out;
}

// Replaces the placeholders in one pass from left to right; inserted text is not scanned again, so
// braces inside an id stay as they are. compare clips at the end of the pattern, so a short tail
// is simply copied. "S{date}" for a scene of 20200203 gives "S20200203".
std::string stem_of(const std::string& pattern, const tracks::scene_node& s) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, 4, "{id}") == 0) {
            out += s.id;
            i += 4;
        } else if (pattern.compare(i, 6, "{date}") == 0) {
            out += scene_date(s);
            i += 6;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

}  // namespace

std::string parse_pair_lists(std::string_view text, std::vector<pair_list>& lists) {
    static const std::pair<const char*, pair_list> k_names[] = {
        {"date12", pair_list::date12}, {"alos", pair_list::alos},       {"intf", pair_list::intf},
        {"hyp3", pair_list::hyp3},     {"miaplpy", pair_list::miaplpy}, {"indexes", pair_list::indexes},
        {"signed", pair_list::signed_table}};
    // Cleared before reading, so earlier contents never mix in. After an error the vector may hold
    // the names read up to the bad one and should not be used.
    lists.clear();
    for (const std::string_view item : split_trimmed(text)) {
        if (item == "all") {
            for (const auto& [name, which] : k_names) lists.push_back(which);
            continue;
        }
        const auto* found = std::find_if(std::begin(k_names), std::end(k_names),
                                         [item](const auto& n) { return item == n.first; });
        if (found == std::end(k_names)) return msg::expect_lists;
        lists.push_back(found->second);
    }
    // Sorting by enum value and dropping repeats gives one file set per format, whatever the user
    // typed: "hyp3,date12,hyp3" becomes date12, hyp3, and "all,alos" is the same as "all".
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    return lists.empty() ? msg::expect_lists : std::string();
}

std::string parse_stem_pattern(std::string_view text) {
    // A ':' in a stem would be confused with the separator between the two stems of an intf.in
    // line, and a line end would split the line. Without a placeholder every scene would get the
    // same stem.
    if (text.empty() || text.find_first_of(":\n\r") != std::string_view::npos ||
        (text.find("{id}") == std::string_view::npos && text.find("{date}") == std::string_view::npos))
        return msg::expect_stem;
    return {};
}

bool stem_names_each_scene(std::string_view pattern) { return pattern.find("{id}") != std::string_view::npos; }

bool is_s1_iw_slc_granule(std::string_view id) {
    // S1A_IW_SLC__1SDV_20200203T172103_20200203T172122_031091_03929B_3048
    constexpr std::string_view shape = "S1X_IW_SLC__1SXX_dddddddd1dddddd_dddddddd1dddddd_dddddd_hhhhhh_hhhh";
    // Equal lengths are what allow id[i] to be read at each position of the shape below.
    if (id.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = id[i], want = shape[i];
        // In the shape, d is a decimal digit, h a hexadecimal digit in either case, and X a letter
        // whose choices depend on its position. A '1' past index 16 stands for the 'T' between
        // date and time; the two earlier ones, at 1 and 12, are literal like the remaining
        // characters.
        const bool ok = want == 'd'   ? std::isdigit(static_cast<unsigned char>(c)) != 0
                        : want == 'h' ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                        : want == '1' && i > 16 ? c == 'T'
                        : want == 'X' ? (i == 2 ? (c >= 'A' && c <= 'D') : i == 14 ? (c == 'S' || c == 'D')
                                                                                  : (c == 'V' || c == 'H'))
                                      : c == want;
        if (!ok) return false;
    }
    return true;
}

track_lists make_pair_lists(const tracks::track_model& t, const track_network& net, const list_request& request) {
    track_lists out;
    // Must stay alive and unchanged to the end of the function, since first_of points into it.
    const std::vector<listed_pair> pairs = chosen_pairs(t, net);
    const std::string made_by = request.provenance + "; track " + t.name;
    std::vector<const listed_pair*> first_of;
    std::size_t one_date = 0;
    const auto dates12 = date_pairs(t, pairs, first_of, one_date);
    const std::string one_date_note =
        one_date == 0 ? std::string() : format_text(msg::list_one_date, one_date);

    // Files are appended in the order of the requested formats.
    for (const pair_list which : request.lists) {
        switch (which) {
            case pair_list::date12: {
                // MintPy reads the first column (np.loadtxt, '#' comments): YYYYMMDD_YYYYMMDD.
                std::string text = "# " + made_by + "\n";
                if (!one_date_note.empty()) text += "# " + one_date_note + "\n";
                text += "# DATE12            Btemp(days)  Bperp(m)  Coherence\n";
                for (std::size_t i = 0; i < dates12.size(); ++i) {
                    // When several scene pairs share these dates, the line shows the baselines and
                    // coherence of the first of them.
                    const listed_pair& p = *first_of[i];
                    // The strings behind the c_str() calls are temporaries that live until the
                    // whole statement ends, so the pointers stay valid while the line is
                    // formatted.
                    text += format_text("%s_%s %11ld %9s %10s\n", dates12[i].first.c_str(), dates12[i].second.c_str(),
                                        p.btemp_days, shown_number(p.bperp_m).c_str(),
                                        p.has_coherence ? format_text("%.4f", p.coherence).c_str() : "nan");
                }
                out.files.push_back({t.name + "_date12_list.txt", text});
                break;
            }
            case pair_list::alos: {
                // ISCE2 alosStack's input file: lists of YYMMDD dates and YYMMDD-YYMMDD pairs.
                std::set<std::string> dates;
                std::string pair_items;
                // The set keeps the dates distinct and sorted, and only dates used by a listed
                // pair get in. substr(2) drops the century, so 20200203 and 20200215 give
                // '200203-200215'. The separator is added only when the list already has an item.
                for (const auto& [a, b] : dates12) {
                    dates.insert(a.substr(2));
                    dates.insert(b.substr(2));
                    (pair_items += pair_items.empty() ? "" : ", ") += "'" + a.substr(2) + "-" + b.substr(2) + "'";
                }
                std::string date_items;
                for (const std::string& d : dates) (date_items += date_items.empty() ? "" : ", ") += "'" + d + "'";
                std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
                text += "<!-- " + xml_comment_text(made_by) + " -->\n";
                if (!one_date_note.empty()) text += "<!-- " + xml_comment_text(one_date_note) + " -->\n";
                text += "<stack>\n  <component name=\"stackinsar\">\n";
                text += "    <property name=\"dates to be included\">[" + date_items + "]</property>\n";
                text += "    <property name=\"pairs to be included\">[" + pair_items + "]</property>\n";
                text += "  </component>\n</stack>\n";
                out.files.push_back({t.name + "_alosStack.xml", text});
                break;
            }
            case pair_list::intf: {
                // GMTSAR's intf.in: one "reference:secondary" line per pair, no comments.
                // Stems of the date alone cannot tell two scenes of one date apart: then,
                // as in the date lists, one line per date pair and no pair of one date
                // (GMTSAR would form one interferogram twice, or one of a date with
                // itself); what is left out is counted for the run's warning.
                const bool by_date = !stem_names_each_scene(request.stem_pattern);
                std::set<std::string> listed;
                std::string text;
                for (const listed_pair& p : pairs) {
                    const tracks::scene_node &a = t.scenes[p.reference], &b = t.scenes[p.secondary];
                    const std::string line = stem_of(request.stem_pattern, a) + ":" + stem_of(request.stem_pattern, b) + "\n";
                    // The one-date test comes before the repeat test, so a skipped pair is counted
                    // once. With scenes A1 and A2 of one date and B of a later one, A1-A2 counts
                    // as one-date, A1-B is written and A2-B counts as repeated. With {id} in the
                    // pattern both tests are off and every chosen pair gets its line.
                    if (by_date && scene_date(a) == scene_date(b)) {
                        ++out.intf_one_date;
                        continue;
                    }
                    if (by_date && !listed.insert(line).second) {
                        ++out.intf_repeated;
                        continue;
                    }
                    text += line;
                }
                out.files.push_back({t.name + k_intf_suffix, text});
                break;
            }
            case pair_list::hyp3: {
                // ASF HyP3's POST /jobs body: {"jobs": [...]}, at most 200 jobs.
                std::vector<std::string> jobs;
                for (const listed_pair& p : pairs) {
                    const std::string &a = t.scenes[p.reference].id, &b = t.scenes[p.secondary].id;
                    // The reference is looked at before the secondary, and the name is kept only
                    // while none is stored, so it stays the first refused scene in list order.
                    for (const std::string* id : {&a, &b})
                        if (!is_s1_iw_slc_granule(*id) && out.refused_scene.empty()) out.refused_scene = *id;
                    // The pair is counted once even when both of its scenes are refused.
                    if (!is_s1_iw_slc_granule(a) || !is_s1_iw_slc_granule(b)) {
                        ++out.refused;
                        continue;
                    }
                    // Stored without a trailing comma, because whether one is needed depends on
                    // where the job falls in its file.
                    jobs.push_back("    {\"name\": " + json_string(t.name) +
                                   ", \"job_type\": \"INSAR_GAMMA\", \"job_parameters\": {\"granules\": [" +
                                   json_string(a) + ", " + json_string(b) + "]}}");
                }
                // Splits the jobs into files numbered from 1: 450 jobs give 001 and 002 with 200
                // each and 003 with 50. No jobs give no file at all.
                for (std::size_t first = 0, n = 1; first < jobs.size(); first += k_hyp3_jobs_per_file, ++n) {
                    std::string text = "{\n  \"jobs\": [\n";
                    // The last job of each file goes without a comma, since JSON allows none
                    // before the closing bracket.
                    for (std::size_t i = first; i < std::min(jobs.size(), first + k_hyp3_jobs_per_file); ++i)
                        text += jobs[i] + (i + 1 < std::min(jobs.size(), first + k_hyp3_jobs_per_file) ? ",\n" : "\n");
                    text += "  ]\n}\n";
                    out.files.push_back({format_text("%s_hyp3_jobs_%03zu.json", t.name.c_str(), n), text});
                }
                break;
            }
            case pair_list::miaplpy: {
                // MiaplPy's miaplpy.interferograms.list: each line split at '_' into two
                // dates of its date list; no comments (a comment would be read as a pair).
                std::string text;
                // The note on pairs of one date is not written here, as the format has no place
                // for it.
                for (const auto& [a, b] : dates12) text += a + "_" + b + "\n";
                out.files.push_back({t.name + "_interferograms_list.txt", text});
                break;
            }
            case pair_list::indexes: {
                // The track's distinct dates, sorted, numbered from 0; each pair as two indexes.
                std::vector<std::string> dates;
                // Takes the dates of every scene of the track, not just the paired ones, so an
                // index keeps its meaning when the choice of pairs changes.
                for (const tracks::scene_node& s : t.scenes) dates.push_back(scene_date(s));
                std::sort(dates.begin(), dates.end());
                dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
                // lower_bound needs the sorted list made above and hits the date exactly, because
                // the dates of a pair come from the same scenes. With dates 20200203, 20200215 and
                // 20200227, the pair of the first and last is written as "0 2".
                const auto index = [&dates](const std::string& d) {
                    return static_cast<std::size_t>(std::lower_bound(dates.begin(), dates.end(), d) - dates.begin());
                };
                std::string text = "# " + made_by + "\n";
                if (!one_date_note.empty()) text += "# " + one_date_note + "\n";
                text += "# dates (index 0 first):";
                for (const std::string& d : dates) text += " " + d;
                text += "\n";
                for (const auto& [a, b] : dates12) text += format_text("%zu %zu\n", index(a), index(b));
                out.files.push_back({t.name + "_indexes.txt", text});
                break;
            }
            case pair_list::signed_table: {
                std::string text = "# " + made_by + "\n";
                text += std::string("# ") + msg::signed_convention + "\n";
                text += "Reference,Secondary,Reference_date,Secondary_date,Btemp_days,Bperp_m,Coherence\n";
                // Works on scene pairs, not date pairs: pairs of one date and several pairs
                // between the same two dates all get a row, so no note on omissions is needed. An
                // unknown coherence leaves its field empty.
                for (const listed_pair& p : pairs) {
                    const tracks::scene_node &a = t.scenes[p.reference], &b = t.scenes[p.secondary];
                    text += csv_field(a.id) + "," + csv_field(b.id) + "," + scene_date(a) + "," + scene_date(b) + "," +
                            std::to_string(p.btemp_days) + "," + shown_number(p.bperp_m) + "," +
                            (p.has_coherence ? format_text("%.4f", p.coherence) : std::string()) + "\n";
                }
                out.files.push_back({t.name + "_pairs_signed.csv", text});
                break;
            }
        }
    }
    return out;
}

}  // namespace tarvel::network
