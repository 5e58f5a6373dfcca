// The engine on a full disk: a result that cannot be written is a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

TEST(EngineHostile, ResultOnAFullDiskEndsWithStatusOne) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const fs::path examples = fs::path(SOURCE_DIR) / "examples" / "engine";
    // Standard output goes to /dev/full; the shell hands the engine its two files.
    const auto r = testsupport::run_program(
        examples, "/bin/sh",
        {"-c", "exec \"$0\" master_prm.dat slave_prm.dat > /dev/full", ENGINE_EXE});
    EXPECT_EQ(r.term_signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "cannot write the result to standard output\n");
}

}  // namespace
