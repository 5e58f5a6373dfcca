// Every fuzz target over its seed corpus and over the inputs that once made a
// reader crash, hang or trip a sanitizer (kept under regressions/<target>/).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/targets.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs_of(const std::string& target) {
    std::vector<fs::path> files;
    for (const fs::path& dir : {fs::path(CORPUS_DIR) / target, fs::path(REGRESSIONS_DIR) / target}) {
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

TEST(FuzzReplay, EveryTargetOverItsKeptInputs) {
    for (std::size_t i = 0; i < FUZZ_TARGET_COUNT; ++i) {
        const fuzz_target& t = FUZZ_TARGETS[i];
        SCOPED_TRACE(t.name);
        const auto files = inputs_of(t.name);
        EXPECT_FALSE(files.empty()) << "no seed inputs for " << t.name;
        for (const auto& file : files) {
            SCOPED_TRACE(file.string());
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(t.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        }
    }
}

}  // namespace
