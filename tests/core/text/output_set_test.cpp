// The outputs of a run as a set: all appear on commit, none when one cannot be written,
// no temporary file is left either way, and an output naming an input is seen as such.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tarvel/text/output_set.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

std::size_t entries(const fs::path& dir) {
    std::size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir)) if (e.is_regular_file()) ++n;
    return n;
}

TEST(OutputSet, AllAppearOnCommitOrNone) {
    testsupport::scratch_dir dir;
    const fs::path d = dir.path();
    {
        tarvel::output_set set;
        ASSERT_TRUE(set.write((d / "a.svg").string(), "picture"));
        tarvel::atomic_file* csv = set.open((d / "b.csv").string());
        ASSERT_NE(csv, nullptr);
        csv->write("x,y\n");
        EXPECT_FALSE(fs::exists(d / "a.svg"));
        EXPECT_FALSE(fs::exists(d / "b.csv"));
        ASSERT_TRUE(set.commit());
    }
    EXPECT_EQ(testsupport::slurp(d / "a.svg"), "picture");
    EXPECT_EQ(testsupport::slurp(d / "b.csv"), "x,y\n");
    EXPECT_EQ(entries(d), 2u);

    // The third output cannot be made: the set goes without a trace, the old files stay.
    {
        tarvel::output_set set;
        ASSERT_TRUE(set.write((d / "a.svg").string(), "new picture"));
        ASSERT_TRUE(set.write((d / "c.txt").string(), "list"));
        EXPECT_FALSE(set.write((d / "missing-dir" / "d.json").string(), "[]"));
        EXPECT_EQ(set.failed_path(), (d / "missing-dir" / "d.json").string());
        EXPECT_EQ(set.failed_error(), ENOENT);
    }
    EXPECT_EQ(testsupport::slurp(d / "a.svg"), "picture");
    EXPECT_FALSE(fs::exists(d / "c.txt"));
    EXPECT_EQ(entries(d), 2u);
}

// A directory where the second output goes fails the set before any rename, in either
// durability: the first target keeps its content, and the failure names the directory.
TEST(OutputSet, ADirectoryTargetFailsTheSetBeforeAnyRename) {
    for (const auto mode : {tarvel::atomic_file::durability::buffered, tarvel::atomic_file::durability::synced}) {
        testsupport::scratch_dir dir;
        const fs::path d = dir.path();
        testsupport::write_file(d / "table.dat", "old\n");
        fs::create_directories(d / "b.csv");
        tarvel::output_set set({}, mode);
        ASSERT_TRUE(set.write((d / "table.dat").string(), "new\n"));
        ASSERT_TRUE(set.write((d / "b.csv").string(), "x\n"));
        EXPECT_FALSE(set.commit());
        EXPECT_EQ(set.failed_path(), (d / "b.csv").string());
        EXPECT_EQ(set.failed_error(), EISDIR);
        EXPECT_EQ(testsupport::slurp(d / "table.dat"), "old\n");
        EXPECT_EQ(entries(d), 1u);
    }
}

TEST(OutputSet, SeesOutputsThatNameAnInput) {
    testsupport::scratch_dir dir;
    const fs::path d = dir.path();
    fs::create_directory(d / "out");
    testsupport::write_file(d / "out" / "pairs.csv", "rows");
    const tarvel::output_set set({(d / "out" / "pairs.csv").string(), (d / "detail.csv").string()});
    const std::string* named = set.input_named_by((d / "out" / "." / "pairs.csv").string());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(*named, (d / "out" / "pairs.csv").string());
    EXPECT_NE(set.input_named_by((d / "out" / ".." / "detail.csv").string()), nullptr);
    EXPECT_EQ(set.input_named_by((d / "out" / "pairs.json").string()), nullptr);
}

}  // namespace
