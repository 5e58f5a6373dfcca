// Run settings: what the command line and the run parameter file ask for, and
// their report.
#pragma once

#include <string>

#include "tarvel/engine/look_geometry.h"

namespace tarvel {

// Comparison class.
enum : int { CLASS_UNSET = -1, CLASS_ALL = 0, CLASS_M = 1, CLASS_AUTO = 2 };
// Orbit direction selection.
enum : int { AD_UNSET = -1, AD_ASCENDING = 0, AD_DESCENDING = 1, AD_BOTH = 2 };

// Search conditions of one run, as the run parameter file gives them (completed
// with their defaults at start-up). Never changed afterwards.
struct run_settings {
    std::string inventry_dir;
    std::string out_file;
    std::string scene_id;
    std::string rsp;
    std::string center_fram;
    std::string opr_mode;
    std::string tbl_no;
    std::string termcont_st;
    std::string termcont_ed;
    std::string termseasony;
    std::string termseasond;
    std::string out_detail;  // the detail table; empty: none
    std::string out_footprints;  // the footprint table; empty: none
    int com_class = CLASS_UNSET;
    int a_d = AD_UNSET;
    tarvel::look_geometry geometry = tarvel::look_geometry::fixed_look;  // run parameter Geometry
    bool geometry_given = false;  // the run parameter file names a geometry
};

// The conditions an inventory row must meet in classes ALL and M: the four
// texts (compared ignoring case) and the orbit direction. In class ALL they are
// the settings; in class M the master scene's row.
struct row_conditions {
    std::string rsp;
    std::string center_fram;
    std::string opr_mode;
    std::string tbl_no;
    int a_d = AD_BOTH;
};

inline row_conditions conditions_of(const run_settings& s) {
    return {s.rsp, s.center_fram, s.opr_mode, s.tbl_no, s.a_d};
}

// The orbit direction as shown to the user: "A", "D", "A and D" when both
// directions are selected, "" when unset.
const char* direction_text(int a_d);

// The five settings report lines (RSP, Center_Fram, Opr_Mode, TBL_No, A/D), each
// ending in "\n", as printed at the start of classes ALL and M.
std::string settings_report(const row_conditions& c);

}  // namespace tarvel
