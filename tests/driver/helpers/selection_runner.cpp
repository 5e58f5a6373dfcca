// Test-only program: runs the target selection alone, with the run settings
// taken from its arguments, so that its output and exit status can be checked
// on their own.
//
//   selection_runner class=ALL|M|AUTO [dir=D] [scene_id=S] [rsp=R] [center_fram=C]
//                    [opr_mode=O] [tbl_no=T] [ad=A|D|both] [reject=YYYYMMDD]...
//
// The term of this program rejects exactly the dates given with reject=.
// When the selection returns, the target table is printed and the status is 0.
#include <cstdio>
#include <set>
#include <string>

#include "driver/run/work_store.h"
#include "tarvel/search/selection.h"
#include "tarvel/run/paths.h"
#include "tests/support/core_names.h"

int main(int argc, char** argv) {
    selection_request request;
    request.inventry_dir = INVENTRY_DEFAULT_DIR;
    request.conditions.a_d = AD_BOTH;
    std::set<long> rejected_dates;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        const std::string key = arg.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
        if (key == "class") {
            request.com_class = value == "M" ? CLASS_M : value == "AUTO" ? CLASS_AUTO : CLASS_ALL;
        } else if (key == "dir") {
            request.inventry_dir = value;
        } else if (key == "scene_id") {
            request.scene_id = value;
        } else if (key == "rsp") {
            request.conditions.rsp = value;
        } else if (key == "center_fram") {
            request.conditions.center_fram = value;
        } else if (key == "opr_mode") {
            request.conditions.opr_mode = value;
        } else if (key == "tbl_no") {
            request.conditions.tbl_no = value;
        } else if (key == "ad") {
            request.conditions.a_d = value == "A" ? AD_ASCENDING : value == "D" ? AD_DESCENDING : AD_BOTH;
        } else if (key == "reject") {
            rejected_dates.insert(std::stol(value));
        } else {
            std::fprintf(stderr, "selection_runner: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    request.in_term = [&rejected_dates](long date) { return rejected_dates.count(date) == 0; };

    file_sink out(stdout);
    run_context ctx{out};
    try {
        work_store store;
        const target_table table = select_targets(request, store, ctx);
        if (table.targets.empty()) {
            out.write("MESSAGE : no target in inventry file(s)\nMESSAGE : finished\n");
            out.flush();
            return 0;
        }
        for (std::size_t i = 0; i < table.targets.size(); ++i) {
            std::printf("RUNNER : target(%zu) = %s\n", i, table.targets[i].id.c_str());
        }
        std::printf("RUNNER : master index = %d\n", table.master_index);
        std::printf("RUNNER : scene_id = %s\n",
                    (table.com_class == CLASS_M ? table.master_id : request.scene_id).c_str());
    } catch (const driver_error& e) {
        out.write(e.what());
        out.flush();
        return e.status();
    }
    return 0;
}
