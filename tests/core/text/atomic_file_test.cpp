// The atomic writer: the target appears only on commit, whole, with the permissions of
// a file made under the process's umask; an uncommitted or failed file leaves nothing
// behind, and the temporary file is hidden while it is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tarvel/text/atomic_file.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, AppearsOnCommitOnly) {
    for (const auto mode : {tarvel::atomic_file::durability::buffered, tarvel::atomic_file::durability::synced}) {
        testsupport::scratch_dir dir;
        const fs::path target = dir / "out.csv";
        testsupport::write_file(target, "old\n");
        // More than the writer's buffer, so that it is written out in pieces.
        const std::string big(3 << 20, 'x');
        {
            tarvel::atomic_file f;
            ASSERT_TRUE(f.open(target.string(), mode));
            f.write("new\n");
            f.write(big);
            const auto names = names_in(dir.path());
            ASSERT_EQ(names.size(), 2U);
            EXPECT_EQ(names[0].rfind(".out.csv.", 0), 0U);  // hidden, beside the target
            EXPECT_EQ(testsupport::slurp(target), "old\n");
            ASSERT_TRUE(f.close());
            EXPECT_EQ(testsupport::slurp(target), "old\n");
            ASSERT_TRUE(f.commit());
            EXPECT_EQ(f.error(), 0);
        }
        EXPECT_EQ(testsupport::slurp(target), "new\n" + big);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.csv"});
    }
}

TEST(AtomicFile, UncommittedLeavesNothingAndFailuresSayWhy) {
    testsupport::scratch_dir dir;
    {
        tarvel::atomic_file f;
        ASSERT_TRUE(f.open((dir / "a.txt").string()));
        f.write("text");
    }
    {
        // Moved: only the new owner removes the file.
        tarvel::atomic_file f;
        ASSERT_TRUE(f.open((dir / "b.txt").string()));
        tarvel::atomic_file g = std::move(f);
        g.write("b");
        ASSERT_TRUE(g.commit());
    }
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"b.txt"});

    tarvel::atomic_file missing;
    EXPECT_FALSE(missing.open((dir / "no" / "such" / "c.txt").string()));
    EXPECT_EQ(missing.error(), ENOENT);
    EXPECT_FALSE(missing.commit());

    // A directory in the target's place: the rename fails, the temporary file goes.
    fs::create_directory(dir / "d");
    testsupport::write_file(dir / "d" / "inside", "x");
    tarvel::atomic_file onto_dir;
    ASSERT_TRUE(onto_dir.open((dir / "d").string()));
    EXPECT_FALSE(onto_dir.commit());
    EXPECT_NE(onto_dir.error(), 0);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"b.txt", "d"}));

    EXPECT_TRUE(tarvel::write_whole_file((dir / "w.txt").string(), "whole"));
    EXPECT_EQ(testsupport::slurp(dir / "w.txt"), "whole");
}

TEST(AtomicFile, PermissionsFollowTheUmask) {
    testsupport::scratch_dir dir;
    const mode_t old = ::umask(027);
    tarvel::atomic_file f;
    const bool opened = f.open((dir / "p.txt").string());
    f.write("p");
    const bool committed = f.commit();
    ::umask(old);
    ASSERT_TRUE(opened && committed);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "p.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640U);
}

}  // namespace
