// Fuzz targets over the network's option reader (Tarvel_network's, the page explorer's
// and the Python module's):
// the arguments, each ended by a NUL byte. Each checks what the reader promises.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/targets.h"
#include "tarvel/network/options.h"
#include "tarvel/text/csv.h"

namespace {

// The reader answers with a status, never an exception; an error comes with its ERROR
// line (which shows the argument as given); what it accepts holds only sound values.
int network_options(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) {
            // @FILE reads a file: only the names of no file are kept (no fuzz input reads one).
            if (!arg.empty() && arg.front() == '@') arg.insert(1, "/nonexistent/");
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    tarvel::network::network_options opt;
    const tarvel::network::options_reading r = tarvel::network::read_network_options(args, opt);
    if (r.status == tarvel::network::options_status::error) {
        if (r.problem.rfind("ERROR : ", 0) != 0 || r.problem.back() != '\n') __builtin_trap();
        // The option refused is one of the reader's, or none (an unknown option, an extra argument).
        if (!r.option.empty() && tarvel::network::find_option(r.option) == nullptr) __builtin_trap();
        return 0;
    }
    const tarvel::network::conditions& c = opt.cond;
    if (c.max_days && !(std::isfinite(*c.max_days) && *c.max_days >= 0)) __builtin_trap();
    if (c.max_bperp_m && !(std::isfinite(*c.max_bperp_m) && *c.max_bperp_m >= 0)) __builtin_trap();
    if (c.design.hierarchy.size() > tarvel::network::k_max_limit_steps) __builtin_trap();
    for (const tarvel::network::limit_step& s : c.design.hierarchy)
        if (!(std::isfinite(s.days) && s.days >= 0 && std::isfinite(s.metres) && s.metres >= 0)) __builtin_trap();
    for (const auto& set : {c.choices.left_out_pairs, c.choices.taken_pairs})
        for (const auto& [a, b] : set)
            if (a.empty() || !(a < b)) __builtin_trap();
    // Every entry read is kept as given, trimmed and not empty; entries of an option's
    // value (no @FILE is read here) hold no comma.
    for (const tarvel::network::choice_entry& e : c.choices.entries)
        if (e.text.empty() || tarvel::trim(e.text) != e.text || e.names.first.empty() ||
            e.text.find(',') != std::string::npos)
            __builtin_trap();
    return 0;
}

}  // namespace

const fuzz_target network_fuzz_targets[] = {{"network_options", network_options}};
const std::size_t network_fuzz_target_count = std::size(network_fuzz_targets);
