// The mode table's lock (flock on the table's directory): a second holder waits until
// the first gives it up, by any name of the directory; a directory that is not there
// gives no lock and says why.
#ifdef TARVEL_ARCHIVE
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "tarvel/archive/table_lock.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using tarvel::archive::table_lock;

namespace {

TEST(TableLock, ASecondImportWaitsForTheFirst) {
    testsupport::scratch_dir dir;
    fs::create_directories(dir / "lib");
    fs::create_directory_symlink(dir / "lib", dir / "other");
    const std::string table = (dir / "lib" / "ondrel_table.dat").string();
    table_lock first;
    ASSERT_EQ(first.try_acquire(table), table_lock::state::held);
    // Another name of the same directory: the same lock.
    for (const fs::path& name : {dir / "lib" / "t.dat", dir / "other" / "ondrel_table.dat", dir / "lib" / "." / "x"}) {
        table_lock second;
        EXPECT_EQ(second.try_acquire(name.string()), table_lock::state::busy) << name;
    }
    table_lock second;
    ASSERT_EQ(second.try_acquire(table), table_lock::state::busy);
    auto waited = std::async(std::launch::async, [&] { return second.wait(); });
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    first.release();
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waited.get(), table_lock::state::held);
    EXPECT_EQ(first.try_acquire(table), table_lock::state::busy);
}

TEST(TableLock, NoDirectoryNoLock) {
    testsupport::scratch_dir dir;
    testsupport::write_file(dir / "plain", "x");
    table_lock lock;
    EXPECT_EQ(lock.try_acquire((dir / "missing" / "t.dat").string()), table_lock::state::unavailable);
    EXPECT_EQ(lock.error(), ENOENT);
    EXPECT_EQ(lock.try_acquire((dir / "plain" / "t.dat").string()), table_lock::state::unavailable);
    EXPECT_EQ(lock.error(), ENOTDIR);
    EXPECT_EQ(lock.wait(), table_lock::state::unavailable);
    // A table named without a directory: the working directory's lock.
    EXPECT_EQ(lock.try_acquire("ondrel_table.dat"), table_lock::state::held);
}

}  // namespace
#endif
