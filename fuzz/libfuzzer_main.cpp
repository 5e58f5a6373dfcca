// libFuzzer entry for one target, chosen at build time by FUZZ_TARGET_NAME.
#include <cstdlib>
#include <cstring>

#include "fuzz/targets.h"

namespace {
const fuzz_target* find_target() {
    for (std::size_t i = 0; i < FUZZ_TARGET_COUNT; ++i)
        if (std::strcmp(FUZZ_TARGETS[i].name, FUZZ_TARGET_NAME) == 0) return &FUZZ_TARGETS[i];
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz_target* target = find_target();
    return target->run(data, size);
}
