// Test-only program: runs the target selection alone, with the run settings
// taken from its arguments, so that its output and exit status can be checked
// while the rest of the driver is built elsewhere.
//
//   selection_runner class=ALL|M|AUTO [dir=D] [scene_id=S] [rsp=R] [center_fram=C]
//                    [opr_mode=O] [tbl_no=T] [ad=A|D|both] [reject=YYYYMMDD]...
//
// The term of this program rejects exactly the dates given with reject=.
// When the selection returns, the target table is printed and the status is 0.
#include "selection.h"
#include "settings.h"
#include "targets.h"
#include "term.h"

#include <cstdio>
#include <set>
#include <string>

namespace {
std::set<long> rejected_dates;
}

bool is_term_matched(long date) { return rejected_dates.count(date) == 0; }

int main(int argc, char** argv) {
    settings.inventry_dir = INVENTRY_DEFAULT_DIR;
    settings.a_d = AD_BOTH;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        const std::string key = arg.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
        if (key == "class") {
            settings.com_class = value == "M" ? CLASS_M : value == "AUTO" ? CLASS_AUTO : CLASS_ALL;
        } else if (key == "dir") {
            settings.inventry_dir = value;
        } else if (key == "scene_id") {
            settings.scene_id = value;
        } else if (key == "rsp") {
            settings.rsp = value;
        } else if (key == "center_fram") {
            settings.center_fram = value;
        } else if (key == "opr_mode") {
            settings.opr_mode = value;
        } else if (key == "tbl_no") {
            settings.tbl_no = value;
        } else if (key == "ad") {
            settings.a_d = value == "A" ? AD_ASCENDING : value == "D" ? AD_DESCENDING : AD_BOTH;
        } else if (key == "reject") {
            rejected_dates.insert(std::stol(value));
        } else {
            std::fprintf(stderr, "selection_runner: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    select_targets();
    for (int i = 0; i < target_scene_num; ++i) {
        std::printf("RUNNER : target(%d) = %s\n", i, target_scene[static_cast<std::size_t>(i)].c_str());
    }
    std::printf("RUNNER : master index = %d\n", master_index);
    std::printf("RUNNER : scene_id = %s\n", settings.scene_id.c_str());
    return 0;
}
