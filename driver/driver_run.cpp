#include "driver/driver_run.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

#include "tarvel/search/engine_client.h"
#include "driver/run/program_parts.h"
#include "driver/settings/params.h"
#include "tarvel/run/term.h"
#include "driver/messages.h"
#include "tarvel/run/messages.h"
#include "tarvel/run/paths.h"
#include "tarvel/search/search.h"
#include "tarvel/io/footprint_table.h"
#include "tarvel/text/atomic_file.h"
#include "tarvel/text/input_file.h"

namespace tarvel::driver {

using namespace tarvel::search;

namespace {

// The footprint table of the run's targets (Out_Footprints), written whole once they are
// selected.
void write_footprints(const std::string& path, const target_table& table, run_context& ctx) {
    std::string text = tarvel::footprint_table_header();
    std::size_t with = 0;
    for (const target& t : table.targets) {
        text += tarvel::footprint_table_row(t.id, t.footprint);
        if (!t.footprint.empty()) ++with;
    }
    if (!tarvel::write_whole_file(path, text)) fail_run(msg::footprints_not_written, path.c_str());
    say(ctx.out, msg::footprints_written, path.c_str(), table.targets.size(), with);
}

// Creates the work directory (with any missing parents). The outcome is not
// checked here: a directory that cannot be made shows when the first file in
// it cannot be created.
void make_work_dir() {
    std::error_code ec;
    std::filesystem::create_directories(work_dir, ec);
}

const char* signal_name(int sig) {
    switch (sig) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

int run_stages(const std::vector<std::string>& args, run_context& ctx, const program_pair_stage& pairs,
               std::string& result_file) {
    // Exactly one of these words alone; any other argument keeps its meaning.
    if (args.size() == 1 && args[0] == "--help") {
        ctx.out.write(usage_text());
        ctx.out.write(msg::help);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        say(ctx.out, msg::version, TARVEL_VERSION);
        return 0;
    }
    const command_line cl = parse_command_line(args);
    report_start(cl, ctx.out);
    make_work_dir();
    // Held from before the run's first file in ./work until after its last is
    // removed: one run at a time per work directory.
    ctx.lock.acquire(work_dir);

    const settings_and_result setup = read_run_settings(cl, ctx.out);
    result_file = setup.result_file;
    const run_settings& s = setup.settings;
    term_conditions term;
    if (cl.param_file) {
        term = set_up_term(s, ctx.out);
        if (s.com_class == CLASS_ALL && !s.scene_id.empty()) say(ctx.out, msg::scene_id_neglected, s.scene_id.c_str());
    }

    tarvel::search::request request;
    request.settings = s;
    request.term = term;
    request.options_report = options_report(s);
    request.pairs.geometry = s.geometry;
    request.pairs.figures = !s.out_detail.empty();
    if (request.pairs.figures && tarvel::same_file(s.out_detail, setup.result_file))
        fail_run(msg::detail_names_result, s.out_detail.c_str());

    if (!s.out_footprints.empty()) {
        if (tarvel::same_file(s.out_footprints, setup.result_file))
            fail_run(msg::footprints_name_table, s.out_footprints.c_str(), "result file");
        if (request.pairs.figures && tarvel::same_file(s.out_footprints, s.out_detail))
            fail_run(msg::footprints_name_table, s.out_footprints.c_str(), "detail table");
    }

    program_parts program(setup.result_file, s.out_detail, COMPUTE_CMD, ctx);
    if (!s.out_footprints.empty()) {
        program.parts.targets_selected = [&](const target_table& table) { write_footprints(s.out_footprints, table, ctx); };
    }
    if (pairs) {
        program.parts.replace_pairs = [&](const target_table& table) {
            pairs(table, setup.result_file, ctx, request.pairs);
        };
    }
    tarvel::search::run(request, program.parts, ctx);
    return 0;
}

}  // namespace

void remove_run_files(const target_table& table) { work_store().finish(table); }

int run_tarvel(const std::vector<std::string>& args, message_sink& out,
               const volatile std::sig_atomic_t* stop_signal, const program_pair_stage& pairs) {
    run_context ctx(out, stop_signal);
    std::string result_file = RESULT_DEFAULT_FILE;
    int status = 0;
    bool failed = false;
    try {
        status = run_stages(args, ctx, pairs, result_file);
    } catch (const run_interrupted& stop) {
        ctx.files.remove_all();
        say(out, msg::interrupted, signal_name(stop.signal()), stop.rows, result_file.c_str());
        status = 128 + stop.signal();
    } catch (const driver_error& e) {
        out.write(e.what());
        status = e.status();
        failed = true;
    } catch (const std::bad_alloc&) {
        say(out, msg::malloc_error);
        status = 1;
        failed = true;
    }
    if (failed && ctx.files.any_scene()) say(out, msg::files_kept, work_dir);
    out.flush();
    ctx.lock.release();
    return status;
}

}  // namespace tarvel::driver
