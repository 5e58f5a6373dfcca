// The outputs of a run as a set: all appear on commit, none when one cannot be written,
// no temporary file is left either way, and an output naming an input is seen as such.
#include <gtest/gtest.h>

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
    }
    EXPECT_EQ(testsupport::slurp(d / "a.svg"), "picture");
    EXPECT_FALSE(fs::exists(d / "c.txt"));
    EXPECT_EQ(entries(d), 2u);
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
