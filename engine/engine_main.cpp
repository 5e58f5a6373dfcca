#include "engine/engine_main.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/batch.h"
#include "tarvel/engine/error.h"
#include "engine/messages.h"
#include "tarvel/engine/messages.h"
#include "tarvel/engine/options.h"
#include "tarvel/engine/tarvel1.h"
#include "tarvel/io/batch_protocol.h"

namespace {

namespace engine = tarvel::engine;

// Reads one white-space-delimited word from standard input, of any length.
bool read_word(std::string& word) {
    word.clear();
    int ch;
    do {
        ch = std::getchar();
    } while (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f');
    while (ch != EOF && ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r' && ch != '\v' && ch != '\f') {
        word.push_back(static_cast<char>(ch));
        ch = std::getchar();
    }
    return !word.empty();
}

// One pair from the command line: `Tarvel_core [options] master slave`, or the
// two names asked for on standard input when there is no argument at all.
int single_pair(int argc, char** argv, const char* program) {
    std::string master, slave;
    engine::run_options options;
    const bool interactive = argc == 1;
    if (interactive) {
        std::printf(msg::prompt);
        std::fflush(stdout);
        if (!read_word(master) || !read_word(slave)) engine::engine_fail(msg::input_ended);
    } else {
        // The last two arguments are the files; every one before them an option.
        if (argc < 3) throw engine::argument_error(program);
        for (int i = 1; i < argc - 2; ++i)
            if (!engine::read_option(argv[i], options)) throw engine::argument_error(program);
        master = argv[argc - 2];
        slave = argv[argc - 1];
    }
    engine::check_file_name(master);
    engine::check_file_name(slave);

    const engine::pair_result r = engine::Tarvel1(master, slave, options.geo);
    if (interactive)
        std::printf(msg::result_interactive, r.para_km, r.perp_km);
    else
        std::fputs(engine::result_text(r, options).c_str(), stdout);
    // The result counts only once it is written: a full disk under the pair
    // log is a failure, not a success with an empty log.
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, msg::output_failed);
        return 1;
    }
    return 0;
}

}  // namespace

int engine_main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], msg::help_option) == 0) {
        std::printf(tarvel::engine::msg::usage, "Tarvel_core");
        std::fputs(msg::help, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], msg::version_option) == 0) {
        std::printf(msg::version, TARVEL_VERSION);
        return 0;
    }
    const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "Tarvel_core";
    try {
        if (argc == 2 && std::strcmp(argv[1], tarvel::k_batch_option) == 0) return engine_batch(program);
        return single_pair(argc, argv, program);
    } catch (const tarvel::engine::engine_error& e) {
        return tarvel::engine::report(e);
    }
}
