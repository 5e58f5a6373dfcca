/*
 * Renders the conditions an inventory row must meet as report text: settings_report appends one
 * formatted line per condition in a fixed order, taking the orbit direction through
 * direction_text, so an unset direction leaves its value blank.
 */
#include "tarvel/run/settings.h"

#include "tarvel/run/messages.h"
#include "tarvel/text/format.h"

namespace tarvel {

const char* direction_text(int a_d) {
    switch (a_d) {
        case AD_ASCENDING: return "A";
        case AD_DESCENDING: return "D";
        case AD_BOTH: return "A and D";
        default: return "";
    }
}

std::string settings_report(const row_conditions& c) {
    std::string text;
    append_format(text, msg::report_rsp, c.rsp.c_str());
    append_format(text, msg::report_center_fram, c.center_fram.c_str());
    append_format(text, msg::report_opr_mode, c.opr_mode.c_str());
    append_format(text, msg::report_tbl_no, c.tbl_no.c_str());
    append_format(text, msg::report_ad, direction_text(c.a_d));
    return text;
}

}  // namespace tarvel
