#include <string>

#include "input.h"
#include "params.h"
#include "settings.h"
#include "targets.h"
#include "term.h"

namespace {

// The run parameter file reader.
int params(const std::uint8_t* data, std::size_t size) {
    input_stream in(data, size);
    if (in.get() == nullptr) return 0;
    run_settings s;
    const param_counts counts = read_params(in.get(), "fuzz.txt", s, message_sink());
    if (counts.errors < 0 || counts.warnings < 0) __builtin_trap();
    for (const std::string* v : {&s.inventry_dir, &s.out_file, &s.scene_id, &s.rsp, &s.termcont_st})
        if (v->size() > k_text_max) __builtin_trap();  // no value is longer than a line
    return 0;
}

// The term set-up: the input's lines are TermCont_ST, TermCont_ED, TermSeasonY
// and TermSeasonD.
int term(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    run_settings s;
    std::string* keys[] = {&s.termcont_st, &s.termcont_ed, &s.termseasony, &s.termseasond};
    std::size_t start = 0;
    for (std::string* key : keys) {
        const std::size_t end = text.find('\n', start);
        *key = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    term_conditions t;
    if (make_term(s, t, message_sink())) {
        for (long date : {0L, 19000101L, 20200615L, 99991231L, -5L}) (void)term_matches(t, date);
    }
    return 0;
}

}  // namespace

const fuzz_target driver_fuzz_targets[] = {{"params", params}, {"term", term}};
const std::size_t driver_fuzz_target_count = sizeof driver_fuzz_targets / sizeof driver_fuzz_targets[0];
