#include "driver/driver_run.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "driver/selection/selection.h"
#include "driver/settings/params.h"
#include "driver/settings/term.h"
#include "driver/support/messages.h"
#include "driver/support/paths.h"

namespace {

// Creates the work directory (with any missing parents). The outcome is not
// checked here: a directory that cannot be made shows when the first file in
// it cannot be created.
void make_work_dir() {
    std::error_code ec;
    std::filesystem::create_directories(work_dir, ec);
}

// True when the two paths name the same file: the same text, or an existing
// file reached by both.
bool same_file(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

const char* signal_name(int sig) {
    switch (sig) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

int run_stages(const std::vector<std::string>& args, run_context& ctx, const pair_stage& pairs,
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

    pair_options options;
    options.geometry = s.geometry;
    options.detail_file = s.out_detail;
    if (!options.detail_file.empty() && same_file(options.detail_file, setup.result_file))
        fail(msg::detail_names_result, options.detail_file.c_str());

    selection_request request = selection_request_of(s, term);
    request.options_report = options_report(s);
    const target_table table = select_targets(request, ctx);
    if (table.targets.empty()) {
        // Nothing is removed: the inventory list file stays.
        say(ctx.out, msg::no_target);
        say(ctx.out, msg::finished);
        return 0;
    }

    try {
        pairs(table, setup.result_file, ctx, options);
    } catch (const run_interrupted&) {
        remove_scene_files(table);
        throw;
    }
    remove_run_files(table);
    say(ctx.out, msg::finished);
    return 0;
}

}  // namespace

long long run_pairs_with_engine(const target_table& table, const std::string& result_file, run_context& ctx,
                                const pair_options& options) {
    return run_pairs(table, result_file, ctx, COMPUTE_CMD, options);
}

void remove_run_files(const target_table& table) {
    remove_scene_files(table);
    std::remove(INVENTRY_LIST);
}

int run_tarvel(const std::vector<std::string>& args, message_sink& out,
               const volatile std::sig_atomic_t* stop_signal, const pair_stage& pairs) {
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
