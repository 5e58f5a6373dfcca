// Input files: only regular files are read (a FIFO must not block the open, a device
// that never ends must not be followed), and whole-file reads stop at their limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "tarvel/text/input_file.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

TEST(InputFile, OnlyRegularFilesAreRead) {
    testsupport::scratch_dir dir;
    const fs::path d = dir.path();
    testsupport::write_file(d / "plain.txt", "a,b\n1,2\n");
    fs::create_directory(d / "folder");
    // No process opens this pipe for writing. A blocking open for reading would wait for one, so a
    // regression here shows as a hanging test, not as a failed check.
    ASSERT_EQ(::mkfifo((d / "pipe").c_str(), 0600), 0);
    fs::create_symlink(d / "plain.txt", d / "link-to-plain");
    // Together with link-to-plain this shows that the file a link leads to decides the status, not
    // the link itself.
    fs::create_symlink("/dev/full", d / "link-to-full");
    struct row { std::string name; tarvel::input_status want; };
    const row rows[] = {
        {"plain.txt", tarvel::input_status::ok},
        {"link-to-plain", tarvel::input_status::ok},
        {"missing.txt", tarvel::input_status::missing},
        {"folder", tarvel::input_status::not_regular},
        {"pipe", tarvel::input_status::not_regular},  // returns at once: no writer is awaited
        {"link-to-full", tarvel::input_status::not_regular},
        {"/dev/zero", tarvel::input_status::not_regular},
    };
    for (const row& r : rows) {
        const std::string path = r.name.front() == '/' ? r.name : (d / r.name).string();
        // No row expects read_failed, so the open has to set the status each time, on success as
        // well.
        tarvel::input_status status = tarvel::input_status::read_failed;
        const tarvel::file_ptr f = tarvel::open_input_file(path, status);
        EXPECT_EQ(status, r.want) << r.name;
        EXPECT_EQ(f != nullptr, r.want == tarvel::input_status::ok) << r.name;
        // The old content shows that a successful read replaces the string instead of appending to
        // it. The plain file has 8 bytes, far below the limit of 1000.
        std::string text = "old";
        EXPECT_EQ(tarvel::read_input_file(path, 1000, text), r.want) << r.name;
        if (r.want == tarvel::input_status::ok) {
            EXPECT_EQ(text, "a,b\n1,2\n") << r.name;
        }
    }
}

TEST(InputFile, WholeReadsStopAtTheLimit) {
    testsupport::scratch_dir dir;
    const std::string big(200000, 'x');
    testsupport::write_file(dir.path() / "big", big);
    std::string text;
    // The limit is inclusive: 200000 bytes pass with a limit of 200000 and are too_large with
    // 199999.
    EXPECT_EQ(tarvel::read_input_file((dir.path() / "big").string(), big.size(), text), tarvel::input_status::ok);
    EXPECT_EQ(text, big);
    EXPECT_EQ(tarvel::read_input_file((dir.path() / "big").string(), big.size() - 1, text),
              tarvel::input_status::too_large);
    // A limit of 0 is a real limit of no bytes, not a way to ask for an unlimited read.
    EXPECT_EQ(tarvel::read_input_file((dir.path() / "big").string(), 0, text), tarvel::input_status::too_large);
}

TEST(InputFile, SameFileWhetherOrNotItExists) {
    testsupport::scratch_dir dir;
    const fs::path d = dir.path();
    fs::create_directory(d / "sub");
    // The link holds a relative name, which is resolved from the link's own directory, so it leads
    // to result.txt in the scratch directory whatever the working directory is.
    fs::create_symlink("result.txt", d / "dangling");       // result.txt is not there yet
    fs::create_symlink(d / "sub", d / "sublink");
    testsupport::write_file(d / "other.txt", "x");
    const std::string r = (d / "result.txt").string();
    struct row { std::string a, b; bool same; };
    // When the file itself does not exist, its directory still has to be resolved: sub/x and
    // sublink/x are one file because sublink leads to sub. The same last name in another
    // directory, as in sub/result.txt, is not enough.
    const row rows[] = {
        {r, r, true},
        {r, (d / "." / "result.txt").string(), true},
        {r, (d / "sub" / ".." / "result.txt").string(), true},
        {r, (d / "dangling").string(), true},
        {(d / "sub" / "x").string(), (d / "sublink" / "x").string(), true},
        {r, (d / "other.txt").string(), false},
        {r, (d / "sub" / "result.txt").string(), false},
    };
    for (const row& c : rows) EXPECT_EQ(tarvel::same_file(c.a, c.b), c.same) << c.a << " / " << c.b;
    // Relative names, one through "./", of a file not there yet.
    const fs::path here = fs::current_path();
    // The working directory belongs to the whole process. The checks up to its restoration are
    // EXPECT, not ASSERT, because an ASSERT would return early and leave later tests running in
    // this directory.
    fs::current_path(d);
    EXPECT_TRUE(tarvel::same_file("new.txt", "./new.txt"));
    EXPECT_TRUE(tarvel::same_file("sub/../new.txt", (d / "new.txt").string()));
    EXPECT_FALSE(tarvel::same_file("new.txt", "sub/new.txt"));
    fs::current_path(here);
    // Once the file exists, hard links to it are the same file too.
    testsupport::write_file(d / "result.txt", "rows");
    // Two hard links share no part of their paths that would tell they are one file, so only the
    // identity of the existing file can. That is why result.txt is written first.
    fs::create_hard_link(d / "result.txt", d / "hard");
    EXPECT_TRUE(tarvel::same_file(r, (d / "hard").string()));
}

}  // namespace
